/*
 * Round-trips update selections through their ini file and reads hand-written files.
 * WriteUpdateSelection and ReadUpdateSelection are checked as a pair. A missing file reads as no
 * selection, while a file with a value out of form throws BadUpdateSelection, whose message names
 * the offending key and the file.
 */
#include <gtest/gtest.h>

#include "main/update/update_selection.h"
#include "parse/file_path.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Equality here is the selection's own facility comparison plus the kept-copy count, so only the
// fields that SameFacilities weighs are compared otherwise.
bool operator==(const UpdateSelection& a, const UpdateSelection& b) {
  return a.SameFacilities(b) && a.keptCopies == b.keptCopies;
}

TEST(UpdateSelectionTest, WhatIsWrittenIsReadBack) {
  TempDir dir;
  // These cover both ways of choosing an area: a list of prefectures, or one prefecture with its
  // cities. They also cover the kept-copy limits 0 and policy::kMaxKeptCopies.
  const UpdateSelection selections[] = {
      {.prefectures = {1, 13}},
      {.prefecture = 13, .cities = {"千代田区", "港区"}, .services = {"22", "46"}, .keptCopies = 0},
      {.prefectures = {47}, .services = {"11"}, .keptCopies = policy::kMaxKeptCopies},
  };
  for (const UpdateSelection& selection : selections) {
    SCOPED_TRACE(SelectionText(selection));
    WriteUpdateSelection(dir / "一覧.update.ini", selection);
    const std::optional<UpdateSelection> read = ReadUpdateSelection(dir / "一覧.update.ini");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == selection);
  }
  // A file that does not exist is no selection, not an error.
  EXPECT_FALSE(ReadUpdateSelection(dir / "none.update.ini").has_value());
}

// A file that a user edited by hand: without its mark, with its keys in
// other case and blanks; and the values that are refused, naming the key.
TEST(UpdateSelectionTest, ReadsHandEditedFilesAndRefusesValuesOutOfForm) {
  TempDir dir;
  const std::filesystem::path file = dir / "一覧.update.ini";
  // This has a lower-case section and keys, blanks around '=' and ',', CRLF line ends, and a ';'
  // note line; all of them must be accepted.
  WriteFileBytes(file, "[update]\r\nprefecture = 13\r\ncities = 千代田区 , 港区\r\n; a note\r\nkeepcopies=3\r\n");
  const std::optional<UpdateSelection> read = ReadUpdateSelection(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->prefecture, 13);
  EXPECT_EQ(read->cities, (std::vector<std::string>{"千代田区", "港区"}));
  EXPECT_EQ(read->keptCopies, 3);

  const struct {
    const char* text;
    const char* key;
  } refused[] = {
      {"[Update]\nServices=22\n", "Prefectures"},
      {"[Update]\nPrefectures=13,48\n", "Prefectures"},
      {"[Update]\nPrefectures=東京\n", "Prefectures"},
      {"[Update]\nPrefecture=13\n", "Cities"},
      {"[Update]\nPrefectures=13\nCities=港区\n", "Cities"},
      {"[Update]\nPrefectures=13\nPrefecture=13\nCities=港区\n", "Prefecture"},
      {"[Update]\nPrefectures=13\nKeepCopies=-1\n", "KeepCopies"},
      {"[Other]\nPrefectures=13\n", "Prefectures"},
  };
  for (const auto& [text, key] : refused) {
    SCOPED_TRACE(text);
    WriteFileBytes(file, text);
    try {
      ReadUpdateSelection(file);
      ADD_FAILURE() << "read";
    } catch (const BadUpdateSelection& error) {
      // The message quotes the key followed by '=' and then the file's UTF-8 path.
      EXPECT_EQ(std::string(error.what()), "更新の条件を読み取れません (" + std::string(key) + "=): " + Utf8Path(file));
    }
  }
}

}  // namespace
}  // namespace kazerune
