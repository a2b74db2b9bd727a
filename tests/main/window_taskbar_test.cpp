// Progress on the taskbar button: the launcher entry signal on a session bus
// of the test's own.

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

#include "tests/main/window_harness.h"

using namespace kazerune::gui;
using namespace kazerune::testing;

// Records the launcher entry updates that reach the bus.
class LauncherEntryListener : public QObject {
  Q_OBJECT

 public:
  // Filled in the order updates arrive, one entry per signal in each list, so index i of both
  // lists belongs to the same update.
  QStringList applications;
  QList<QVariantMap> updates;

 public slots:
  void Update(const QString& application, const QVariantMap& properties) {
    applications << application;
    updates << properties;
  }
};

// Starts a dbus-daemon of its own and points the session-bus address at it, so the window's
// launcher signals reach a bus that only this test watches.
class WindowTaskbarTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void RunShowsItsProgressOnTheLauncherEntry();

 private:
  QProcess bus_;
  QString address_;
};

// Must run before anything uses the session bus.
void WindowTaskbarTest::initTestCase() {
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");
  // --nofork keeps the daemon a child process that kill() can end; --print-address=1 writes its
  // address to standard output, which is read once the first line appears.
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

void WindowTaskbarTest::RunShowsItsProgressOnTheLauncherEntry() {
  // A named connection separate from the window's own, closed by that same name at the end of the
  // test.
  QDBusConnection bus = QDBusConnection::connectToBus(address_, "listener");
  QVERIFY(bus.isConnected());
  LauncherEntryListener listener;
  // An empty service name accepts the signal from any sender on the bus.
  QVERIFY(bus.connect(QString(), "/com/canonical/unity/launcherentry/kazerune", "com.canonical.Unity.LauncherEntry",
                      "Update", &listener, SLOT(Update(QString, QVariantMap))));
  WindowHarness harness;
  harness.Open();
  QVERIFY(StartHeldRun(harness));
  QTRY_COMPARE(listener.updates.size(), 1);
  // While the run is held, exactly one update arrives, with progress at 1/3 and the bar visible.
  QCOMPARE(listener.updates[0].value("progress").toDouble(), 1.0 / 3.0);
  QCOMPARE(listener.updates[0].value("progress-visible").toBool(), true);
  // Releasing the gate lets the run finish; the second update hides the progress, and both updates
  // name the same application.
  harness.gate.Open();
  QTRY_COMPARE(listener.updates.size(), 2);
  QCOMPARE(listener.updates[1].value("progress-visible").toBool(), false);
  QCOMPARE(listener.applications, QStringList(2, "application://kazerune.desktop"));
  QTRY_VERIFY(IsIdle(*harness.window));
  QDBusConnection::disconnectFromBus("listener");
}

QTEST_MAIN(WindowTaskbarTest)
#include "window_taskbar_test.moc"
