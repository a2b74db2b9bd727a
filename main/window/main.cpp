// The program: one copy at a time, the main window, and the event loop.

#include <exception>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "main/window/desktop_shell.h"
#include "main/window/desktop_site.h"
#include "main/window/message_helper.h"
#include "main/window/save_dialog.h"
#include "main/window/single_instance.h"
#include "main/window/main_window.h"
#include "net/program_files.h"
#include "net/program_folder.h"

using namespace kazerune::gui;

int main(int argc, char** argv) {
  // A second copy ends at once and shows nothing.
  const SingleInstance instance;
  if (!instance.Acquired()) return 1;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kazerune"));
  QGuiApplication::setDesktopFileName(QStringLiteral("kazerune"));
  // The window speaks Japanese; so do the buttons of the message boxes and the
  // save dialog. The texts are Qt's own, or those deployed beside the program.
  QTranslator standardTexts;
  if (standardTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      standardTexts.load(QStringLiteral("qtbase_ja"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
    QCoreApplication::installTranslator(&standardTexts);
  }
  DesktopMessageHelper messages;
  try {
    const std::filesystem::path programFolder = kazerune::ProgramFolder();
    DesktopSaveDialog saveDialog;
    DesktopSite site(programFolder / kazerune::kDataFolderName / kazerune::kSettingsFileName);
    MainWindow window({programFolder, messages, saveDialog,
                       [&site](const std::filesystem::path& scratchFolder) { return site.Connect(scratchFolder); },
                       OpenWithDefaultProgram});
    // Ends the event loop without closing the window (no settings are saved).
    QObject::connect(&window, &MainWindow::terminateRequested, &app, [] { QCoreApplication::exit(0); });
    window.show();
    QApplication::exec();
  } catch (const std::exception& error) {
    messages.Show(nullptr, QString::fromUtf8(error.what()), QStringLiteral("Kazerune"), MsgOk | MsgIconError);
  }
  return 0;
}
