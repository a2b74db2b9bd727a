// What Windows does differently with the program's files: Japanese names
// through the wide calls, the C runtime's text mode, files that another
// program holds open, and paths longer than MAX_PATH.
#include <windows.h>
// <windows.h> makes ReplaceFile a name of ReplaceFileW; the program's own
// function is meant here.
#undef ReplaceFile

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "main/window/ini_writer.h"
#include "net/file_replacement.h"
#include "net/file_trouble.h"
#include "net/ini_section.h"
#include "net/output_lock.h"
#include "net/text_file.h"
#include "parse/csv_file.h"
#include "parse/file_path.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// "東京都" in code page 932.
const std::string kTokyoCp932 = "\x93\x8c\x8b\x9e\x93\x73";

// The file held open as Excel holds a workbook it shows: others may read it,
// but neither write nor delete nor rename it; or, sharing writing too, as
// Excel holds a file that another program writes (deleting and renaming
// still refused).
class HeldOpen {
 public:
  explicit HeldOpen(const std::filesystem::path& file, DWORD sharing = FILE_SHARE_READ)
      : handle_(
            CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() { LetGo(); }
  void LetGo() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The message of what the call throws, or "" when it throws nothing.
template <typename Call>
std::string FailureOf(Call call) {
  try {
    call();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

std::filesystem::path JapaneseFolder(const TempDir& dir) {
  const std::filesystem::path folder = dir.path() / PathFromUtf8("ユーザー/デスクトップ");
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(WindowsFilesTest, CsvJournalAndSettingsInAJapaneseFolder) {
  TempDir dir;
  const std::filesystem::path folder = JapaneseFolder(dir);
  const std::filesystem::path csvPath = folder / PathFromUtf8("一覧.csv");
  CsvFile csv;
  csv.Open(csvPath);
  csv.WriteLine("\"東京都\"");
  csv.Close();
  EXPECT_EQ(ReadFileBytes(csvPath), "\"" + kTokyoCp932 + "\"\r\n");

  const std::filesystem::path journal = folder / PathFromUtf8("一覧.csv.resume");
  WriteFileAtomically(journal, "Version=1\nArea=東京都\n");
  EXPECT_EQ(ReadFileText(journal), "Version=1\nArea=東京都\n");

  const std::filesystem::path settings = folder / PathFromUtf8("設定/zrk.ini");
  std::filesystem::create_directories(settings.parent_path());
  gui::WriteIniKeys(settings, "Config", {{"AreaSel", "東京都"}});
  EXPECT_EQ(ReadIniSection(settings, "Config").at("areasel"), "東京都");
  EXPECT_NE(Utf8Path(csvPath).find("ユーザー"), std::string::npos);
}

// A settings file without a byte order mark is in the ANSI code page, as the
// system's profile functions read and write it; with one it stays UTF-8.
TEST(WindowsFilesTest, SettingsInCodePage932AndWithAByteOrderMark) {
  TempDir dir;
  const std::filesystem::path plain = dir / "zrk.ini";
  WriteFileBytes(plain, "[Site]\r\nPauseMs=300\r\n");
  gui::WriteIniKeys(plain, "Config", {{"AreaSel", "東京都"}});
  EXPECT_EQ(ReadFileBytes(plain), "[Site]\r\nPauseMs=300\r\n[Config]\r\nAreaSel=" + kTokyoCp932 + "\r\n");
  EXPECT_EQ(ReadIniSection(plain, "Config").at("areasel"), "東京都");

  const std::filesystem::path created = dir / "new.ini";
  gui::WriteIniKeys(created, "Config", {{"AreaSel", "東京都"}});
  EXPECT_EQ(ReadFileBytes(created), "[Config]\r\nAreaSel=" + kTokyoCp932 + "\r\n");

  const std::filesystem::path marked = dir / "utf8.ini";
  WriteFileBytes(marked, "\xEF\xBB\xBF[Config]\nAreaSel=北海道\n");
  gui::WriteIniKeys(marked, "Config", {{"AreaSel", "東京都"}});
  EXPECT_EQ(ReadFileBytes(marked), "\xEF\xBB\xBF[Config]\nAreaSel=東京都\n");
  EXPECT_EQ(ReadIniSection(marked, "Config").at("areasel"), "東京都");
}

// The C runtime's text mode would turn every LF into CR LF (and a CR LF into
// CR CR LF): each file gets exactly the bytes the program means.
TEST(WindowsFilesTest, LineEndsAreWrittenAsMeant) {
  TempDir dir;
  CsvFile csv;
  csv.Open(dir / "out.csv");
  csv.WriteLine("a");
  csv.WriteShiftJisLine("b\nc");
  csv.Close();
  EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "a\r\nb\nc\r\n");

  WriteFileAtomically(dir / "journal", "x\ny\r\n");
  EXPECT_EQ(ReadFileBytes(dir / "journal"), "x\ny\r\n");

  WriteFileBytes(dir / "lf.ini", "[Config]\nAreaSel=1\n");
  gui::WriteIniKeys(dir / "lf.ini", "Config", {{"AreaSel", "2"}});
  EXPECT_EQ(ReadFileBytes(dir / "lf.ini"), "[Config]\nAreaSel=2\n");
}

TEST(WindowsFilesTest, FilesThatExistAreReplaced) {
  TempDir dir;
  WriteFileBytes(dir / "journal", "old");
  WriteFileAtomically(dir / "journal", "new");
  EXPECT_EQ(ReadFileBytes(dir / "journal"), "new");

  WriteFileBytes(dir / "out.csv", "old");
  ReplaceFile(dir / "out.csv", [](const std::filesystem::path& aside) { WriteFileBytes(aside, "new"); });
  EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "new");

  // A copy over the file beside, which exists already (an update's new list).
  WriteFileBytes(dir / "ready.csv", "copied");
  ReplaceFile(dir / "out.csv", [&dir](const std::filesystem::path& aside) { CopyFileOver(dir / "ready.csv", aside); });
  EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "copied");

  CsvFile csv;
  csv.Open(dir / "out.csv");
  csv.WriteLine("row");
  csv.Close();
  EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "row\r\n");
}

// A file that another program holds open without sharing the right to write
// it: the failure names the file, the old file stays as it was, and nothing
// is left beside it.
TEST(WindowsFilesTest, AFileHeldOpenIsReportedAndKept) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / PathFromUtf8("一覧.csv");
  const auto expectKept = [&](const std::string& failure, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NE(failure.find(Utf8Path(file)), std::string::npos) << failure;
    EXPECT_NE(failure.find(TroubleText(FileTrouble::HeldOpen)), std::string::npos) << failure;
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  };
  WriteFileBytes(file, "old");
  const HeldOpen held(file);
  ASSERT_TRUE(held.Held());

