// The main window's life: creation, the start-up check, closing, and the
// messages and exception display that every handler shares.

#include "main/window/main_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShowEvent>

#include "main/window/message_helper.h"
#include "net/program_files.h"
#include "main/window/taskbar_progress.h"
#include "net/program_folder.h"
#include "parse/file_path.h"

namespace kazerune::gui {

MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), database_(DataFile(kAreaDatabaseFileName)) {
  CreateControls();
  Initialize();
}

// A worker still running is asked to stop; the window waits for its end-of-run
// call, which finds nothing more to do, and for its thread.
MainWindow::~MainWindow() {
  if (worker_) {
    worker_->Terminate();
    ReleaseWorker();
  }
  JoinRetiredWorker();
}

void MainWindow::Initialize() {
  taskbarReady_ = InitializeTaskbarAPI(*this);
  databaseFound_ = std::filesystem::exists(database_.File());
}

std::filesystem::path MainWindow::DataFile(const char* name) const {
  return services_.programFolder / kDataFolderName / PathFromUtf8(name);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FirstShown();
}

// The start-up check runs from the event loop, once the window is visible.
void MainWindow::FirstShown() {
  QMetaObject::invokeMethod(
      this, [this] { Guarded([this] { StartupCheck(); }); }, Qt::QueuedConnection);
}

void MainWindow::StartupCheck() {
  if (!databaseFound_) {
    Tell(QStringLiteral("DBファイルの設定が正しくありません。\n管理者に確認してください。"),
         QStringLiteral("設定エラー"), MsgOk | MsgIconInformation | MsgTopmost);
    emit terminateRequested();
    return;
  }
  if (const std::string unwritable = UnwritableFolderMessage(services_.programFolder / kDataFolderName);
      !unwritable.empty()) {
    Tell(QString::fromStdString(unwritable), QStringLiteral("設定エラー"), MsgOk | MsgIconError | MsgTopmost);
    emit terminateRequested();
    return;
  }
  LoadSettings();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A failure to save the settings is shown and does not keep the window open.
  bool canClose = true;
  Guarded([&] { ConfirmClose(canClose); });
  if (canClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

// During a run a confirmed close becomes a cancel; the program ends once the
// worker has reported (CompleteRun). A site task is stopped at once, and the
// program ends once its thread has (EndSiteTask).
void MainWindow::ConfirmClose(bool& canClose) {
  if (!cancelButton->isEnabled()) {
    SaveSettings();
    return;
  }
  if (Ask(QStringLiteral("取得処理の実行中ですが終了しますか？"), QStringLiteral("終了確認"),
          MsgYesNo | MsgIconQuestion | MsgTopmost)) {
    mode_ = mode_ == Mode::CloseConfirmed || siteTask_ ? Mode::Closing : Mode::CloseConfirmed;
    cancelButton->click();
  }
  canClose = false;
}

bool MainWindow::Ask(const QString& text, const QString& caption, unsigned flags, const QString& informative) {
  return services_.messages.Show(this, text, caption, flags, informative) == MessageAnswer::Yes;
}

void MainWindow::Tell(const QString& text, const QString& caption, unsigned flags, const QString& informative,
                      const QString& details) {
  services_.messages.Show(this, text, caption, flags, informative, details);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Tell(QString::fromUtf8(error.what()), windowTitle(), MsgOk | MsgIconError);
  } catch (...) {
    Tell(QString(), windowTitle(), MsgOk | MsgIconError);
  }
}

}  // namespace kazerune::gui
