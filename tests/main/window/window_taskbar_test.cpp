// Progress on the taskbar button: the launcher entry signal on a session bus
// of the test's own.

#include <QDBusConnection>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

#include "tests/main/window/window_harness.h"
#include "tests/support/site_pages.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

// Records the launcher entry updates that reach the bus.
class LauncherEntryListener : public QObject {
  Q_OBJECT

 public:
  QStringList applications;
  QList<QVariantMap> updates;

 public slots:
  void Update(const QString& application, const QVariantMap& properties) {
    applications << application;
    updates << properties;
  }
};

class WindowTaskbarTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void RunShowsItsProgressOnTheLauncherEntry();
  void RunStoppedByChangedPagesAsksForAttention();

 private:
  // Connects the listener to the launcher entry's signal on the test's bus.
  bool Listen(LauncherEntryListener& listener);

  QProcess bus_;
  QString address_;
};

// Must run before anything uses the session bus.
void WindowTaskbarTest::initTestCase() {
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");
  bus_.start(daemon, {"--session", "--nofork", "--print-address=1"});
  QVERIFY(bus_.waitForStarted());
  QTRY_VERIFY(bus_.canReadLine());
  address_ = QString::fromUtf8(bus_.readLine()).trimmed();
  qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

void WindowTaskbarTest::cleanupTestCase() {
  bus_.kill();
  bus_.waitForFinished();
}

bool WindowTaskbarTest::Listen(LauncherEntryListener& listener) {
  QDBusConnection bus = QDBusConnection::connectToBus(address_, "listener");
  return bus.isConnected() &&
         bus.connect(QString(), "/com/canonical/unity/launcherentry/kazerune", "com.canonical.Unity.LauncherEntry",
                     "Update", &listener, SLOT(Update(QString, QVariantMap)));
}

void WindowTaskbarTest::RunShowsItsProgressOnTheLauncherEntry() {
  LauncherEntryListener listener;
  QVERIFY(Listen(listener));
  WindowHarness harness;
  harness.Open();
  QVERIFY(StartHeldRun(harness));
  QTRY_COMPARE(listener.updates.size(), 1);
  QCOMPARE(listener.updates[0].value("progress").toDouble(), 1.0 / 3.0);
  QCOMPARE(listener.updates[0].value("progress-visible").toBool(), true);
  // The site gave no answer: the entry asks for attention while the message
  // is up, and the progress goes off it once the window is idle.
  harness.gate.Open();
  QTRY_COMPARE(listener.updates.size(), 3);
  QCOMPARE(listener.updates[1].value("urgent").toBool(), true);
  QCOMPARE(listener.updates[2].value("progress-visible").toBool(), false);
  QCOMPARE(listener.updates[2].value("urgent").toBool(), false);
  QCOMPARE(listener.applications, QStringList(3, "application://kazerune.desktop"));
  QTRY_VERIFY(IsIdle(*harness.window));
  QDBusConnection::disconnectFromBus("listener");
}

// Ten facilities of 千代田区 whose pages arrive in a markup the program does
// not know.
void WindowTaskbarTest::RunStoppedByChangedPagesAsksForAttention() {
  LauncherEntryListener listener;
  QVERIFY(Listen(listener));
  WindowHarness harness;
  const SiteConfig config;
  harness.site.AddGet(config.HttpsUrl("/sfkohyoout/COP000100E0000.do"),
                      ReadFileBytes(TestData("pages/site/entry.html")));
  std::string resultPage;
  for (int facility = 1; facility <= 10; ++facility) {
    const std::string link = "id=" + std::to_string(facility);
    resultPage += "<a class=\"detail-button\" href=\"/sfkohyoout/COP020100E00.do?" + link + "\">\n";
    harness.site.AddGet(config.HttpsUrl("/sfkohyoout/COP020100E00.do?" + link), RedesignedFacilityPage().body);
    harness.site.AddGet(config.HttpsUrl("/sfkohyoout/COP020202E00.do?" + link), RedesignedServicePage().body);
  }
  harness.site.AddPost("/sfkohyoout/COP000101E01.do", resultPage);
  harness.Open();
  SelectTokyo(*harness.window);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "out.csv").string());
  QTest::mouseClick(harness.window->startButton, Qt::LeftButton);
  QTRY_VERIFY(IsIdle(*harness.window));
  QCOMPARE(harness.messages.Captions(), QStringList{"Error"});
  QTRY_COMPARE(listener.updates.size(), 3);
  QCOMPARE(listener.updates[0].value("progress").toDouble(), 1.0 / 3.0);
  QCOMPARE(listener.updates[1].value("urgent").toBool(), true);
  QCOMPARE(listener.updates[2].value("urgent").toBool(), false);
  QDBusConnection::disconnectFromBus("listener");
}

QTEST_MAIN(WindowTaskbarTest)
#include "window_taskbar_test.moc"
