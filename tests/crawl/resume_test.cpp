// A run broken off and continued from its journal ends with the file an
// unbroken run writes, byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "areas/prefectures.h"
#include "crawl/resume.h"
#include "crawl/sha256_digest.h"
#include "crawl/worker.h"
#include "net/http_client.h"
#include "net/scratch_file_site.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_site.h"
#include "tests/support/loopback_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeClock;
using testing::FakeSite;
using testing::LoopbackSite;
using ::testing::Not;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::TempDir;
using testing::TestData;
using testing::WriteFileBytes;

// Hands every request on to the site and calls `before` first with its
// number (from 1), on the worker's thread.
class CountingSite final : public SiteAccess {
 public:
  // Holds only a reference to the wrapped site, so that site must outlive this object; `before`
  // may be empty, and then no request is counted.
  CountingSite(SiteAccess& site, std::function<void(int)> before) : site_(site), before_(std::move(before)) {}
  Page Get(const std::string& url, const PageTest& isThePage = {}) override {
    // The comma operator runs Next first, so a callback can cancel the worker or stop the site
    // before this request goes out; GET and POST share one running number.
    return Next(), site_.Get(url, isThePage);
  }
  Page Post(const std::string& body, const std::string& path, const PageTest& isThePage = {}) override {
    return Next(), site_.Post(body, path, isThePage);
  }
  // The remaining members pass straight through and do not advance the request number; only Get
  // and Post count.
  int ResponsesReceived() const override { return site_.ResponsesReceived(); }
  int UnansweredInARow() const override { return site_.UnansweredInARow(); }
  void WatchStopRequest(const StopRequest& stop) override { site_.WatchStopRequest(stop); }
  void RideOutOutages(std::string probeUrl, WaitReport report) override {
    site_.RideOutOutages(std::move(probeUrl), std::move(report));
  }
  bool OutageOutlasted() const override { return site_.OutageOutlasted(); }

 private:
  void Next() {
    // Pre-increment makes the first request number 1; the counter moves only while a callback is
    // set.
    if (before_) before_(++count_);
  }
  SiteAccess& site_;
  std::function<void(int)> before_;
  int count_ = 0;
};

// How a run ended.
struct Outcome {
  // Empty when the run ended without a failure message.
  std::string failure;
  bool cancelled = false;
  RunOutcome outcome = RunOutcome::NoFacility;
  int rows = 0;
  // The host's recorded events in order, e.g. "StepProgress" once per town processed.
  std::vector<std::string> events;
};

// The towns of the run: 千代田区 with three facilities and 港区 with two, then
// six towns without any.
const std::vector<std::string> kTowns = {"13101,東京都千代田区", "13103,東京都港区",   "13102,東京都中央区",
                                         "13104,東京都新宿区",   "13105,東京都文京区", "13106,東京都台東区",
                                         "13107,東京都墨田区",   "13108,東京都江東区"};

// The run over the fixture site on the loopback site, over HTTPS.
struct ResumeFixture : ::testing::Test {
  TempDir dir;
  LoopbackSite site;
  FakeClock clock;  // no waiting for the retries of a site that went away
  RunInputs inputs;

  ResumeFixture() {
    // The fixture site's own pages first, then the extra facility page and the search answer that
    // the towns without facilities receive.
    testing::ServeSitePages(site, TestData("pages/site"));
    // The facility page that the fixture site leaves out, so that an unbroken
    // run has no hole.
    site.AddGet("/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310300023&SERVICE_CD=22",
                ReadFileBytes(TestData("pages/site/facility_1310300015.html")));
    site.AddPost("/sfkohyoout/COP000101E01.do", testing::kNoFacilitiesPage);  // the towns without facilities
    // Every test writes to out.csv; Unbroken writes elsewhere so the two files can be compared
    // byte for byte.
    inputs.outputPath = (dir / "out.csv").string();
    inputs.servicesChecked.assign(29, true);
    inputs.areaMode = 13;
    for (const char* city : {"千代田区", "中央区", "港区", "新宿区", "文京区", "台東区", "墨田区", "江東区"}) {
      inputs.areas.push_back({city, true});
    }
  }

