// The main window's life: creation, the start-up check, closing, and the
// messages and exception display that every handler shares.

#include "main/main_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShowEvent>

#include "main/message_helper.h"
#include "main/taskbar_progress.h"

namespace kazerune::gui {

TFrmMain::TFrmMain(WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), FDatabase(ProgramFile("db/zrk_data.db")) {
  CreateControls();
  FormCreate();
}

// A worker still running is asked to stop; the window waits for its end-of-run
// call, which finds nothing more to do, and for its thread.
TFrmMain::~TFrmMain() {
  if (FThread) {
    FThread->Terminate();
    ReleaseWorker();
  }
  JoinRetiredWorker();
}

void TFrmMain::FormCreate() {
  FTaskbarReady = InitializeTaskbarAPI(*this);
  DbFileFound = std::filesystem::exists(FDatabase.File());
}

std::filesystem::path TFrmMain::ProgramFile(const char* relativePath) const {
  return services_.programFolder / relativePath;
}

void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// The start-up check runs from the event loop, once the window is visible.
void TFrmMain::FormShow() {
  QMetaObject::invokeMethod(
      this, [this] { Guarded([this] { StartupCheck(); }); }, Qt::QueuedConnection);
}

void TFrmMain::StartupCheck() {
  if (DbFileFound) {
    LoadSettings();
    return;
  }
  Tell(QStringLiteral("DBファイルの設定が正しくありません。\n管理者に確認してください。"), QStringLiteral("設定エラー"),
       MsgOk | MsgIconInformation | MsgTopmost);
  emit terminateRequested();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  // A failure to save the settings is shown and does not keep the window open.
  bool CanClose = true;
  Guarded([&] { FormCloseQuery(CanClose); });
  if (CanClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

// During a run a confirmed close becomes a cancel; the program ends once the
// worker has reported (CompleteRun).
void TFrmMain::FormCloseQuery(bool& CanClose) {
  if (FRefreshing) {  // the refresh ends first; it cannot be interrupted
    CanClose = false;
    return;
  }
  if (!btnCancel->isEnabled()) {
    SaveSettings();
    return;
  }
  if (Ask(QStringLiteral("取得処理の実行中ですが終了しますか？"), QStringLiteral("終了確認"),
          MsgYesNo | MsgIconQuestion | MsgTopmost)) {
    RunStatus = RunStatus == 5 ? 6 : 5;
    btnCancel->click();
  }
  CanClose = false;
}

bool TFrmMain::Ask(const QString& text, const QString& caption, unsigned flags, const QString& informative) {
  return services_.messages.Show(this, text, caption, flags, informative) == MessageAnswer::Yes;
}

void TFrmMain::Tell(const QString& text, const QString& caption, unsigned flags, const QString& informative,
                    const QString& details) {
  services_.messages.Show(this, text, caption, flags, informative, details);
}

void TFrmMain::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Tell(QString::fromUtf8(error.what()), windowTitle(), MsgOk | MsgIconError);
  } catch (...) {
    Tell(QString(), windowTitle(), MsgOk | MsgIconError);
  }
}

}  // namespace kazerune::gui
