// A run seen from the window: Start with its checks and the save dialog, the
// worker's synchronised calls, Cancel and the end-of-run report, and the
// outcome.

#include <exception>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "areas/area_list.h"
#include "crawl/resume.h"
#include "main/check_list_box.h"
#include "main/desktop_shell.h"
#include "main/local_path.h"
#include "main/message_helper.h"
#include "main/save_dialog.h"
#include "main/main_window.h"
#include "main/taskbar_progress.h"
#include "net/request_failure.h"

namespace kazerune::gui {

namespace {

constexpr unsigned kNotice = MsgOk | MsgIconInformation | MsgTopmost;

// Outcomes of a run (RunStatus).
constexpr int kRunning = 0;  // also: ended with rows written
constexpr int kNoRows = 1;
constexpr int kCancelled = 2;
constexpr int kCloseConfirmed = 5;
constexpr int kClosing = 6;
constexpr int kUnreachable = 9;
constexpr int kPagesUnreadable = 10;

bool AnyChecked(const TCheckListBox& list) {
  for (int index = 0; index < list.Count(); ++index) {
    if (list.Checked(index)) return true;
  }
  return false;
}

// ".csv" is added unless the file name already ends in it, in any letter case.
QString WithCsvExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const bool isCsv = dot >= 0 && name.mid(dot).compare(QStringLiteral(".csv"), Qt::CaseInsensitive) == 0;
  return isCsv ? path : path + QStringLiteral(".csv");
}

}  // namespace

void TFrmMain::btnActionClick() {
  if (cmbArea->currentIndex() > 0 && chkNew->isChecked()) {
    Tell(QStringLiteral(
             "新着情報の取得は市区町村ごとには指定できません。\r\n全都道府県一覧から都道府県を指定してください。"),
         QStringLiteral("Error"), MsgOk | MsgIconInformation);
    return;
  }
  if (!AnyChecked(*clstArea)) {
    Tell(QStringLiteral("地域は1つ以上を指定してください。"), QStringLiteral("Error"), kNotice);
    return;
  }
  if (!chkNew->isChecked() && !AnyChecked(*clstService)) {
    Tell(QStringLiteral("サービスの種類は1つ以上を指定してください。"), QStringLiteral("Error"), kNotice);
    return;
  }
  FSaveFileName = QStringLiteral("障害者福祉施設一覧.csv");
  const std::optional<QString> chosen =
      services_.saveDialog.Execute(this, {QStringLiteral("取得情報の保存先を指定してください"),
                                          QStringLiteral("CSVファイル (*.csv)|*.csv"), FSaveFileName});
  if (!chosen) return;
  FSaveFileName = WithCsvExtension(*chosen);
  const RunStart start = ChooseRunStart();
  if (start == RunStart::None) return;
  if (start == RunStart::Fresh) {
    if (QFileInfo::exists(FSaveFileName) && !QFile::remove(FSaveFileName)) {
      Tell(QStringLiteral("選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。"),
           QStringLiteral("Error"), kNotice);
      return;
    }
    RemoveResumeJournal(LocalPath(FSaveFileName));
  }
  RunStatus = kRunning;
  SetSelectionEnabled(false);
  SetStatusText(QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"));
  prgBar->setValue(0);
  btnCancel->setFocus();
  repaint();
  if (FThread) return;
  try {
    StartWorker();
  } catch (...) {
    RunStatus = kCancelled;
    CompleteRun(RunStatus);
    throw;
  }
}

// The selection as it stands; the worker gets it once, at its start.
RunInputs TFrmMain::ReadRunInputs() const {
  RunInputs inputs;
  inputs.outputPath = LocalPath(FSaveFileName);
  inputs.newInfo = chkNew->isChecked();
  for (int index = 0; index < clstService->Count(); ++index)
    inputs.servicesChecked.push_back(clstService->Checked(index));
  inputs.areaMode = cmbArea->currentIndex();
  for (int index = 0; index < clstArea->Count(); ++index) {
    inputs.areas.push_back({clstArea->ItemText(index).toStdString(), clstArea->Checked(index)});
  }
  inputs.resumeFrom = FResumeFrom;
  return inputs;
}

// A worker let go of earlier is waited for first: one run at a time. A close
// confirmed meanwhile ends the program instead.
void TFrmMain::StartWorker() {
  JoinRetiredWorker();
  if (RunStatus != kRunning) {
    CompleteRun(RunStatus);
    return;
  }
  const std::filesystem::path scratchFile = ProgramFile("db/tmp.dat");
  SiteConnection site = services_.siteFactory(scratchFile);
  auto worker = std::make_unique<TMyThread>(*this, FFlags, ReadRunInputs(),
                                            RunEnvironment{*site.access, site.config, scratchFile});
  try {
    worker->Start();
  } catch (...) {
    FFlags.FRunning = false;
    throw;
  }
  FSite = std::move(site.access);
  FThread = std::move(worker);
}

// Cancel during a run, and the worker's end-of-run report (FRunning false).
void TFrmMain::btnCancelClick() {
  const bool running = FFlags.FRunning;
  if (RunStatus == kRunning && running) {
    if (!Ask(QStringLiteral("取得処理を中断します。\nよろしいですか？"), QStringLiteral("中断確認"),
             MsgYesNo | MsgIconQuestion | MsgTopmost, ResumeNote())) {
      return;
    }
    RunStatus = kCancelled;
    if (FThread) FThread->Terminate();
  } else if (RunStatus == kRunning) {
    ReleaseWorker();
    if (FFlags.FRowWritten == kNoRowWritten) RunStatus = kNoRows;
    if (FFlags.FRowWritten == kSiteUnreachable) RunStatus = kUnreachable;
    if (FFlags.FRowWritten == kSitePagesUnreadable) RunStatus = kPagesUnreadable;
    CompleteRun(RunStatus);
  } else if (RunStatus == kCloseConfirmed && running) {
    if (FThread) FThread->Terminate();
    RunStatus = kClosing;
  } else if (!running || RunStatus == kCancelled || RunStatus == kClosing) {
    // The end-of-run report after a cancel or a close, or a further Cancel
    // while the worker is still stopping: the window does not wait for it.
    ReleaseWorker();
    CompleteRun(RunStatus);
  }
}

void TFrmMain::CompleteRun(int status) {
  const bool closing = status == kCloseConfirmed || status == kClosing;
  // The worker's failure is known once its run has ended.
  if (!closing && !FFlags.FRunning && FRetired.thread && !FRetired.thread->FailureMessage().empty()) {
    Tell(QString::fromStdString(FRetired.thread->FailureMessage()), QStringLiteral("Error"), kNotice, ResumeNote());
  }
  if (status == kRunning) {
    CallForAttention(*this);
    if (Ask(QStringLiteral("情報の取得処理が完了しました。\n保存したファイルを開きますか？"),
            QStringLiteral("処理確認"), MsgYesNo | MsgIconQuestion | MsgDefButton2 | MsgTopmost)) {
      if (QFileInfo::exists(FSaveFileName)) {
        services_.openFile(FSaveFileName);
      } else {
        Tell(QStringLiteral("該当するファイルが見つかりませんでした。"), QStringLiteral("Error"), kNotice);
      }
    }
  } else if (status == kNoRows) {
    Tell(QStringLiteral("該当する施設情報は見つかりませんでした。"), QStringLiteral("検索終了"), kNotice);
  } else if (closing) {
    btnCancel->setEnabled(false);
    SaveSettings();
    emit terminateRequested();
    return;
  } else if (status == kUnreachable) {
    const QString cause = LastFailureReport();
    if (!cause.isEmpty()) qDebug().noquote() << cause;
    Tell(QStringLiteral("サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。"),
         QStringLiteral("Error"), kNotice, ResumeNote(), cause);
  } else if (status == kPagesUnreadable) {
    AlertRunFailed();
    Tell(QStringLiteral("公表サイトのページの形式が変わったため、取得を中止しました。"), QStringLiteral("Error"),
         MsgOk | MsgIconError | MsgTopmost, ResumeNote());
  }
  if (FTaskbarReady) SetTaskbarProgressState(tbpsNone);
  SetStatusText(QString());
  prgBar->setValue(0);
  SetSelectionEnabled(true);
}

// A run stopped because the site's pages are no longer understood: the
// taskbar button shows the error state (until the window is idle again), and
// the program beeps and flashes its caption and taskbar button until it comes
// to the front.
void TFrmMain::AlertRunFailed() {
  if (FTaskbarReady) SetTaskbarProgressState(tbpsError);
  CallForAttention(*this);
}

// Why the last failed request of the run that ended failed; empty when none
// failed.
QString TFrmMain::LastFailureReport() const {
  const std::optional<RequestFailure> failure = FRetired.site ? FRetired.site->LastFailure() : std::nullopt;
  return failure ? QString::fromStdString(FailureReport(*failure)) : QString();
}

// Locks the selection during a run and unlocks it after.
void TFrmMain::SetSelectionEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{cmbArea, chkArea, chkService, chkNew, clstArea, clstService,
                                                          btnAction, btnClear}) {
    control->setEnabled(enabled);
  }
  btnCancel->setEnabled(!enabled);
}

