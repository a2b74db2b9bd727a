#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "areas/area_database.h"
#include "crawl/run_flags.h"
#include "net/clock.h"
#include "net/file_replacement.h"
#include "net/site_access.h"
#include "crawl/worker.h"
#include "crawl/worker_host.h"
#include "main/window/site_task.h"
#include "net/site_config.h"
#include "parse/resume_journal.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace kazerune {
struct CityRefreshResult;
struct UpdateResult;
}  // namespace kazerune

namespace kazerune::gui {

class MessageHelper;
class SaveDialog;
class CheckListBox;

// The site access of one run and the site settings that go with it.
struct SiteConnection {
  std::unique_ptr<SiteAccess> access;
  SiteConfig config;
};

// Makes the site access of a run, which stores its downloads in a scratch
// file of its own in scratchFolder.
using SiteFactory = std::function<SiteConnection(const std::filesystem::path& scratchFolder)>;

// What the window works with besides its controls; the tests put doubles here.
struct WindowServices {
  std::filesystem::path programFolder;  // the executable's folder, with db/ in it
  MessageHelper& messages;
  SaveDialog& saveDialog;
  SiteFactory siteFactory;
  std::function<void(const QString& file)> openFile;  // with the desktop's program for its type
  Clock& clock = DefaultClock();                      // of the runs' pauses
  // How a file made beside its target takes its place; the tests meet a file
  // held open by another program with theirs.
  std::function<std::error_code(const std::filesystem::path& target)> putAsideInPlace = PutAsideInPlace;
};

// The main window: the selection of areas and services, the start and
// cancelling of a run, and its progress and outcome. It is the worker's host:
// the worker's synchronised calls run here on the user-interface thread while
// the worker waits.
class MainWindow : public QWidget, public WorkerHost {
  Q_OBJECT

 public:
  explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  QLabel* statusLabel = nullptr;
  QPushButton* startButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QPushButton* clearButton = nullptr;
  QPushButton* refreshAreasButton = nullptr;
  QComboBox* areaCombo = nullptr;
  CheckListBox* serviceList = nullptr;
  CheckListBox* areaList = nullptr;
  QCheckBox* allAreasCheck = nullptr;
  QCheckBox* allServicesCheck = nullptr;
  QCheckBox* newInfoCheck = nullptr;
  QProgressBar* progressBar = nullptr;

  // The menu bar and its items.
  QMenuBar* menuBar = nullptr;
  QAction* updateListAction = nullptr;
  QAction* convertToWorkbookAction = nullptr;
  QAction* mergeNewInfoAction = nullptr;
  QAction* compareListsAction = nullptr;
  QAction* workbookAfterRunAction = nullptr;  // checkable, kept in the settings
  QAction* quitAction = nullptr;
  QAction* checkSiteAction = nullptr;
  QAction* refreshAreasAction = nullptr;
  QAction* scheduleUpdateAction = nullptr;
  QAction* openSettingsAction = nullptr;
  QAction* guideAction = nullptr;
  QAction* aboutAction = nullptr;

  // Selection handlers.
  void AllAreasClicked();
  void AllServicesClicked();
  void AreaItemChecked();
  void ServiceItemChecked();
  void AreaComboChanged();
  void NewInfoClicked();
  void ClearClicked();

  // Run control: Start, and Cancel, which is also the worker's end-of-run report.
  void StartClicked();
  void CancelClicked();

  // Maintenance: the city table refresh, and the shortcut Ctrl+Shift+F12
  // that asks for it in the idle window.
  void RefreshAreasClicked();
  void RefreshAreasShortcut();

  // Menu handlers.
  void UpdateListClicked();
  void ScheduleUpdateClicked();
  void ConvertToWorkbookClicked();
  void MergeNewInfoClicked();
  void CompareListsClicked();
  void QuitClicked();
  void CheckSiteClicked();
  void OpenSettingsClicked();
  void GuideClicked();
  void AboutClicked();

  void ConfirmClose(bool& canClose);

  // The worker's host.
  void Synchronize(const std::function<void()>& call) override;
  std::vector<std::string> BuildTownList(const RunInputs& inputs) override;
  void InitProgress(int max) override;
  void ResumeProgress(int done) override;
  void StepProgress() override;
  void ShowStatus(const std::string& text) override;
  void TownSearched(const std::string& townCode, const std::string& services, int facilities) override;
  void EndRun(Worker& sender) override;
  bool TryAgainWhenHeldOpen(const NamedFileFailure& failure, const StopPoll& stopped) override;

 signals:
  // The program is to end (the application's Terminate).
  void terminateRequested();
  // A worker that the window had let go of has made its end-of-run call.
  void retiredWorkerReported();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A worker that the window no longer serves, kept until its thread has
  // ended: it is joined before the next worker starts and when the window goes.
  struct RetiredWorker {
    std::unique_ptr<SiteAccess> site;
    std::unique_ptr<Worker> thread;
    bool reported = false;  // its end-of-run call has come
  };

