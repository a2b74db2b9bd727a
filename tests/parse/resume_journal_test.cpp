/*
 * Checks the text form of ResumeJournal. ResumeJournalText writes a [Resume] section of Key=Value
 * lines, and ReadResumeJournal must give back an equal journal. The reader must also accept editor
 * line ends, comments and the older form without Started and FormulaValues. It must refuse any
 * text that is cut short or breaks a rule of the form. SampleJournal is the filled journal the
 * tests start from and compare against.
 */
#include <gtest/gtest.h>

#include "parse/resume_journal.h"

namespace kazerune {
namespace {

// Two of the three units are done; sha256 is 64 lowercase hex characters, the only form the reader
// takes, and started and formulaValues are the optional fields the older form lacks.
ResumeJournal SampleJournal() {
  return ResumeJournal{.newInfo = false,
                       .areaMode = 13,
                       .areas = {"千代田区", "港区"},
                       .services = {"22", "33", "46"},
                       .units = {{UnitKind::Town, "13101", "東京都千代田区"},
                                 {UnitKind::Town, "13102", "東京都中央区"},
                                 {UnitKind::Town, "13103", "東京都港区"}},
                       .done = 2,
                       .rows = 5,
                       .length = 4321,
                       .sha256 = std::string(64, 'a'),
                       .started = 1'797'000'000,
                       .formulaValues = 3};
}

// Each fragment must appear whole, so within it the key order is fixed: Started, FormulaValues,
// Done, Rows, Length, then SHA256.
TEST(ResumeJournalTest, TextIsReadableAndReadsBackTheSame) {
  const std::string text = ResumeJournalText(SampleJournal());
  for (const char* line : {"\n[Resume]\nVersion=1\n", "\nArea=千代田区\nArea=港区\n", "\nServices=22,33,46\n",
                           "\nUnit=13101,東京都千代田区\n",
                           "\nStarted=1797000000\nFormulaValues=3\nDone=2\nRows=5\nLength=4321\nSHA256=aaaa"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(ReadResumeJournal(text), SampleJournal());
}

// Names are kept exactly, whatever they hold.
TEST(ResumeJournalTest, OddValuesSurviveTheRoundTrip) {
  ResumeJournal journal = SampleJournal();
  journal.newInfo = true;
  journal.areaMode = 0;
  // Blanks at either end, %, =, ;, line ends, tabs and section-like text must all come back
  // unchanged.
  journal.areas = {" 前後に空白 ", "100%", "a=b ; c", "行\r\n改行\t", "#;[Resume]"};
  journal.services = {};
  // A unit with an empty name, one with an empty code and a name holding a comma must also
  // survive.
  journal.units = {
      {UnitKind::Prefecture, "1", "北海道"}, {UnitKind::Prefecture, "2", ""}, {UnitKind::Prefecture, "", "a, b"}};
  // Done equals the number of units, the largest count the reader accepts; Done=4 for three units
  // is refused below.
  journal.done = 3;
  const std::string text = ResumeJournalText(journal);
  // A literal % is written as %25; the reader refuses a % not followed by a valid escape, as the
  // %4 and %zz cases below show.
  EXPECT_NE(text.find("Area=100%25\n"), std::string::npos) << text;
  EXPECT_EQ(ReadResumeJournal(text), journal);
}

// The journal is replaced whole, but a text cut short anywhere (a disk
// failure, a hand edit) must never be taken for a journal that says less.
TEST(ResumeJournalTest, TextCutShortAnywhereIsNotAJournal) {
  const std::string text = ResumeJournalText(SampleJournal());
  // Every prefix shorter than the text minus its last byte must be refused; the prefix missing
  // only the final newline is checked after the loop.
  for (std::size_t length = 0; length + 1 < text.size(); ++length) {
    EXPECT_FALSE(ReadResumeJournal(text.substr(0, length))) << "cut after " << length << " bytes";
  }
  // Without its last line end, the text still holds every line complete.
  EXPECT_EQ(ReadResumeJournal(text.substr(0, text.size() - 1)), SampleJournal()) << "only the last line end missing";
}

TEST(ResumeJournalTest, LineEndsAndCommentsOfAnEditorAreAccepted) {
  std::string text = ResumeJournalText(SampleJournal());
  // After each \n becomes \r\n, the search moves two bytes on to pass the inserted pair, so the
  // same newline is not found again.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
  // A # comment, a blank line and a ; comment, all with CRLF ends, must be skipped by the reader.
  text = "# edited\r\n\r\n" + text + "; the end\r\n";
  EXPECT_EQ(ReadResumeJournal(text), SampleJournal());
}

// A journal of the earlier version, without its start and its count of the
// values Excel would calculate, is still read.
TEST(ResumeJournalTest, AJournalWithoutItsStartIsRead) {
  ResumeJournal journal = SampleJournal();
  std::string text = ResumeJournalText(journal);
  const std::string lines = "Started=1797000000\nFormulaValues=3\n";
  text.erase(text.find(lines), lines.size());
  // Both optional fields are cleared, since the older form has no lines for them.
  journal.started.reset();
  journal.formulaValues.reset();
  EXPECT_EQ(ReadResumeJournal(text), journal);
}

TEST(ResumeJournalTest, TextsOutOfFormAreRefused) {
  const std::string good = ResumeJournalText(SampleJournal());
  // Changes the first occurrence of from in the good text, so each case breaks exactly one rule.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Numbers must be plain digits that fit, with no sign or blank; keys are exact, known and given
  // once; the section comes first and only once; Done may not exceed the units listed; NewInfo is
  // 0 or 1; the checksum is 64 lowercase hex digits.
  const std::pair<const char*, std::string> cases[] = {
      {"another version", replaced("Version=1", "Version=2")},
      {"no section", replaced("[Resume]\n", "")},
      {"a key before the section", "Done=1\n" + good},
      {"a second section", good + "[Resume]\n"},
      {"a key missing", replaced("Rows=5\n", "")},
      {"a key repeated", good + "Done=1\n"},
      {"an unknown key", replaced("Done=2", "Dome=2")},
      {"a line without =", replaced("Done=2", "Done 2")},
      {"key names are exact", replaced("Done=2", "done=2")},
      {"a negative number", replaced("Rows=5", "Rows=-5")},
      {"a signed number", replaced("Rows=5", "Rows=+5")},
      {"a number with a blank", replaced("Rows=5", "Rows= 5")},
      {"a number too large", replaced("Length=4321", "Length=99999999999999999999")},
      {"an empty number", replaced("Done=2", "Done=")},
      {"more units finished than listed", replaced("Done=2", "Done=4")},
      {"a unit without a comma", replaced("Unit=13102,東京都中央区", "Unit=13102")},
      {"new information neither 0 nor 1", replaced("NewInfo=0", "NewInfo=yes")},
      {"an empty service code", replaced("22,33,46", "22,,46")},
      {"a checksum too short", replaced(std::string(64, 'a'), std::string(63, 'a'))},
      {"a checksum in capitals", replaced(std::string(64, 'a'), std::string(64, 'A'))},
      {"a broken escape", replaced("Area=港区", "Area=港区%4")},
      {"an escape that is no number", replaced("Area=港区", "Area=%zz")},
      {"a raw control character", replaced("Area=港区", "Area=港\t区")},
      {"a start that is no number", replaced("Started=1797000000", "Started=yesterday")},
      {"a start repeated", good + "Started=1797000000\n"},
      {"a count that is no number", replaced("FormulaValues=3", "FormulaValues=three")},
      {"a count repeated", good + "FormulaValues=3\n"},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(ReadResumeJournal(text)) << name;
}

}  // namespace
}  // namespace kazerune
