#include "crawl/hole_refetch.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "crawl/detail_pages.h"
#include "crawl/held_file_answer.h"
#include "crawl/holes.h"
#include "crawl/page_understanding.h"
#include "crawl/row_writer.h"
#include "crawl/run_context.h"
#include "crawl/run_journal.h"
#include "crawl/run_plan.h"
#include "crawl/show_status.h"
#include "crawl/site_reachability.h"
#include "net/file_replacement.h"
#include "parse/cp932.h"
#include "parse/file_failure.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// What the fetching changes in the file: rows replaced by their number, and
// rows put in after a row (0: after the header), Shift-JIS without line ends.
struct CsvPatch {
  std::map<std::uint64_t, std::string> replaced;
  std::map<std::uint64_t, std::vector<std::string>> inserted;
};

const std::string& UnitCaption(const RunContext& run, const JournalHole& hole) {
  return run.state.units[hole.unit].caption;
}

// The cause of the hole's new failure: the first of the refetch's holes, or
// the run's last failed request.
std::string CauseOfNewFailure(const RunContext& run) {
  if (!run.state.unitHoles.empty()) return run.state.unitHoles.front().cause;
  return LastFailureCause(run);
}

// The facility's row once both its pages come as themselves. The run's page
// understanding learns of the pages as in the run itself; pages that came as
// other pages leave the hole as it was, of their own cause.
std::optional<std::string> RefetchFacility(RunContext& run, const JournalHole& hole) {
  const std::string link = hole.url.substr(hole.url.find('?') + 1);
  FacilityFields& fields = run.state.fields;
  const PageArrival facilityPage = ReadFacilityDetail(run.site, run.config, link, fields, run.stop.Poll());
  if (facilityPage == PageArrival::Failed || !RunGoesOn(run)) return std::nullopt;
  const PageArrival servicePage = ReadServiceDetail(run.site, run.config, link, fields, run.stop.Poll());
  if (servicePage == PageArrival::Failed) return std::nullopt;
  const bool read = FacilityPagesRead(facilityPage, servicePage);
  run.state.understanding.FacilityRead(true, read);
  if (!read) {
    run.state.unitHoles.push_back(
        {hole.unit, hole.row, hole.url, hole.date, std::string(CauseName(FailureCause::NotThePage))});
    return std::nullopt;
  }
  run.state.newInfoDate = hole.date;
  std::string row = ToShiftJis(FacilityRow(run));
  run.state.newInfoDate.clear();
  return row;
}

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Whether the unit just searched again went through to its last facility
// without a hole, and the run goes on: the site still answers and its pages
// are still understood (else the run gives them up here).
bool UnitSearchedWhole(RunContext& run) {
  const RunState& state = run.state;
  return state.unitHoles.empty() && state.facilityIndex == state.facilityCount && RunGoesOn(run) &&
         !GiveUpOnUnreachableSite(run) && !GiveUpOnUnreadablePages(run);
}

// The unit's rows once its search and every facility of it arrive; they are
// written to a file beside the CSV file meanwhile. A search that stopped
// early gives none.
std::optional<std::vector<std::string>> RefetchUnit(RunContext& run, const JournalHole& hole) {
  std::filesystem::path rowsFile = run.inputs.outputPath;
  rowsFile += ".hole";
  const int rowsBefore = run.flags.rowCount;
  run.state.csv.Open(rowsFile);
  SearchUnitOnly(run, run.state.units[hole.unit]);
  run.state.csv.Close();
  std::optional<std::vector<std::string>> rows;
  if (UnitSearchedWhole(run)) {
    rows = LinesOf(rowsFile);
  } else {
    run.flags.rowCount = rowsBefore;
  }
  std::error_code ignored;
  std::filesystem::remove(rowsFile, ignored);
  return rows;
}

// Fetches the hole again, the given one of the holes (from 0); true when it
// was filled. The status counts the holes; a town's search, its facilities.
bool Refetch(RunContext& run, JournalHole& hole, CsvPatch& patch, std::size_t order, std::size_t holeCount) {
  RunState& state = run.state;
  state.unitIndex = hole.unit;
  state.unitHoles.clear();
  state.statusCaption = "[" + UnitCaption(run, hole) + "] 取得し直し";
  state.facilityIndex = static_cast<int>(order + 1);
  state.facilityCount = static_cast<int>(holeCount);
  ShowStatus(run);
  if (hole.IsUnit()) {
    if (std::optional<std::vector<std::string>> rows = RefetchUnit(run, hole)) {
      auto& place = patch.inserted[hole.row];
      place.insert(place.end(), rows->begin(), rows->end());
      return true;
    }
  } else if (std::optional<std::string> row = RefetchFacility(run, hole)) {
    patch.replaced[hole.row] = std::move(*row);
    return true;
  }
  if (RunGoesOn(run)) hole.cause = CauseOfNewFailure(run);
  state.unitHoles.clear();
  return false;
}

