#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "main/window/desktop_site.h"
#include "main/window/message_helper.h"
#include "main/window/save_dialog.h"
#include "main/window/main_window.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_site.h"
#include "tests/support/loopback_site.h"
#include "tests/support/test_files.h"

namespace kazerune::testing {

// A message box as the window asked for it.
struct ShownMessage {
  QString text;
  QString caption;
  unsigned flags = 0;
  QString informative;
  QString details;
};

// Records every message and answers the questions from a script (once the
// script is used up: No to a Yes/No question, Cancel to a Yes/No/Cancel one).
class ScriptedMessages final : public gui::MessageHelper {
 public:
  std::deque<gui::MessageAnswer> answers;
  std::vector<ShownMessage> shown;
  // Runs when a message is shown, before it is answered.
  std::function<void(const ShownMessage&)> onShow;

  gui::MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                          const QString& informative = QString(), const QString& details = QString()) override;
  QStringList Captions() const;
};

// Answers the file dialogs from a script, then with a fixed path (or cancels
// them when there is none).
class ScriptedSaveDialog final : public gui::SaveDialog {
 public:
  std::deque<std::optional<QString>> answers;  // nothing: the user cancelled
  std::optional<QString> answer;
  std::vector<gui::SaveDialogRequest> requests;

  std::optional<QString> Execute(QWidget* owner, const gui::SaveDialogRequest& request) override;
};

// Holds every site request of a run until the test opens it: the worker
// waits inside the request, the window stays free.
class RequestGate {
 public:
  void Attach(FakeSite& site);
  // Requests that have come to the gate so far.
  int Arrived() const;
  void Open();

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  int arrived_ = 0;
  bool open_ = false;
};

// The towns of the test database: 東京都 (13) has 千代田区 13101, 中央区 13102
// and 港区 13103; 北海道 (1) has 札幌市中央区 01101 and 函館市 01202; 青森県
// (2) has none.
inline constexpr int kTokyo = 13;
inline constexpr int kHokkaido = 1;
inline constexpr int kAomori = 2;

// A window on a program folder of its own, with scripted messages and save
// dialog, a fake site (no pages unless a test adds them) and a record of the
// files it asked to open and of its requests to end the program.
class WindowHarness {
 public:
  // withDatabase false leaves db/zrk_data.db out (the db folder is there).
  explicit WindowHarness(bool withDatabase = true);
  ~WindowHarness();

  TempDir folder;
  ScriptedMessages messages;
  ScriptedSaveDialog saveDialog;
  FakeSite site;    // the site of every run unless siteFactory is replaced
  FakeClock clock;  // of the runs' pauses
  RequestGate gate;
  gui::SiteFactory siteFactory;
  QStringList opened;
  int terminations = 0;
  // How a file made beside its target takes its place; a test may hold one open.
  std::function<std::error_code(const std::filesystem::path&)> putAsideInPlace = PutAsideInPlace;
  std::unique_ptr<gui::MainWindow> window;

  // Makes and shows the window and lets its start-up check run.
  gui::MainWindow& Open();

  std::filesystem::path DatabaseFile() const { return folder / "db" / "zrk_data.db"; }
  std::filesystem::path IniFile() const { return folder / "db" / "zrk.ini"; }
  void WriteIni(const std::string& text) const { WriteFileBytes(IniFile(), text); }
  std::string IniText() const { return ReadFileBytes(IniFile()); }
  // Runs a statement on the test database.
  void ChangeDatabase(const std::string& sql) const;
};

// Has the harness's runs and site tasks go to the loopback site through the
// program's own site access, set up from the section "Site" of the settings
// file; its waits go by the harness's fake clock.
std::unique_ptr<gui::DesktopSite> ConnectToLoopbackSite(WindowHarness& harness, const LoopbackSite& site);

// The user's actions.
// Toggles an item's check box with the space key.
void ToggleWithSpace(gui::CheckListBox& list, int row);
// Toggles an item's check box with a mouse click on it.
void ToggleWithMouse(gui::CheckListBox& list, int row);
// Picks a combo entry from the keyboard, as the user does (the combo's own
// signal runs, unlike a change from code).
void PickArea(gui::MainWindow& window, int index);
// Ticks the given items of a list, from code.
void Tick(gui::CheckListBox& list, const std::vector<int>& rows);
// The ticks of a list as "1" and "0" characters.
std::string Ticks(const gui::CheckListBox& list);
QStringList Items(const gui::CheckListBox& list);

// 東京都 ticked in the prefecture list and every service: a run over its
// three towns.
void SelectTokyo(gui::MainWindow& window);
// Starts a run of 千代田区 (3 facilities of the fixture site) and 港区 (2),
// every service, into 一覧.csv of the harness's folder, in its open window.
void StartTwoTownRun(WindowHarness& harness);
// Starts a run of the harness's window into out.csv of its folder and waits
// until the gate holds it at the site's first request; false when it never
// got there.
bool StartHeldRun(WindowHarness& harness);

// Whether the selection is unlocked and Cancel is off, as when no run is going on.
bool IsIdle(const gui::MainWindow& window);
// Whether the selection is locked and Cancel is on, as during a run.
bool IsLocked(const gui::MainWindow& window);

}  // namespace kazerune::testing