  // How a run that passed the checks and the save dialog starts.
  enum class RunStart { None, Fresh, Resume };
  // What the window is doing about runs.
  enum class Mode {
    Idle,            // no run
    Running,         // a run goes on (or has just ended and not yet reported)
    Cancelled,       // the user cancelled; the worker is stopping
    CloseConfirmed,  // the user confirmed closing the window during a run
    Closing,         // the worker (or the site task) stops, and the program ends when it has
  };

  class CityRefreshDisplay;
  struct CityRefreshRun;
  void ReportCityRefresh(const CityRefreshRun& refresh, bool cancelled);
  struct SiteCheckRun;
  void ReportSiteCheck(const SiteCheckRun& check, bool cancelled);

  // How a site task ended, on the window's thread: whether キャンセル stopped it.
  using SiteTaskEnd = std::function<void(bool cancelled)>;
  // The site for a task: a run still stopping is waited for first, so that
  // one thing at a time talks to the site.
  SiteConnection ConnectForSiteTask();
  // Runs work on a task of its own with the window locked as during a run;
  // its end unlocks the window and is told, unless the window was closed
  // meanwhile: then the program ends.
  void StartSiteTask(std::unique_ptr<SiteAccess> site, SiteTask::Work work, SiteTaskEnd ended);
  void EndSiteTask(const std::exception_ptr& failure, const SiteTaskEnd& ended);

  void CreateControls();
  void CreateMenu();
  void SetMenuEnabled(bool enabled);
  std::optional<QString> ChooseFileToRead(const QString& title);
  bool ListCommandSucceeded(const std::function<void()>& command);
  void ShowListCommandSummary(const std::function<std::string()>& command, const QString& done, const QString& caption);
  void SetTabOrder();
  void ConnectHandlers();
  void Initialize();
  void FirstShown();
  void StartupCheck();

  void LoadSettings();
  void SaveSettings();
  void LoadAreaList();

  RunInputs ReadRunInputs() const;
  // The site access of a run, its scratch file made in the db folder: made
  // before anything of the earlier list is touched, so that a run that cannot
  // have one leaves the list as it was (the factory throws).
  SiteConnection RunSite();
  void BeginRun(std::unique_ptr<OutputLock> outputLock, SiteConnection site);

  // The update of a list (一覧を最新にする): its run's inputs, and its end:
  // true when the outcome was the update's to show (a complete run taken in,
  // or the failure to take it in).
  struct ListUpdate;
  std::optional<QString> ChooseUpdateList();
  RunInputs UpdateInputs() const;
  bool TakeInUpdate(RunOutcome outcome);
  void TakeInWaitingRun(const ListUpdate& update);
  void ShowUpdated(const ListUpdate& update, const UpdateResult& result);
  RunStart ChooseRunStart();
  QString ResumeNote() const;
  void StartWorker(std::unique_ptr<OutputLock> outputLock, SiteConnection site);
  void ReleaseWorker();
  void JoinRetiredWorker();
  void CompleteRun();
  void ShowOutcome(RunOutcome outcome);
  std::optional<QString> WriteWorkbookAfterRun();
  void OfferToOpenOutput(const std::optional<QString>& workbook);
  void OpenRunFile(const QString& file);
  void ReportHolesLeft();
  void AlertRunFailed();
  QString LastFailureReport() const;
  void SetSelectionEnabled(bool enabled);
  void SetStatusText(const QString& text);
  bool StatusFits(const QString& text) const;
  // A run's status with the estimate of the time left.
  void ShowRunProgress(const QString& status);
  std::map<std::string, int> LastFacilityCounts(const RunInputs& inputs);

  // A file to replace is held open by another program: the question to
  // close it and press 再試行, with what キャンセル does; true for 再試行.
  bool AskToCloseHeldFile(const NamedFileFailure& failure, const QString& cancelNote);
  // The list commands' answer to an output held open: that question.
  HeldFileHandling HeldFileQuestion();

  // Shows a message of the window; true when the answer was Yes.
  bool Ask(const QString& text, const QString& caption, unsigned flags, const QString& informative = QString());
  void OpenWithItsProgram(const std::filesystem::path& file, const QString& missingText);
  void Tell(const QString& text, const QString& caption, unsigned flags, const QString& informative = QString(),
            const QString& details = QString());
  // Runs a handler; an exception that escapes it is shown and the program goes on.
  void Guarded(const std::function<void()>& handler);

  // A file of the program's data folder.
  std::filesystem::path DataFile(const char* name) const;

  WindowServices services_;
  AreaDatabase database_;
  std::unique_ptr<SiteAccess> site_;
  std::unique_ptr<Worker> worker_;
  RetiredWorker retired_;
  RunFlags flags_;
  bool taskbarReady_ = false;
  QString outputFile_;
  std::optional<ResumeJournal> resumeFrom_;  // the journal the next run continues
  bool databaseFound_ = false;
  Mode mode_ = Mode::Idle;
  std::shared_ptr<ListUpdate> update_;  // the update whose run goes on, if any
  std::unique_ptr<SiteTask> siteTask_;  // the site check or the city table refresh under way
};

}  // namespace kazerune::gui
