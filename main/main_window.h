#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "areas/area_database.h"
#include "crawl/run_flags.h"
#include "net/site_access.h"
#include "crawl/worker.h"
#include "crawl/worker_host.h"
#include "net/site_config.h"
#include "parse/resume_journal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kazerune::gui {

class MessageHelper;
class SaveDialog;
class TCheckListBox;

// The site access of one run and the site settings that go with it.
struct SiteConnection {
  std::unique_ptr<SiteAccess> access;
  SiteConfig config;
};

// Makes the site access of a run, which stores its downloads in scratchFile.
using SiteFactory = std::function<SiteConnection(const std::filesystem::path& scratchFile)>;

// What the window works with besides its controls; the tests put doubles here.
struct WindowServices {
  std::filesystem::path programFolder;  // the executable's folder, with db/ in it
  MessageHelper& messages;
  SaveDialog& saveDialog;
  SiteFactory siteFactory;
  std::function<void(const QString& file)> openFile;  // with the desktop's program for its type
};

// The settings file, relative to the program folder.
inline constexpr const char* IniFileName = "db/zrk.ini";

// The main window: the selection of areas and services, the start and
// cancelling of a run, and its progress and outcome. It is the worker's host:
// the worker's synchronised calls run here on the user-interface thread while
// the worker waits.
class TFrmMain : public QWidget, public WorkerHost {
  Q_OBJECT

 public:
  explicit TFrmMain(WindowServices services, QWidget* parent = nullptr);
  ~TFrmMain() override;

  QLabel* lblStatus = nullptr;
  QPushButton* btnAction = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnAreaUpdate = nullptr;
  QComboBox* cmbArea = nullptr;
  TCheckListBox* clstService = nullptr;
  TCheckListBox* clstArea = nullptr;
  QCheckBox* chkArea = nullptr;
  QCheckBox* chkService = nullptr;
  QCheckBox* chkNew = nullptr;
  QProgressBar* prgBar = nullptr;

  // Selection handlers.
  void chkAreaClick();
  void chkServiceClick();
  void clstAreaClickCheck();
  void clstServiceClickCheck();
  void cmbAreaClick();
  void chkNewClick();
  void btnClearClick();

  // Run control: Start, and Cancel, which is also the worker's end-of-run report.
  void btnActionClick();
  void btnCancelClick();

  // Maintenance: the city table refresh, and the shortcut Ctrl+Shift+F12
  // that asks for it in the idle window.
  void btnAreaUpdateClick();
  void AreaUpdateShortcut();

  void FormCloseQuery(bool& CanClose);

  // The worker's host.
  void Synchronize(const std::function<void()>& call) override;
  std::vector<std::string> BuildTownList(const RunInputs& inputs) override;
  void InitProgress(int max) override;
  void ResumeProgress(int done) override;
  void StepProgress() override;
  void ShowStatus(const std::string& text) override;
  void EndRun(TMyThread& sender) override;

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
    std::unique_ptr<TMyThread> thread;
    bool reported = false;  // its end-of-run call has come
  };

  // How a run that passed the checks and the save dialog starts.
  enum class RunStart { None, Fresh, Resume };

  class CityRefreshDisplay;
  class RefreshLock;

  void CreateControls();
  void SetTabOrder();
  void ConnectHandlers();
  void FormCreate();
  void FormShow();
  void StartupCheck();

  void LoadSettings();
  void SaveSettings();
  void LoadAreaList();

  RunInputs ReadRunInputs() const;
  RunStart ChooseRunStart();
  QString ResumeNote() const;
  void StartWorker();
  void ReleaseWorker();
  void JoinRetiredWorker();
  void CompleteRun(int status);
  void AlertRunFailed();
  QString LastFailureReport() const;
  void SetSelectionEnabled(bool enabled);
  void SetStatusText(const QString& text);

  // Shows a message of the window; true when the answer was Yes.
  bool Ask(const QString& text, const QString& caption, unsigned flags, const QString& informative = QString());
  void Tell(const QString& text, const QString& caption, unsigned flags, const QString& informative = QString(),
            const QString& details = QString());
  // Runs a handler; an exception that escapes it is shown and the program goes on.
  void Guarded(const std::function<void()>& handler);

  std::filesystem::path ProgramFile(const char* relativePath) const;

  WindowServices services_;
  AreaDatabase FDatabase;
  std::unique_ptr<SiteAccess> FSite;
  std::unique_ptr<TMyThread> FThread;
  RetiredWorker FRetired;
  RunFlags FFlags;  // FRunning and FRowWritten
  bool FTaskbarReady = false;
  QString FSaveFileName;
  std::optional<ResumeJournal> FResumeFrom;  // the journal the next run continues
  bool DbFileFound = false;
  int RunStatus = 0;
  bool FRefreshing = false;  // the city table refresh is under way
};

}  // namespace kazerune::gui
