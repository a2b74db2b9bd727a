/*
 * Supports window tests. It builds a test area database once and copies it per window, and opens a
 * MainWindow whose messages, save dialog, site and clock are all scripted. Every run's site
 * forwards to the harness's FakeSite and aborts if called on the window thread. A RequestGate can
 * hold a worker inside its first request so a test can see the window locked. Helpers drive the
 * check lists and combo the way a user would, and tell idle from locked by which controls are
 * enabled.
 */
#include "tests/main/window/window_harness.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QThread>

#include "areas/area_database.h"
#include "areas/area_schema.h"
#include "areas/area_statements.h"
#include "main/window/check_list_box.h"

namespace kazerune::testing {

namespace {

void CreateTestDatabase(const std::filesystem::path& file) {
  // An empty file is written first so AreaDatabase opens a file that already exists before the
  // tables are made.
  WriteFileBytes(file, "");
  AreaDatabase database(file);
  CreateAreaTables(database);
  InsertPrefectures(database);
  const struct {
    int areaId;
    const char* cityId;
    const char* cityName;
  } cities[] = {{kTokyo, "13101", "千代田区"},
                {kTokyo, "13102", "中央区"},
                {kTokyo, "13103", "港区"},
                {kHokkaido, "01101", "札幌市中央区"},
                {kHokkaido, "01202", "函館市"}};
  // Three Tokyo cities and two Hokkaido ones are enough for area and city selection tests.
  for (const auto& city : cities) database.Command(InsertCityStatement(city.areaId, city.cityId, city.cityName));
}

// Made once per test program, copied for every window.
const std::filesystem::path& TestDatabase() {
  // A function-local static means the folder and database are made on first use and live until the
  // test program ends.
  static const TempDir folder;
  static const std::filesystem::path file = [] {
    const std::filesystem::path made = folder / "zrk_data.db";
    CreateTestDatabase(made);
    return made;
  }();
  return file;
}

// A request on the window's thread would leave the window without an answer
// for as long as the site takes: the test program stops there.
void RequireOffTheWindowThread(const std::string& request) {
  // qFatal aborts the whole program, so the offending test cannot pass by timing out quietly.
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    qFatal("A site request on the window's thread: %s", request.c_str());
  }
}

}  // namespace

