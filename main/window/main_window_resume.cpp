// Resuming an interrupted run from the window: the question after the save
// dialog, the progress bar of a continued run, and the note that a kept
// journal allows to continue.

#include <QProgressBar>

#include "crawl/resume.h"
#include "main/window/local_path.h"
#include "main/window/message_helper.h"
#include "main/window/main_window.h"
#include "main/window/taskbar_progress.h"

namespace kazerune::gui {

// A journal of the chosen file with the window's selection: the user chooses
// to continue it (after a check that the file is still as the journal left
// it), to start over, or to go back to the idle window. Any other journal:
// start over.
MainWindow::RunStart MainWindow::ChooseRunStart() {
  resumeFrom_.reset();
  const std::filesystem::path csvFile = LocalPath(outputFile_);
  const std::optional<ResumeJournal> journal = LoadResumeJournal(csvFile);
  if (!journal || !SameSelection(*journal, ReadRunInputs())) return RunStart::Fresh;
  const MessageAnswer answer =
      services_.messages.Show(this, QStringLiteral("前回中断した取得の続きから再開しますか？"),
                              QStringLiteral("再開確認"), MsgYesNoCancel | MsgIconQuestion | MsgTopmost);
  if (answer == MessageAnswer::No) return RunStart::Fresh;
  if (answer != MessageAnswer::Yes) return RunStart::None;
  if (const std::string change = CsvChangeSince(*journal, csvFile); !change.empty()) {
    Tell(QString::fromStdString(change), QStringLiteral("Error"), MsgOk | MsgIconInformation | MsgTopmost);
    return RunStart::None;
  }
  resumeFrom_ = journal;
  return RunStart::Resume;
}

// Under a message of a run that may stop early: how to go on from there,
// when the run's file has a journal. An update's run is continued by the
// next update, not by choosing its working file.
QString MainWindow::ResumeNote() const {
  if (!ResumeJournalExists(LocalPath(outputFile_))) return {};
  if (update_) return QStringLiteral("もう一度「一覧を最新にする」を選ぶと、中断したところから続きを取得できます。");
  return QStringLiteral("同じファイルを選び直すと、中断したところから続きを取得できます。");
}

void MainWindow::ResumeProgress(int done) {
  if (!worker_) return;
  progressBar->setValue(done);
  if (taskbarReady_) SetTaskbarProgressValue(progressBar->value(), progressBar->maximum());
}

}  // namespace kazerune::gui