  expectKept(FailureOf([&] { WriteFileAtomically(file, "new"); }), "the journal");
  expectKept(
      FailureOf([&] { ReplaceFile(file, [](const std::filesystem::path& aside) { WriteFileBytes(aside, "new"); }); }),
      "a merged list");
  CsvFile csv;
  expectKept(FailureOf([&] {
               try {
                 csv.Open(file);
               } catch (const FileFailure& failure) {
                 throw Named(failure);
               }
             }),
             "the CSV file");
}

// Held as Excel holds a file that another program writes: the replacement
// asks whether to try again, naming the file held open, and puts the new
// file in place once the holder lets go.
TEST(WindowsFilesTest, AReplacementWaitsForAFileHeldOpen) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / PathFromUtf8("一覧.csv");
  WriteFileBytes(file, "old");
  HeldOpen held(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(held.Held());
  int asked = 0;
  ReplaceFile(file, [](const std::filesystem::path& aside) { WriteFileBytes(aside, "new"); }, {},
              {.tryAgain = [&](const NamedFileFailure& failure) {
                EXPECT_EQ(failure.Trouble(), FileTrouble::HeldOpen);
                EXPECT_EQ(failure.File(), file);
                EXPECT_EQ(ReadFileBytes(file), "old");
                if (++asked == 2) held.LetGo();
                return true;
              }});
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ReadFileBytes(file), "new");
  EXPECT_FALSE(std::filesystem::exists(AsidePath(file)));
}