// Rows put in before the hole's place: after an earlier row, or, for a unit,
// at its own place by a unit that comes before it.
std::uint64_t RowsPutInBefore(const JournalHole& hole, const std::vector<JournalHole>& filled,
                              const std::vector<std::size_t>& counts, std::size_t order,
                              const std::vector<std::size_t>& filledOrder) {
  std::uint64_t shift = 0;
  for (std::size_t index = 0; index < filled.size(); ++index) {
    const JournalHole& unit = filled[index];
    if (!unit.IsUnit()) continue;
    if (unit.row < hole.row || (hole.IsUnit() && unit.row == hole.row && filledOrder[index] < order)) {
      shift += counts[index];
    }
  }
  return shift;
}

// Writes the file anew with the patch: line by line, so that a file of any
// size takes little memory. The file must hold the rows that the journal
// counts, and the new file is never shorter than the old one; `beforeRename`
// gets the new file before it takes the old one's place, which waits while
// the file is held open as `held` says.
void PatchCsv(const std::filesystem::path& csvFile, const CsvPatch& patch, std::uint64_t rowsCounted,
              const std::function<void(const std::filesystem::path& aside)>& beforeRename,
              const HeldFileHandling& held) {
  ReplaceFile(
      csvFile,
      [&](const std::filesystem::path& aside) {
        std::ifstream in(csvFile, std::ios::binary);
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        std::uint64_t row = 0;  // the header is row 0
        for (std::string line; std::getline(in, line); ++row) {
          const auto replaced = patch.replaced.find(row);
          out << (replaced != patch.replaced.end() ? replaced->second + std::string(kLineEnd) : line + "\n");
          if (const auto inserted = patch.inserted.find(row); inserted != patch.inserted.end()) {
            for (const std::string& rowText : inserted->second) out << rowText << kLineEnd;
          }
        }
        out.flush();
        if (in.bad() || !out)
          throw FileFailure("CSVファイルに書き込めません: " + Utf8Path(csvFile), aside, LastErrno());
        if (row == 0 || row - 1 < rowsCounted) {
          throw std::runtime_error("CSVファイルの行が記録より少ないため、取得し直した行を書き込みません: " +
                                   Utf8Path(csvFile));
        }
      },
      [&](const std::filesystem::path& aside) {
        if (std::filesystem::file_size(aside) < std::filesystem::file_size(csvFile)) {
          throw std::runtime_error("取得し直した CSVファイルが元より短いため、書き込みません: " + Utf8Path(csvFile));
        }
        beforeRename(aside);
      },
      held);
}

void PauseBeforeRefetch(RunContext& run) {
  ShowStatusText(run, "取得できなかった事業所を取得し直す前に待っています。");
  run.clock.SleepUnless(policy::kPauseBeforeRefetch, run.stop.Poll());
}

void ReportHoles(RunContext& run, int filled, const std::vector<JournalHole>& left) {
  HoleReport& report = run.state.holeReport;
  report.filled = filled;
  report.lines.clear();
  std::map<std::string, int> causes;
  int unitsLeft = 0;
  UnitKind kind = UnitKind::Town;
  for (const JournalHole& hole : left) {
    report.lines.push_back(HoleLine(UnitCaption(run, hole), hole));
    ++causes[hole.cause];
    if (hole.IsUnit()) {
      ++unitsLeft;
      kind = run.state.units[hole.unit].kind;
    }
  }
  report.rowsNote = HolesRowsNote(report.Left(), unitsLeft, kind);
  report.causes.clear();
  for (const auto& [cause, count] : causes) {
    report.causes += (report.causes.empty() ? "" : ", ") + cause + " " + std::to_string(count);
  }
}

}  // namespace

void RefetchHoles(RunContext& run, RunJournal& journal) {
  std::vector<JournalHole> holes = journal.Journal().holes;
  if (holes.empty()) return ReportHoles(run, 0, holes);
  if (journal.SearchedUnits()) PauseBeforeRefetch(run);
  run.state.refetchingHoles = true;
  CsvPatch patch;
  std::vector<JournalHole> filled, left;
  std::vector<std::size_t> counts, filledOrder, leftOrder;
  for (std::size_t order = 0; order < holes.size(); ++order) {
    JournalHole& hole = holes[order];
    const int rowsBefore = run.flags.rowCount;
    if (RunGoesOn(run) && Refetch(run, hole, patch, order, holes.size())) {
      filled.push_back(hole);
      counts.push_back(static_cast<std::size_t>(run.flags.rowCount - rowsBefore));
      filledOrder.push_back(order);
    } else {
      left.push_back(hole);
      leftOrder.push_back(order);
    }
    if (RunGoesOn(run) && !GiveUpOnUnreachableSite(run)) GiveUpOnUnreadablePages(run);
  }
  for (std::size_t index = 0; index < left.size(); ++index) {
    left[index].row += RowsPutInBefore(left[index], filled, counts, leftOrder[index], filledOrder);
  }
  // Reported before the patch, which may wait for a file held open or fail:
  // what was fetched again is in the patched file, which a resume finishes.
  ReportHoles(run, static_cast<int>(filled.size()), left);
  const std::filesystem::path& csvFile = run.inputs.outputPath;
  if (filled.empty()) {
    journal.HolesPatched(left, csvFile);
  } else {
    PatchCsv(
        csvFile, patch, journal.Journal().rows,
        [&](const std::filesystem::path& patched) { journal.HolesPatched(left, patched); }, HeldFileAnswer(run));
  }
}

}  // namespace kazerune