gui::MessageAnswer ScriptedMessages::Show(QWidget*, const QString& text, const QString& caption, unsigned flags,
                                          const QString& informative, const QString& details) {
  shown.push_back({text, caption, flags, informative, details});
  if (onShow) onShow(shown.back());
  // An OK-only box takes no scripted answer, so the queue holds answers only for real questions.
  // An empty queue refuses: No for yes/no, Cancel otherwise.
  const unsigned buttons = gui::ButtonsOf(flags);
  if (buttons == gui::MsgOk) return gui::MessageAnswer::Ok;
  if (answers.empty()) return buttons == gui::MsgYesNo ? gui::MessageAnswer::No : gui::MessageAnswer::Cancel;
  const gui::MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

QStringList ScriptedMessages::Captions() const {
  QStringList captions;
  for (const ShownMessage& message : shown) captions << message.caption;
  return captions;
}

std::optional<QString> ScriptedSaveDialog::Execute(QWidget*, const gui::SaveDialogRequest& request) {
  requests.push_back(request);
  // Queued answers come first. A queued nullopt means the user cancelled, and once the queue is
  // empty the fixed answer serves every later request.
  if (answers.empty()) return answer;
  const bool chosen = answers.front().has_value();
  const QString path = answers.front().value_or(QString());
  answers.pop_front();
  if (!chosen) return std::nullopt;
  return path;
}

void RequestGate::Attach(FakeSite& site) {
  // This runs on the worker's thread, which it blocks until Open; Arrived tells a test the worker
  // has reached the site.
  site.OnRequest([this](const std::string&) {
    std::unique_lock lock(mutex_);
    ++arrived_;
    opened_.wait(lock, [this] { return open_; });
  });
}

int RequestGate::Arrived() const {
  std::lock_guard lock(mutex_);
  return arrived_;
}

void RequestGate::Open() {
  std::lock_guard lock(mutex_);
  // The gate never closes again, so every later request passes straight through.
  open_ = true;
  opened_.notify_all();
}

WindowHarness::WindowHarness(bool withDatabase) {
  std::filesystem::create_directories(folder / "db");
  if (withDatabase) std::filesystem::copy_file(TestDatabase(), DatabaseFile());
  // The factory is a member so a test, such as ConnectToLoopbackSite, can replace it after
  // construction.
  siteFactory = [this](const std::filesystem::path&) {
    // Every run gets a site of its own that hands its requests to the harness's site.
    struct Forwarding final : SiteAccess {
      explicit Forwarding(FakeSite& site) : site(site) {}
      Page Get(const std::string& url, const PageTest& isThePage) override {
        RequireOffTheWindowThread("GET " + url);
        return site.Get(url, isThePage);
      }
      Page Post(const std::string& body, const std::string& path, const PageTest& isThePage) override {
        RequireOffTheWindowThread("POST " + path);
        return site.Post(body, path, isThePage);
      }
      int ResponsesReceived() const override { return site.ResponsesReceived(); }
      int UnansweredInARow() const override { return site.UnansweredInARow(); }
      std::optional<RequestFailure> LastFailure() const override { return site.LastFailure(); }
      FakeSite& site;
    };
    SiteConfig config;
    // No pause between requests keeps runs against the fake site fast.
    config.pauseMs = 0;
    return gui::SiteConnection{std::make_unique<Forwarding>(site), config};
  };
}

// A worker held at the gate is let go before the window waits for it.
WindowHarness::~WindowHarness() {
  // If the gate opened after the window was reset, the window would wait forever for a worker
  // blocked at the gate.
  gate.Open();
  window.reset();
}

gui::MainWindow& WindowHarness::Open() {
  // The services call the harness through lambdas on this, so a factory or put-aside function
  // changed after Open is still used by the next run.
  window = std::make_unique<gui::MainWindow>(
      gui::WindowServices{folder.path(), messages, saveDialog,
                          [this](const std::filesystem::path& scratchFolder) { return siteFactory(scratchFolder); },
                          [this](const QString& file) { opened << file; }, clock,
                          [this](const std::filesystem::path& target) { return putAsideInPlace(target); }});
  QObject::connect(window.get(), &gui::MainWindow::terminateRequested, [this] { ++terminations; });
  window->show();
  // Letting queued show events run means the window is laid out and its start-up work is done
  // before the test acts.
  QCoreApplication::processEvents();
  return *window;
}

std::unique_ptr<gui::DesktopSite> ConnectToLoopbackSite(WindowHarness& harness, const LoopbackSite& site) {
  harness.WriteIni("[Site]\nHost=" + site.HttpsHost() + "\nHttpHost=" + site.HttpHost() + "\nCaFile=" + site.CaFile() +
                   "\nPauseMs=0\n");
  auto desktopSite = std::make_unique<gui::DesktopSite>(harness.IniFile(), harness.clock);
  // The factory refers to the returned DesktopSite, so the caller must keep it alive for as long
  // as the window may start a run.
  harness.siteFactory = [&desktop = *desktopSite](const std::filesystem::path& scratchFolder) {
    return desktop.Connect(scratchFolder);
  };
  return desktopSite;
}

void WindowHarness::ChangeDatabase(const std::string& sql) const {
  AreaDatabase database(DatabaseFile());
  database.Command(sql);
}

void ToggleWithSpace(gui::CheckListBox& list, int row) {
  list.setCurrentRow(row);
  QTest::keyClick(&list, Qt::Key_Space);
}

void ToggleWithMouse(gui::CheckListBox& list, int row) {
  QStyleOptionViewItem option;
  // The box is found with the same style and geometry as the list draws it, so the click lands on
  // the check indicator and not just on the row.
  option.initFrom(&list);
  option.rect = list.visualItemRect(list.item(row));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.font = list.font();
  option.fontMetrics = list.fontMetrics();
  const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
}

void PickArea(gui::MainWindow& window, int index) {
  QComboBox& combo = *window.areaCombo;
  // The combo is set one step off and then moved with a key, so the change arrives as user input.
  // For example, index 13 is set to 12 and then Down; index 0 is set to 1 and then Up.
  combo.setCurrentIndex(index > 0 ? index - 1 : 1);
  QTest::keyClick(&combo, index > 0 ? Qt::Key_Down : Qt::Key_Up);
}

void SelectTokyo(gui::MainWindow& window) {
  // The code assumes an area id is one more than its row in the area list.
  Tick(*window.areaList, {kTokyo - 1});
  window.allServicesCheck->setChecked(true);
}

void StartTwoTownRun(WindowHarness& harness) {
  gui::MainWindow& window = *harness.window;
  PickArea(window, kTokyo);
  // With the test database's three Tokyo cities in order, rows 0 and 2 tick the first and third
  // and leave the middle one out.
  Tick(*window.areaList, {0, 2});
  window.allServicesCheck->setChecked(true);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "一覧.csv").string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
}

bool StartHeldRun(WindowHarness& harness) {
  gui::MainWindow& window = *harness.window;
  harness.gate.Attach(harness.site);
  SelectTokyo(window);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "out.csv").string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  // Returns false if no request reaches the gate within 20 seconds; otherwise the worker stays
  // blocked until the gate opens.
  return QTest::qWaitFor([&harness] { return harness.gate.Arrived() > 0; }, 20000);
}

void Tick(gui::CheckListBox& list, const std::vector<int>& rows) {
  for (int row : rows) list.SetChecked(row, true);
}

std::string Ticks(const gui::CheckListBox& list) {
  std::string ticks;
  // One character per row, so ticks on the first and third of three rows read "101".
  for (int row = 0; row < list.Count(); ++row) ticks += list.Checked(row) ? '1' : '0';
  return ticks;
}

QStringList Items(const gui::CheckListBox& list) {
  QStringList items;
  for (int row = 0; row < list.Count(); ++row) items << list.ItemText(row);
  return items;
}

namespace {

// The controls that a run locks, besides Cancel.
std::vector<const QWidget*> SelectionControls(const gui::MainWindow& window) {
  return {window.areaCombo, window.allAreasCheck, window.allServicesCheck, window.newInfoCheck,
          window.areaList,  window.serviceList,   window.startButton,      window.clearButton};
}

}  // namespace

// IsIdle and IsLocked are exact opposites on every control. A window with some controls enabled
// and some not is neither.
bool IsIdle(const gui::MainWindow& window) {
  const auto controls = SelectionControls(window);
  return std::all_of(controls.begin(), controls.end(), [](const QWidget* control) { return control->isEnabled(); }) &&
         !window.cancelButton->isEnabled();
}

bool IsLocked(const gui::MainWindow& window) {
  const auto controls = SelectionControls(window);
  return std::none_of(controls.begin(), controls.end(), [](const QWidget* control) { return control->isEnabled(); }) &&
         window.cancelButton->isEnabled();
}

}  // namespace kazerune::testing
