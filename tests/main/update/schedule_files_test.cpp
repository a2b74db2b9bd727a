#include <gtest/gtest.h>

#include "main/update/schedule_files.h"
#include "parse/cp932.h"
#include "parse/file_path.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::FakeClock;
using testing::ReadFileBytes;
using testing::TempDir;

// The batch file calls the one command in the program's folder, keeps its
// messages in the log beside the list and ends with its exit code; a "%" in
// a path is doubled, or the batch file would read it as a variable.
TEST(ScheduleFilesTest, TheBatchFileUpdatesTheListAndKeepsALog) {
  const UpdateFiles files(PathFromUtf8("/data/福祉 100%/一覧.csv"));
  EXPECT_EQ(FromShiftJis(ScheduleBatchBytes(files, PathFromUtf8("/opt/Kazerune"))),
            "@echo off\r\n"
            "rem Kazerune: 一覧を最新にする (ツール → 定期実行の設定... で作成)\r\n"
            "cd /d \"/opt/Kazerune\"\r\n"
            "\"/opt/Kazerune/kazerune-cli.exe\" --update \"/data/福祉 100%%/一覧.csv\" >> "
            "\"/data/福祉 100%%/一覧.update.log\" 2>&1\r\n"
            "exit /b %errorlevel%\r\n");
}

// A character that code page 932 lacks (or would change to its best fit)
// cannot be named in the batch file: refused, with the path.
TEST(ScheduleFilesTest, APathThatCodePage932CannotHoldIsRefused) {
  const struct {
    const char* path;
    const char* named;  // in the message
  } cases[] = {{"/data/한국/一覧.csv", "/data/한국/一覧."}, {"/data/一覧\u00E9.csv", "/data/一覧\u00E9."}};
  for (const auto& [path, named] : cases) {
    SCOPED_TRACE(path);
    try {
      ScheduleBatchBytes(UpdateFiles(PathFromUtf8(path)), PathFromUtf8("/opt/Kazerune"));
      ADD_FAILURE() << "written";
    } catch (const UnschedulablePath& error) {
      EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(ScheduleBatchBytes(UpdateFiles(PathFromUtf8("/data/一覧.csv")), PathFromUtf8("/opt/한국")),
               UnschedulablePath);
}

// The settings that matter for an unattended update: whether the user is
// logged on or not, the computer woken, a missed start made up, on battery
// too, one at a time, the batch file run in the program's folder.
TEST(ScheduleFilesTest, TheTaskDefinitionRunsTheBatchFileUnattended) {
  const UpdateFiles files(PathFromUtf8("/data/R&D/一覧.csv"));
  const std::string text = ScheduleTaskText(files, PathFromUtf8("/opt/Kazerune"), FakeClock::kWallStart);
  for (const char* part : {
           "<LogonType>Password</LogonType>",
           "<WakeToRun>true</WakeToRun>",
           "<StartWhenAvailable>true</StartWhenAvailable>",
           "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
           "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
           "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
           "<ExecutionTimeLimit>PT72H</ExecutionTimeLimit>",
           "<DaysOfWeek><Monday /></DaysOfWeek>",
           "T06:00:00</StartBoundary>",
           "<Command>/data/R&amp;D/一覧.update.bat</Command>",
           "<WorkingDirectory>/opt/Kazerune</WorkingDirectory>",
           "<Description>Kazerune: 一覧を最新にする (/data/R&amp;D/一覧.csv)</Description>",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task version=\"1.2\""));
}

// What is written: the batch file in code page 932, the task definition in
// UTF-16 with its byte order mark, as Task Scheduler reads them.
TEST(ScheduleFilesTest, WritesBothFilesBesideTheList) {
  TempDir dir;
  const UpdateFiles files(dir / "一覧.csv");
  WriteScheduleFiles(files, dir / "Kazerune", FakeClock::kWallStart);
  EXPECT_EQ(ReadFileBytes(files.Batch()), ScheduleBatchBytes(files, dir / "Kazerune"));
  const std::string task = ReadFileBytes(files.TaskDefinition());
  ASSERT_GE(task.size(), 6u);
  EXPECT_EQ(task.substr(0, 6), std::string("\xFF\xFE<\0?\0", 6));
  // "一" (U+4E00) of the description as one little-endian unit.
  EXPECT_NE(task.find(std::string("\x00\x4E", 2)), std::string::npos);
  EXPECT_EQ(task, ScheduleTaskBytes(files, dir / "Kazerune", FakeClock::kWallStart));
}

}  // namespace
}  // namespace kazerune
