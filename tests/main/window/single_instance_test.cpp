// The program itself, started twice: the second copy ends at once with exit
// code 1, and the guard goes with the process that held it.

#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTest>

#include "tests/support/test_files.h"

using kazerune::testing::TempDir;

namespace {

// This wait bounds each process start, finish and lock poll, so a slow machine fails a check
// instead of hanging.
constexpr int kWaitMs = 20000;

// Whether a process holds an flock() lock on the file (from /proc/locks).
bool LockHeld(const std::filesystem::path& file) {
  struct stat status {};
  // A lock file that does not exist yet means no lock, so polling can start before the program has
  // created it.
  if (stat(file.c_str(), &status) != 0) return false;
  QFile locks("/proc/locks");
  if (!locks.open(QIODevice::ReadOnly)) return false;
  // In /proc/locks the file is given as major:minor:inode; a leading ':' and a trailing blank make
  // sure the whole inode number matches, not just a suffix of it.
  const QByteArray inode = ":" + QByteArray::number(static_cast<qulonglong>(status.st_ino)) + " ";
  for (const QByteArray& line : locks.readAll().split('\n')) {
    if (line.contains("FLOCK") && line.contains(inode)) return true;
  }
  return false;
}

}  // namespace

// Each test starts the real program binary with its own runtime folder, so no two tests share a
// lock file.
class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void SecondCopyEndsAtOnceWithCodeOne();
  void GuardGoesWithTheProcessThatHeldIt();

 private:
  void Start(QProcess& program);

  // The folder is made fresh in init and removed in cleanup, after every started program has been
  // killed.
  std::unique_ptr<TempDir> runtime_;
  std::filesystem::path lockFile_;
  std::vector<std::unique_ptr<QProcess>> started_;
};

void SingleInstanceTest::init() {
  runtime_ = std::make_unique<TempDir>();
  // The program is expected to place its lock file under XDG_RUNTIME_DIR, which Start points at
  // this folder.
  lockFile_ = *runtime_ / "zorvik_to_csv";
}

void SingleInstanceTest::cleanup() {
  // Killing and waiting before the folder goes keeps a running copy from holding files the TempDir
  // is removing.
  for (auto& program : started_) {
    program->kill();
    program->waitForFinished(kWaitMs);
  }
  started_.clear();
  runtime_.reset();
}

void SingleInstanceTest::Start(QProcess& program) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the window program start with no display.
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_->path().string()));
  program.setProcessEnvironment(environment);
  program.start(KAZERUNE_PROGRAM, {});
}

void SingleInstanceTest::SecondCopyEndsAtOnceWithCodeOne() {
  // The first copy stays in started_ so that cleanup ends it; the second copy must end by itself.
  QProcess& first = *started_.emplace_back(std::make_unique<QProcess>());
  Start(first);
  QTRY_VERIFY_WITH_TIMEOUT(LockHeld(lockFile_), kWaitMs);

  QProcess second;
  Start(second);
  QVERIFY(second.waitForFinished(kWaitMs));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 1);
  // The refusal is silent, so the only sign of it is exit code 1.
  QVERIFY(second.readAllStandardOutput().isEmpty());
  QVERIFY(second.readAllStandardError().isEmpty());
  QCOMPARE(first.state(), QProcess::Running);
  QVERIFY(LockHeld(lockFile_));
}

void SingleInstanceTest::GuardGoesWithTheProcessThatHeldIt() {
  QProcess& crashed = *started_.emplace_back(std::make_unique<QProcess>());
  Start(crashed);
  QTRY_VERIFY_WITH_TIMEOUT(LockHeld(lockFile_), kWaitMs);
  // kill() ends the process without letting it release anything itself. The lock file stays on
  // disk, but the kernel drops its flock lock with the process.
  crashed.kill();
  QVERIFY(crashed.waitForFinished(kWaitMs));
  QVERIFY(std::filesystem::exists(lockFile_));

  QProcess& next = *started_.emplace_back(std::make_unique<QProcess>());
  Start(next);
  // A fresh copy can take the lock even though the old file is still there.
  QTRY_VERIFY_WITH_TIMEOUT(LockHeld(lockFile_), kWaitMs);
  QCOMPARE(next.state(), QProcess::Running);
}

// The test object needs no QApplication of its own; the windows exist only in the started
// processes.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
