// A run seen from the window: Start with its checks and the save dialog, the
// worker's synchronised calls, Cancel and the end-of-run report, and the
// outcome.

#include <exception>

#include <QAction>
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
#include "crawl/run_start_check.h"
#include "main/window/check_list_box.h"
#include "main/window/desktop_shell.h"
#include "main/window/local_path.h"
#include "main/window/message_helper.h"
#include "main/window/save_dialog.h"
#include "main/window/main_window.h"
#include "main/window/run_end_status.h"
#include "main/window/taskbar_progress.h"
#include "net/output_lock.h"
#include "net/program_files.h"
#include "net/request_failure.h"
#include "parse/formula_value.h"

namespace kazerune::gui {

namespace {

constexpr unsigned kNotice = MsgOk | MsgIconInformation | MsgTopmost;

bool AnyChecked(const CheckListBox& list) {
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

void MainWindow::StartClicked() {
  if (areaCombo->currentIndex() > 0 && newInfoCheck->isChecked()) {
    Tell(QStringLiteral(
             "新着情報の取得は市区町村ごとには指定できません。\r\n全都道府県一覧から都道府県を指定してください。"),
         QStringLiteral("Error"), MsgOk | MsgIconInformation);
    return;
  }
  if (!AnyChecked(*areaList)) {
    Tell(QStringLiteral("地域は1つ以上を指定してください。"), QStringLiteral("Error"), kNotice);
    return;
  }
  if (!newInfoCheck->isChecked() && !AnyChecked(*serviceList)) {
    Tell(QStringLiteral("サービスの種類は1つ以上を指定してください。"), QStringLiteral("Error"), kNotice);
    return;
  }
  outputFile_ = QStringLiteral("障害者福祉施設一覧.csv");
  const std::optional<QString> chosen = services_.saveDialog.Execute(
      this,
      {QStringLiteral("取得情報の保存先を指定してください"), QStringLiteral("CSVファイル (*.csv)|*.csv"), outputFile_});
  if (!chosen) return;
  outputFile_ = WithCsvExtension(*chosen);
  std::unique_ptr<OutputLock> outputLock;
  try {
    outputLock = std::make_unique<OutputLock>(LocalPath(outputFile_));
  } catch (const OutputBusy& busy) {
    Tell(QString::fromUtf8(busy.what()), QStringLiteral("Error"), kNotice);
    return;
  }
  const RunStart start = ChooseRunStart();
  if (start == RunStart::None) return;
  if (const std::string refusal = RunStartRefusal(database_, ReadRunInputs()); !refusal.empty()) {
    Tell(QString::fromStdString(refusal), QStringLiteral("Error"), kNotice);
    return;
  }
  SiteConnection site = RunSite();
  if (start == RunStart::Fresh) {
    if (QFileInfo::exists(outputFile_) && !QFile::remove(outputFile_)) {
      Tell(QStringLiteral("選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。"),
           QStringLiteral("Error"), kNotice);
      return;
    }
    RemoveResumeJournal(LocalPath(outputFile_));
  }
  BeginRun(std::move(outputLock), std::move(site));
}

SiteConnection MainWindow::RunSite() {
  try {
    return services_.siteFactory(services_.programFolder / kDataFolderName);
  } catch (...) {
    SetStatusText(RunEndStatus(RunOutcome::Failed, 0));
    throw;
  }
}

// A run that passed its checks, into outputFile_: the window locked and the
// worker started.
void MainWindow::BeginRun(std::unique_ptr<OutputLock> outputLock, SiteConnection site) {
  mode_ = Mode::Running;
  SetSelectionEnabled(false);
  SetStatusText(QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"));
  progressBar->setValue(0);
  cancelButton->setFocus();
  repaint();
  if (worker_) return;
  try {
    StartWorker(std::move(outputLock), std::move(site));
  } catch (...) {
    mode_ = Mode::Cancelled;
    CompleteRun();
    SetStatusText(RunEndStatus(RunOutcome::Failed, 0));
    throw;
  }
}

// The selection as it stands; the worker gets it once, at its start.
RunInputs MainWindow::ReadRunInputs() const {
  RunInputs inputs;
  inputs.outputPath = LocalPath(outputFile_);
  inputs.newInfo = newInfoCheck->isChecked();
  for (int index = 0; index < serviceList->Count(); ++index)
    inputs.servicesChecked.push_back(serviceList->Checked(index));
  inputs.areaMode = areaCombo->currentIndex();
  for (int index = 0; index < areaList->Count(); ++index) {
    inputs.areas.push_back({areaList->ItemText(index).toStdString(), areaList->Checked(index)});
  }
  inputs.resumeFrom = resumeFrom_;
  return update_ ? UpdateInputs() : inputs;
}

// A worker let go of earlier is waited for first: one run at a time. A close
// confirmed meanwhile ends the program instead. The run holds the lock on its
// output file until its end.
void MainWindow::StartWorker(std::unique_ptr<OutputLock> outputLock, SiteConnection site) {
  JoinRetiredWorker();
  if (mode_ != Mode::Running) {
    CompleteRun();
    return;
  }
  RunInputs inputs = ReadRunInputs();
  inputs.lastFacilityCounts = LastFacilityCounts(inputs);
  auto worker = std::make_unique<Worker>(*this, flags_, std::move(inputs),
                                         RunEnvironment{.site = *site.access,
                                                        .config = site.config,
                                                        .clock = &services_.clock,
                                                        .outputLock = std::move(outputLock),
                                                        .putAsideInPlace = services_.putAsideInPlace});
  try {
    worker->Start();
  } catch (...) {
    flags_.running = false;
    throw;
  }
  site_ = std::move(site.access);
  worker_ = std::move(worker);
}

// Cancel during a run or a site task, and the worker's end-of-run report
// (running false). A site task stops without a question: a check or a
// refresh stopped leaves everything as it was.
void MainWindow::CancelClicked() {
  if (siteTask_) {
    siteTask_->Stop();
    return;
  }
  const bool running = flags_.running;
  if (mode_ == Mode::Running && running) {
    if (!Ask(QStringLiteral("取得処理を中断します。\nよろしいですか？"), QStringLiteral("中断確認"),
             MsgYesNo | MsgIconQuestion | MsgTopmost, ResumeNote())) {
      return;
    }
    mode_ = Mode::Cancelled;
    if (worker_) worker_->Terminate();
  } else if (mode_ == Mode::Running) {
    ReleaseWorker();
    CompleteRun();
  } else if (mode_ == Mode::CloseConfirmed && running) {
    if (worker_) worker_->Terminate();
    mode_ = Mode::Closing;
  } else if (!running || mode_ == Mode::Cancelled || mode_ == Mode::Closing) {
    // The end-of-run report after a cancel or a close, or a further Cancel
    // while the worker is still stopping: the window does not wait for it.
    ReleaseWorker();
    CompleteRun();
  }
}

// The end of a run in the window: how it ended in the status line and its
// outcome shown (after a cancel only a failure), or the program ended after a
// confirmed close; then the window is idle again.
void MainWindow::CompleteRun() {
  if (mode_ == Mode::CloseConfirmed || mode_ == Mode::Closing) {
    cancelButton->setEnabled(false);
    SaveSettings();
    emit terminateRequested();
    return;
  }
  // The outcome is known once the worker's run has ended; a run let go of
  // while it stopped ended as cancelled. The status says how it ended, from
  // the outcome's message on.
  const bool ended = !flags_.running && retired_.thread;
  const RunOutcome outcome = ended ? retired_.thread->Outcome() : RunOutcome::Cancelled;
  SetStatusText(RunEndStatus(outcome, ended ? retired_.thread->Holes().Left() : 0));
  if (ended && (mode_ == Mode::Running || outcome == RunOutcome::Failed)) ShowOutcome(outcome);
  mode_ = Mode::Idle;
  if (taskbarReady_) {
    SetTaskbarProgressState(TaskbarState::None);
    SetTaskbarToolTip(QString());
  }
  progressBar->setValue(0);
  SetSelectionEnabled(true);
  update_.reset();
}

// The end-of-run message of each outcome.
void MainWindow::ShowOutcome(RunOutcome outcome) {
  if (update_ && TakeInUpdate(outcome)) return;
  switch (outcome) {
    case RunOutcome::RowsWritten:
      OfferToOpenOutput(workbookAfterRunAction->isChecked() ? WriteWorkbookAfterRun() : std::nullopt);
      break;
    case RunOutcome::Incomplete:
      ReportHolesLeft();
      break;
    case RunOutcome::NoFacility:
      Tell(QStringLiteral("該当する施設情報は見つかりませんでした。"), QStringLiteral("検索終了"), kNotice);
      break;
    case RunOutcome::Cancelled:
      break;
    case RunOutcome::Failed:
      Tell(QString::fromStdString(retired_.thread->FailureMessage()), QStringLiteral("Error"), kNotice, ResumeNote());
      break;
    case RunOutcome::SiteUnreachable: {
      AlertRunFailed();
      const QString cause = LastFailureReport();
      if (!cause.isEmpty()) qDebug().noquote() << cause;
      Tell(QStringLiteral("サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。"),
           QStringLiteral("Error"), kNotice, ResumeNote(), cause);
      break;
    }
    case RunOutcome::PagesUnreadable:
      AlertRunFailed();
      Tell(QStringLiteral("公表サイトのページの形式が変わったため、取得を中止しました。"), QStringLiteral("Error"),
           MsgOk | MsgIconError | MsgTopmost, ResumeNote());
      break;
  }
}

// A run that wrote rows: the completion question, with the count of values
// that Excel would calculate in the CSV file. With a workbook made beside
// it, the workbook (text cells, nothing calculated) is offered first: Yes
// opens it, No the CSV file. Else Yes opens the CSV file.
void MainWindow::OfferToOpenOutput(const std::optional<QString>& workbook) {
  CallForAttention(*this);
  const int formulaValues = flags_.formulaValues;
  const QString formulaNote = formulaValues > 0 ? QString::fromStdString(FormulaValuesText(formulaValues)) : QString();
  if (!workbook) {
    if (Ask(QStringLiteral("情報の取得処理が完了しました。\n保存したファイルを開きますか？"),
            QStringLiteral("処理確認"), MsgYesNo | MsgIconQuestion | MsgDefButton2 | MsgTopmost, formulaNote)) {
      OpenRunFile(outputFile_);
    }
    return;
  }
  QString note = QStringLiteral("「いいえ」で CSV ファイルを開きます。");
  if (!formulaNote.isEmpty()) note += QLatin1Char('\n') + formulaNote;
  const MessageAnswer answer = services_.messages.Show(
      this, QStringLiteral("情報の取得処理が完了しました。\n作成した Excel ブックを開きますか？"),
      QStringLiteral("処理確認"), MsgYesNoCancel | MsgIconQuestion | MsgTopmost, note);
  if (answer == MessageAnswer::Yes) OpenRunFile(*workbook);
  if (answer == MessageAnswer::No) OpenRunFile(outputFile_);
}

// A file of the run with the desktop's program for its type, or the message
// that it is gone.
void MainWindow::OpenRunFile(const QString& file) {
  if (QFileInfo::exists(file)) {
    services_.openFile(file);
  } else {
    Tell(QStringLiteral("該当するファイルが見つかりませんでした。"), QStringLiteral("Error"), kNotice);
  }
}

// A run that went through with holes left in its list: how many, how to
// fetch them, and one line per hole as the detailed text.
void MainWindow::ReportHolesLeft() {
  const HoleReport& holes = retired_.thread->Holes();
  QString lines;
  for (const std::string& line : holes.lines) lines += QString::fromStdString(line) + QLatin1Char('\n');
  AlertRunFailed();
  Tell(QStringLiteral("取得できなかった事業所が %1 件あります。").arg(holes.Left()), QStringLiteral("取得終了"),
       kNotice, ResumeNote(), lines);
}

// A run that the site ended early (no answer, or pages no longer understood):
// the taskbar button shows the error state (until the window is idle again), and
// the program beeps and flashes its caption and taskbar button until it comes
// to the front.
void MainWindow::AlertRunFailed() {
  if (taskbarReady_) SetTaskbarProgressState(TaskbarState::Error);
  CallForAttention(*this);
}

// Why the last failed request of the run that ended failed; empty when none
// failed.
QString MainWindow::LastFailureReport() const {
  const std::optional<RequestFailure> failure = retired_.site ? retired_.site->LastFailure() : std::nullopt;
  return failure ? QString::fromStdString(FailureReport(*failure)) : QString();
}

// Locks the selection during a run and unlocks it after.
void MainWindow::SetSelectionEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{areaCombo, allAreasCheck, allServicesCheck, newInfoCheck,
                                                          areaList, serviceList, startButton, clearButton}) {
    control->setEnabled(enabled);
  }
  cancelButton->setEnabled(!enabled);
  SetMenuEnabled(enabled);
}

// The window lets go of the current worker ("worker_ = null"); it is kept
// until its thread has ended.
void MainWindow::ReleaseWorker() {
  if (!worker_) return;
  retired_.site = std::move(site_);
  retired_.thread = std::move(worker_);
  retired_.reported = false;
}

// Waits, still serving synchronised calls but no user input, until the
// retired worker has made its end-of-run call, then joins its thread.
void MainWindow::JoinRetiredWorker() {
  if (!retired_.thread) return;
  if (!retired_.reported) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop waiting;
    connect(this, &MainWindow::retiredWorkerReported, &waiting, &QEventLoop::quit);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
  }
  retired_.thread.reset();
  retired_.site.reset();
}

void MainWindow::Synchronize(const std::function<void()>& call) {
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

// The calls below come from the current worker while worker_ is set; those of
// a worker that the window has let go of change nothing.

std::vector<std::string> MainWindow::BuildTownList(const RunInputs& inputs) {
  if (!worker_) return {};
  return kazerune::BuildTownList(database_, inputs.areaMode, inputs.areas);
}

void MainWindow::InitProgress(int max) {
  if (!worker_) return;
  progressBar->setRange(0, max);
  progressBar->setValue(0);
}

void MainWindow::StepProgress() {
  if (!worker_) return;
  progressBar->setValue(progressBar->value() + 1);
  if (taskbarReady_) SetTaskbarProgressValue(progressBar->value(), progressBar->maximum());
}

void MainWindow::ShowStatus(const std::string& text) {
  if (worker_) ShowRunProgress(QString::fromStdString(text));
}

void MainWindow::EndRun(Worker& sender) {
  if (&sender == worker_.get()) Guarded([this] { CancelClicked(); });
  if (&sender == retired_.thread.get()) {
    retired_.reported = true;
    retired_.site.reset();  // the run is over: its scratch file goes
    emit retiredWorkerReported();
  }
}

}  // namespace kazerune::gui