  // A run of the inputs; `before` is called before each request with its
  // number and the worker.
  Outcome Run(const RunInputs& runInputs, const std::function<void(int, Worker&)>& before = {},
              CsvFile::ByteWriter writer = CsvFile::WriteBytes) {
    // Host, client and scratch site are new for each run, while the loopback site and clock belong
    // to the fixture, so site.Requests() keeps growing across runs.
    RecordingHost host;
    host.towns = kTowns;
    HttpClient client(site.Config());
    ScratchFileSite scratch(client, dir.path(), clock);
    // Null until the worker exists; requests only begin after Start, by which time it points at
    // the worker.
    Worker* running = nullptr;
    CountingSite counting(scratch, [&](int request) {
      if (before) before(request, *running);
    });
    Worker worker(
        host, host.flags, runInputs,
        RunEnvironment{
            .site = counting, .config = site.Config(), .csvWriter = writer, .clock = &testing::NoWaitClock()});
    // Must be set before Start, since the first request already calls back with *running.
    running = &worker;
    worker.Start();
    EXPECT_TRUE(host.WaitForEnd());
    // Joins the worker's thread after the host sees the end, so the results below are read from a
    // finished worker.
    worker.Wait();
    return {worker.FailureMessage(), worker.Terminated(), worker.Outcome(), host.flags.rowCount, host.Events()};
  }

  // The file of an unbroken run.
  std::string Unbroken() {
    // Copies the selection but changes the path, leaving out.csv untouched for the broken run.
    RunInputs unbroken = inputs;
    unbroken.outputPath = (dir / "unbroken.csv").string();
    const Outcome outcome = Run(unbroken);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_FALSE(ResumeJournalExists(unbroken.outputPath)) << "removed at the end of a run";
    return ReadFileBytes(unbroken.outputPath);
  }

  RunInputs ResumeOfJournal() const {
    const std::optional<ResumeJournal> journal = LoadResumeJournal(inputs.outputPath);
    // A missing journal fails the test by exception; the optional from ResumeInputs is
    // dereferenced unchecked, so the journal is expected to be usable.
    if (!journal) throw std::runtime_error("no journal");
    return *ResumeInputs(*journal, inputs.outputPath);
  }
};

// The end of the n-th line of the text (the header is line 1).
std::size_t EndOfLine(const std::string& text, int line) {
  std::size_t end = 0;
  for (int i = 0; i < line; ++i) end = text.find("\r\n", end) + 2;
  return end;
}

// A disk that is full after `capacity` bytes: the write that reaches it puts
// in what fits.
CsvFile::ByteWriter DiskOf(std::size_t capacity) {
  // Shared so every copy of the writer counts against the same total.
  auto written = std::make_shared<std::size_t>(0);
  return [capacity, written](std::FILE* file, std::string_view bytes) {
    // Never more than what is left, so *written never passes capacity: with capacity 100 and 90
    // written, a 30-byte write puts in 10 and returns 10, and the short count is what signals the
    // full disk.
    const std::size_t fits = std::min(bytes.size(), capacity - *written);
    *written += std::fwrite(bytes.data(), 1, fits, file);
    return fits;
  };
}

enum class Break { Cancel, SiteStops, DiskFull };

struct BreakCase {
  const char* name;
  Break how;
  // A request number as CountingSite counts it, from 1 within the run.
  int atRequest;          // before this request (Cancel, SiteStops)
  int diskFullInLine;     // DiskFull: the line that no longer fits
  // The journal's count of finished towns; 1 means 千代田区 is done and 港区 begins again.
  std::size_t townsDone;  // recorded in the journal
};

void PrintTo(const BreakCase& breakCase, std::ostream* os) { *os << breakCase.name; }

// Requests: 千代田区 1 to 8 (entry, search, three facilities of two pages),
// 港区 9 to 14, then four for each town without facilities (its search, and
// the second search that confirms an answer without facilities). Rows:
// 千代田区 lines 2 to 4, 港区 lines 5 and 6.
const BreakCase kBreaks[] = {
    {"cancel in the first town", Break::Cancel, 4, 0, 0},
    {"cancel in the second town, after one of its rows", Break::Cancel, 12, 0, 1},
    {"cancel in a town without facilities", Break::Cancel, 20, 0, 3},
    {"site stops in the second town", Break::SiteStops, 13, 0, 1},
    {"site stops between towns", Break::SiteStops, 19, 0, 3},
    {"disk full in the first row of the second town", Break::DiskFull, 0, 5, 1},
    {"disk full in the header", Break::DiskFull, 0, 1, 0},
};