// The other causes a user meets, as Windows shows them: a read-only file, a
// folder gone, a full disk.
TEST(WindowsFilesTest, AReadOnlyFileAndAFolderGoneAreNamed) {
  TempDir dir;
  const std::filesystem::path readOnly = dir / "read-only.csv";
  WriteFileBytes(readOnly, "old");
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  // Wine lets root write a read-only file: the cause is asked of the
  // failure Windows gives.
  EXPECT_EQ(TroubleOf(readOnly, std::error_code(EACCES, std::generic_category())), FileTrouble::ReadOnlyFile);
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  const std::filesystem::path gone = dir / "gone" / "list.csv";
  EXPECT_EQ(TroubleOf(gone, std::error_code(ERROR_PATH_NOT_FOUND, std::system_category())), FileTrouble::FolderGone);
  EXPECT_EQ(TroubleOf(dir / "list.csv", std::error_code(ERROR_DISK_FULL, std::system_category())),
            FileTrouble::DiskFull);
}

// Paths beyond MAX_PATH (260 characters), which the narrow and the older
// wide calls refuse.
TEST(WindowsFilesTest, PathsLongerThan260Characters) {
  TempDir dir;
  std::filesystem::path folder = dir.path();
  while (folder.native().size() < 300) folder /= PathFromUtf8("障害福祉サービス事業所の一覧のフォルダ");
  std::filesystem::create_directories(folder);
  const std::filesystem::path csvPath = folder / PathFromUtf8("一覧.csv");
  ASSERT_GT(csvPath.native().size(), 260u);

  CsvFile csv;
  csv.Open(csvPath);
  csv.WriteLine("row1");
  csv.WriteLine("row2");
  csv.OpenAt(csvPath, 6);
  csv.WriteLine("row3");
  csv.Close();
  EXPECT_EQ(ReadFileBytes(csvPath), "row1\r\nrow3\r\n");

  WriteFileAtomically(folder / "journal", "Version=1\n");
  EXPECT_EQ(ReadFileText(folder / "journal"), "Version=1\n");
  gui::WriteIniKeys(folder / "zrk.ini", "Config", {{"AreaSel", "東京都"}});
  EXPECT_EQ(ReadIniSection(folder / "zrk.ini", "Config").at("areasel"), "東京都");
}

// Windows refuses paths of MAX_PATH (260) characters or more to this program,
// so a run or a list command refuses an output whose own files would not fit
// before it makes any of them, saying how long the path is and may be: a
// writer keeps room for the longest name beside the output (NAME.bak-….csv),
// a reader only for its lock file.
TEST(WindowsFilesTest, AnOutputWhoseFilesWouldPassMaxPathIsRefusedBeforeAnythingIsMade) {
  struct Case {
    LockKind kind;
    std::size_t length;
    bool refused;
  };
  const Case cases[] = {{LockKind::Write, 235, false},
                        {LockKind::Write, 236, true},
                        {LockKind::Read, 254, false},
                        {LockKind::Read, 255, true}};
  TempDir dir;
  const std::filesystem::path folder = std::filesystem::absolute(dir.path());
  for (const Case& test : cases) {
    const std::wstring name(test.length - folder.native().size() - 1, L'\u4e00');
    const std::filesystem::path output = folder / name;
    ASSERT_EQ(output.native().size(), test.length);
    const std::string failure = FailureOf([&] { OutputLock lock(output, test.kind); });
    SCOPED_TRACE(test.length);
    if (test.refused) {
      EXPECT_NE(failure.find("ファイルの場所が長すぎます (" + std::to_string(test.length) + " 文字)"),
                std::string::npos)
          << failure;
      EXPECT_NE(failure.find(std::to_string(test.length - 1) + " 文字以内"), std::string::npos) << failure;
    } else {
      EXPECT_EQ(failure, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
}

}  // namespace
}  // namespace kazerune
