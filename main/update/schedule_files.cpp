/*
 * Builds the two files of a scheduled weekly update: a batch file in code page 932 that runs the
 * command-line program on the master, and a Task Scheduler definition in UTF-16 that runs that
 * batch file. Paths go into the batch file through BatchPath, which checks and quotes them, and
 * into the XML through XmlText. WriteScheduleFiles builds both files in full before it writes
 * either.
 */
#include "main/update/schedule_files.h"

#include <ctime>

#include "net/policy.h"
#include "net/text_file.h"
#include "parse/cp932.h"
#include "parse/file_path.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

constexpr const char* kCliProgram = "kazerune-cli.exe";

// The path's text, checked to pass through code page 932 unchanged.
std::string BatchPath(const std::filesystem::path& path) {
  const std::string text = Utf8Path(path);
  bool fits = true;
  // Every decoded character must come back unchanged through code page 932; a failed decode also
  // counts as not fitting.
  fits = DecodeUtf8(text, [&fits](char32_t ch) { fits = fits && ThroughCp932(ch) == ch; }) && fits;
  if (!fits) {
    throw UnschedulablePath("定期実行のバッチファイルに書けない文字がファイルの場所にあります: " + text +
                            "\n日本語の Windows で使える文字だけの名前のフォルダとファイルにしてください。");
  }
  std::string quoted = "\"";
  // Each "%" is doubled so cmd does not read it as a variable: a folder named 100%done is written
  // as "100%%done", inside quotes that keep spaces in one argument.
  for (char ch : text) quoted += ch == '%' ? std::string("%%") : std::string(1, ch);
  return quoted + "\"";
}

// Escapes the characters that cannot stand as they are in XML element text; an apostrophe is left
// as it is.
std::string XmlText(const std::string& text) {
  std::string escaped;
  for (char ch : text) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

// UTF-8 text as UTF-16 little-endian bytes after their byte order mark.
std::string Utf16LeBytes(const std::string& utf8) {
  // The mark FF FE comes first, and each 16-bit unit is written low byte first.
  std::string bytes = "\xFF\xFE";
  const auto unit = [&bytes](char16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  };
  DecodeUtf8(utf8, [&unit](char32_t ch) {
    // U+1F600, for example, is past 0xFFFF: 0x1F600 minus 0x10000 is 0xF600, so the pair is
    // 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    if (ch < 0x10000) {
      unit(static_cast<char16_t>(ch));
    } else {
      unit(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
      unit(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
    }
  });
  return bytes;
}

// "2026-12-14T06:00:00": the day of `today` in local time at the scheduled hour.
std::string StartBoundary(std::chrono::system_clock::time_point today) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(today);
  char day[16];
  // The date is taken in local time, so near midnight it can differ from the UTC date.
  std::strftime(day, sizeof day, "%Y-%m-%d", std::localtime(&seconds));
  char hour[8];
  // The hour is padded to two digits: 6 gives "06".
  std::snprintf(hour, sizeof hour, "%02d", policy::kScheduledHour);
  return std::string(day) + "T" + hour + ":00:00";
}

}  // namespace

std::string ScheduleBatchBytes(const UpdateFiles& files, const std::filesystem::path& programFolder) {
  // "cd /d" changes the drive as well as the folder; ">>" appends to the log rather than replacing
  // it, and "2>&1" sends error output there too.
  const std::string text =
      "@echo off\r\n"
      "rem Kazerune: 一覧を最新にする (ツール → 定期実行の設定... で作成)\r\n"
      "cd /d " +
      BatchPath(programFolder) + "\r\n" + BatchPath(programFolder / kCliProgram) + " --update " +
      BatchPath(files.master) + " >> " + BatchPath(files.Log()) + " 2>&1\r\nexit /b %errorlevel%\r\n";
  // All paths have already passed BatchPath, so every character they hold fits code page 932.
  return ToShiftJis(text);
}

std::string ScheduleTaskText(const UpdateFiles& files, const std::filesystem::path& programFolder,
                             std::chrono::system_clock::time_point today) {
  // An ISO 8601 duration in hours: a limit that counts 4 gives "PT4H".
  const std::string limit = "PT" + std::to_string(policy::kScheduledRunLimit.count()) + "H";
  // The declared UTF-16 encoding matches the bytes ScheduleTaskBytes makes from this text; the
  // weekday constant is put in unescaped as an element name.
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
         "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
         "  <RegistrationInfo>\r\n"
         "    <Description>Kazerune: 一覧を最新にする (" +
         XmlText(Utf8Path(files.master)) +
         ")</Description>\r\n"
         "  </RegistrationInfo>\r\n"
         "  <Triggers>\r\n"
         "    <CalendarTrigger>\r\n"
         "      <StartBoundary>" +
         StartBoundary(today) +
         "</StartBoundary>\r\n"
         "      <Enabled>true</Enabled>\r\n"
         "      <ScheduleByWeek>\r\n"
         "        <DaysOfWeek><" +
         policy::kScheduledWeekday +
         " /></DaysOfWeek>\r\n"
         "        <WeeksInterval>1</WeeksInterval>\r\n"
         "      </ScheduleByWeek>\r\n"
         "    </CalendarTrigger>\r\n"
         "  </Triggers>\r\n"
         "  <Principals>\r\n"
         "    <Principal id=\"Author\">\r\n"
         "      <LogonType>Password</LogonType>\r\n"
         "      <RunLevel>LeastPrivilege</RunLevel>\r\n"
         "    </Principal>\r\n"
         "  </Principals>\r\n"
         "  <Settings>\r\n"
         "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\r\n"
         "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\r\n"
         "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\r\n"
         "    <StartWhenAvailable>true</StartWhenAvailable>\r\n"
         "    <WakeToRun>true</WakeToRun>\r\n"
         "    <ExecutionTimeLimit>" +
         limit +
         "</ExecutionTimeLimit>\r\n"
         "    <Enabled>true</Enabled>\r\n"
         "  </Settings>\r\n"
         "  <Actions Context=\"Author\">\r\n"
         "    <Exec>\r\n"
         "      <Command>" +
         XmlText(Utf8Path(files.Batch())) +
         "</Command>\r\n"
         "      <WorkingDirectory>" +
         XmlText(Utf8Path(programFolder)) +
         "</WorkingDirectory>\r\n"
         "    </Exec>\r\n"
         "  </Actions>\r\n"
         "</Task>\r\n";
}

std::string ScheduleTaskBytes(const UpdateFiles& files, const std::filesystem::path& programFolder,
                              std::chrono::system_clock::time_point today) {
  return Utf16LeBytes(ScheduleTaskText(files, programFolder, today));
}

void WriteScheduleFiles(const UpdateFiles& files, const std::filesystem::path& programFolder,
                        std::chrono::system_clock::time_point today) {
  // Both files are built before either is written, so a path that code page 932 cannot hold throws
  // while nothing on disk has changed yet.
  const std::string batch = ScheduleBatchBytes(files, programFolder);
  const std::string task = ScheduleTaskBytes(files, programFolder, today);
  // The batch file is written first; if the task definition then cannot be written, the new batch
  // file stays in place.
  WriteFileAtomically(files.Batch(), batch);
  WriteFileAtomically(files.TaskDefinition(), task);
}

}  // namespace kazerune