class BreakTest : public ResumeFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, ResumeEndsWithTheFileOfAnUnbrokenRun) {
  const BreakCase& breakCase = GetParam();
  const std::string unbroken = Unbroken();

  Outcome broken;
  if (breakCase.how == Break::DiskFull) {
    broken = Run(inputs, {}, DiskOf(EndOfLine(unbroken, breakCase.diskFullInLine - 1) + 20));
    EXPECT_THAT(broken.failure, ::testing::HasSubstr("CSVファイルに書き込めません"));
    // The partial line must be removed, leaving exactly the whole lines before it.
    EXPECT_EQ(ReadFileBytes(inputs.outputPath), unbroken.substr(0, EndOfLine(unbroken, breakCase.diskFullInLine - 1)))
        << "cut back to the end of the last whole row";
  } else {
    broken = Run(inputs, [&](int request, Worker& worker) {
      // Acts just before the chosen request is sent, so that request is the first one lost.
      if (request != breakCase.atRequest) return;
      if (breakCase.how == Break::Cancel) worker.Terminate();
      if (breakCase.how == Break::SiteStops) site.StopListening();
    });
    EXPECT_EQ(broken.cancelled, breakCase.how == Break::Cancel);
    EXPECT_EQ(broken.outcome == RunOutcome::SiteUnreachable, breakCase.how == Break::SiteStops);
    // The resumed run needs the site answering again.
    if (breakCase.how == Break::SiteStops) site.ListenAgain();
  }
  // The journal is first written after the header, so a header that never fit leaves nothing to
  // resume.
  if (breakCase.diskFullInLine == 1) {
    EXPECT_FALSE(ResumeJournalExists(inputs.outputPath)) << "no journal before the header";
    return;
  }
  const RunInputs resumed = ResumeOfJournal();
  ASSERT_EQ(resumed.resumeFrom->done, breakCase.townsDone);

  // Requests accumulate across runs on the shared site, so a later larger size shows the resumed
  // run fetched pages itself.
  const std::size_t requestsBefore = site.Requests().size();
  const Outcome outcome = Run(resumed);

  EXPECT_EQ(outcome.failure, "");
  EXPECT_TRUE(ReadFileBytes(inputs.outputPath) == unbroken) << ReadFileBytes(inputs.outputPath);
  EXPECT_FALSE(ResumeJournalExists(inputs.outputPath));
  EXPECT_EQ(outcome.outcome, RunOutcome::RowsWritten);
  // Three rows of 千代田区 and two of 港区; rows already in the file count from the journal.
  EXPECT_EQ(outcome.rows, 5) << "the row counter goes on from the journal";
  EXPECT_THAT(outcome.events, Not(Contains("BuildTownList")));
  if (breakCase.townsDone > 0) {
    EXPECT_THAT(outcome.events, Contains("ResumeProgress " + std::to_string(breakCase.townsDone)));
  }
  const auto steps = std::count(outcome.events.begin(), outcome.events.end(), "StepProgress");
  // E.g. townsDone 3 leaves 5 of the 8 towns, so 5 StepProgress events.
  EXPECT_EQ(steps, static_cast<long>(kTowns.size() - breakCase.townsDone)) << "only the towns not finished";
  EXPECT_GT(site.Requests().size(), requestsBefore);
}