// The window lets go of the current worker ("FThread = null"); it is kept
// until its thread has ended.
void TFrmMain::ReleaseWorker() {
  if (!FThread) return;
  FRetired.site = std::move(FSite);
  FRetired.thread = std::move(FThread);
  FRetired.reported = false;
}

// Waits, still serving synchronised calls but no user input, until the
// retired worker has made its end-of-run call, then joins its thread.
void TFrmMain::JoinRetiredWorker() {
  if (!FRetired.thread) return;
  if (!FRetired.reported) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop waiting;
    connect(this, &TFrmMain::retiredWorkerReported, &waiting, &QEventLoop::quit);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
  }
  FRetired.thread.reset();
  FRetired.site.reset();
}

void TFrmMain::Synchronize(const std::function<void()>& call) {
  if (QThread::currentThread() == thread()) {
    call();
    return;
  }
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      this,
      [&] {
        try {
          call();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

// The calls below come from the current worker while FThread is set; those of
// a worker that the window has let go of change nothing.

std::vector<std::string> TFrmMain::BuildTownList(const RunInputs& inputs) {
  if (!FThread) return {};
  return kazerune::BuildTownList(FDatabase, inputs.areaMode, inputs.areas);
}

void TFrmMain::InitProgress(int max) {
  if (!FThread) return;
  prgBar->setRange(0, max);
  prgBar->setValue(0);
}

void TFrmMain::StepProgress() {
  if (!FThread) return;
  prgBar->setValue(prgBar->value() + 1);
  if (FTaskbarReady) SetTaskbarProgressValue(prgBar->value(), prgBar->maximum());
}

void TFrmMain::ShowStatus(const std::string& text) {
  if (FThread) SetStatusText(QString::fromStdString(text));
}

void TFrmMain::EndRun(TMyThread& sender) {
  if (&sender == FThread.get()) Guarded([this] { btnCancelClick(); });
  if (&sender == FRetired.thread.get()) {
    FRetired.reported = true;
    emit retiredWorkerReported();
  }
}

}  // namespace kazerune::gui