INSTANTIATE_TEST_SUITE_P(Breaks, BreakTest, ::testing::ValuesIn(kBreaks), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    // gtest names take only letters, digits and underscores; spaces and commas in the case names
    // become '_'.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// The journal is written after the header and after every town; each one
// can continue the run.
TEST_F(ResumeFixture, JournalRecordsTheSelectionTheTownsAndTheFile) {
  std::vector<std::string> journals;
  Run(inputs, [&](int request, Worker&) {
    // Request 1 is 千代田区's entry page, after the header's journal; request 9 is 港区's first, after
    // 千代田区's journal.
    if (request == 1 || request == 9) journals.push_back(ReadFileBytes(ResumeJournalPath(inputs.outputPath)));
  });
  ASSERT_EQ(journals.size(), 2u);
  const std::optional<ResumeJournal> first = ReadResumeJournal(journals[0]);
  const std::optional<ResumeJournal> second = ReadResumeJournal(journals[1]);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(SameSelection(*first, inputs));
  ASSERT_EQ(first->units.size(), kTowns.size());
  for (std::size_t index = 0; index < kTowns.size(); ++index) {
    EXPECT_EQ(RunUnitLine(first->units[index]), kTowns[index]);
    EXPECT_EQ(first->units[index].kind, UnitKind::Town);
  }
  EXPECT_EQ(first->services.size(), 29u);
  EXPECT_EQ(first->done, 0u);
  EXPECT_EQ(first->rows, 0u);
  // The header in Shift JIS plus its two-byte CRLF, with no rows yet.
  EXPECT_EQ(first->length, ToShiftJis(CsvHeader(false)).size() + 2);
  EXPECT_EQ(second->done, 1u);
  EXPECT_EQ(second->rows, 3u);
  Sha256Digest digest;
  // The digest covers only the first `length` bytes, the file as it stood when the journal was
  // written.
  ASSERT_TRUE(digest.AddFileUpTo(inputs.outputPath, second->length));
  EXPECT_EQ(digest.Hex(), second->sha256);
}

TEST_F(ResumeFixture, ChangedFileIsNeitherContinuedNorTouched) {
  Run(inputs, [](int request, Worker& worker) {
    // Request 10 falls in 港区, so the journal records one finished town.
    if (request == 10) worker.Terminate();
  });
  const RunInputs resumed = ResumeOfJournal();
  const std::string written = ReadFileBytes(inputs.outputPath);
  const std::size_t length = resumed.resumeFrom->length;
  // A shorter file, one byte changed just before the recorded length, and an empty file must each
  // be detected.
  const std::pair<const char*, std::string> changes[] = {
      {"shorter", written.substr(0, length - 1)},
      {"a byte changed", written.substr(0, length - 3) + "X" + written.substr(length - 2)},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : changes) {
    WriteFileBytes(inputs.outputPath, bytes);
    EXPECT_NE(CsvChangeSince(*resumed.resumeFrom, inputs.outputPath), "") << name;
    // Each refused resume leaves the file as written and the journal in place, so a later attempt
    // still has them.
    const Outcome outcome = Run(resumed);
    EXPECT_THAT(outcome.failure, ::testing::HasSubstr("続きからは再開できません")) << name;
    EXPECT_TRUE(ReadFileBytes(inputs.outputPath) == bytes) << name;
    EXPECT_TRUE(ResumeJournalExists(inputs.outputPath)) << name;
  }
  std::filesystem::remove(inputs.outputPath);
  EXPECT_THAT(CsvChangeSince(*resumed.resumeFrom, inputs.outputPath), ::testing::HasSubstr("見つかりません"));
  // Bytes past the recorded length are rows of an unfinished town; they do not count as a change,
  // since the resume cuts them.
  WriteFileBytes(inputs.outputPath, written + "rows of a town not finished");
  EXPECT_EQ(CsvChangeSince(*resumed.resumeFrom, inputs.outputPath), "") << "bytes after the length are cut";
}

TEST(ResumeInputsTest, SelectionComesFromTheJournalAndMustExist) {
  ResumeJournal journal{.areaMode = 0,
                        .areas = {"北海道", "東京都"},
                        .services = {"11", "22"},
                        .units = {{UnitKind::Town, "01101", "x"}}};
  const std::optional<RunInputs> inputs = ResumeInputs(journal, "a.csv");
  ASSERT_TRUE(inputs);
  // The test expects service "11" at index 0 and "22" at index 6, and nothing else ticked.
  EXPECT_TRUE(inputs->servicesChecked[0] && inputs->servicesChecked[6]);
  EXPECT_EQ(std::count(inputs->servicesChecked.begin(), inputs->servicesChecked.end(), true), 2);
  EXPECT_TRUE(SameSelection(journal, *inputs));
  EXPECT_EQ(inputs->resumeFrom, journal);

  const std::pair<const char*, ResumeJournal> unusable[] = {
      {"unknown service", {.services = {"99"}}},
      {"area mode past the prefectures", {.areaMode = 48}},
      {"new information unit without a prefecture number",
       {.newInfo = true, .units = {{UnitKind::Prefecture, "48", "x"}}}},
      {"new information unit without a number", {.newInfo = true, .units = {{UnitKind::Prefecture, "", "13"}}}},
  };
  // Each of these journals makes ResumeInputs give no inputs.
  for (const auto& [name, bad] : unusable) EXPECT_FALSE(ResumeInputs(bad, "a.csv")) << name;
}

TEST(SameSelectionTest, ComparesModeTickedAreasServicesAndNewInformation) {
  RunInputs inputs;
  inputs.areaMode = 0;
  // Every prefecture unticked, then index 12 alone ticked.
  for (std::string_view name : PrefectureNames()) inputs.areas.push_back({std::string(name), false});
  inputs.areas[12].checked = true;
  inputs.servicesChecked.assign(29, true);
  const ResumeJournal journal = JournalOfSelection(inputs);
  EXPECT_TRUE(SameSelection(journal, inputs));
  RunInputs other = inputs;
  other.areas[0].checked = true;
  EXPECT_FALSE(SameSelection(journal, other));
  other = inputs;
  other.servicesChecked[3] = false;
  EXPECT_FALSE(SameSelection(journal, other));
  other = inputs;
  other.newInfo = true;
  EXPECT_FALSE(SameSelection(journal, other));
  // New information does not look at the services.
  other.servicesChecked.assign(29, false);
  // In new-information mode a journal with no services ticked still matches inputs with all 29
  // ticked.
  EXPECT_TRUE(SameSelection(JournalOfSelection(other), [&] {
    RunInputs newInfo = other;
    newInfo.servicesChecked.assign(29, true);
    return newInfo;
  }()));
}

// New-information mode goes prefecture by prefecture.
TEST(NewInfoResumeTest, ContinuesWithThePrefectureThatWasNotFinished) {
  TempDir dir;
  SiteConfig config;
  config.pauseMs = 0;
  RunInputs inputs;
  inputs.newInfo = true;
  inputs.servicesChecked.assign(29, false);
  for (std::string_view name : PrefectureNames()) inputs.areas.push_back({std::string(name), false});
  // Indices 0 and 12, which the journal below lists as 北海道 and 東京都.
  inputs.areas[0].checked = inputs.areas[12].checked = true;
  const auto run = [&](const RunInputs& runInputs, const std::string& output, bool cancelInTokyo) {
    // A fresh site per run, so the returned requests are that run's alone.
    FakeSite site;
    testing::ServeSitePages(site, config, TestData("pages/site"));
    for (const char* prefecture : {"01", "13"}) {
      // Each prefecture's search is answered by its own page, picked by the prefCode in the body.
      site.AddPostFor("/sfkohyoout/COP000102E01.do", std::string("vo_headVO_prefCode=") + prefecture,
                      ReadFileBytes(TestData(std::string("pages/new_info/prefecture_") + prefecture + ".html")));
    }
    RecordingHost host;
    RunInputs withOutput = runInputs;
    withOutput.outputPath = (dir / output).string();
    Worker worker(host, host.flags, withOutput,
                  RunEnvironment{.site = site, .config = config, .clock = &testing::NoWaitClock()});
    host.onEvent = [&](const std::string& event) {
      // Cancels partway through 東京都, after 北海道 is finished, so the journal records one unit done.
      if (cancelInTokyo && event == "ShowStatus [東京都] 新着情報 取得中 2件/3件") worker.Terminate();
    };
    worker.Start();
    EXPECT_TRUE(host.WaitForEnd());
    worker.Wait();
    EXPECT_EQ(worker.FailureMessage(), "");
    return site.Requests();
  };
  run(inputs, "unbroken.csv", false);
  run(inputs, "out.csv", true);
  const std::optional<ResumeJournal> journal = LoadResumeJournal(dir / "out.csv");
  ASSERT_TRUE(journal);
  EXPECT_THAT(journal->units,
              ElementsAre(RunUnit{UnitKind::Prefecture, "1", "北海道"}, RunUnit{UnitKind::Prefecture, "13", "東京都"}));
  EXPECT_EQ(journal->done, 1u);
  // New-information mode records no services.
  EXPECT_TRUE(journal->services.empty());

  const std::vector<std::string> requests = run(*ResumeInputs(*journal, dir / "out.csv"), "out.csv", false);
  EXPECT_TRUE(ReadFileBytes(dir / "out.csv") == ReadFileBytes(dir / "unbroken.csv"));
  std::vector<std::string> searches;
  for (const std::string& request : requests) {
    // The last two characters of each POST are the prefecture code; only 東京都 is searched again.
    if (request.starts_with("POST")) searches.push_back(request.substr(request.size() - 2));
  }
  EXPECT_THAT(searches, ElementsAre("13"));
  EXPECT_FALSE(ResumeJournalExists(dir / "out.csv"));
}

}  // namespace
}  // namespace kazerune
