/*
 * Turns the run's facility fields into CSV rows and appends them to the run's CSV file. Each
 * written row is counted, and so is each value a spreadsheet would calculate.
 */
#include "crawl/row_writer.h"

#include <algorithm>
#include <span>

#include "crawl/run_context.h"
#include "parse/formula_value.h"

namespace kazerune {

namespace {

// The row of the fields (in program text), its values that a spreadsheet
// program would calculate counted.
std::string RowOf(RunContext& run, FacilityFields& fields) {
  if (!run.state.newInfoDate.empty()) fields[kNewInfoDateField] = run.state.newInfoDate;
  // Only the first kCsvColumns fields go into the row, or the first kCsvColumnsNewInfo in
  // new-information mode.
  const auto values = std::span(fields).first(run.inputs.newInfo ? kCsvColumnsNewInfo : kCsvColumns);
  run.flags.formulaValues += static_cast<int>(std::count_if(values.begin(), values.end(), IsFormulaValue));
  return QuotedRowText(values);
}

void Append(RunContext& run, const std::string& row) {
  run.state.csv.WriteLine(row);
  run.flags.rowWritten = true;
  ++run.flags.rowCount;
}

}  // namespace

std::string FacilityRow(RunContext& run) { return RowOf(run, run.state.fields); }

void WriteFacilityRow(RunContext& run) { Append(run, FacilityRow(run)); }

void WriteHoleRow(RunContext& run) {
  // Value-initialised, so every field except the URL and, through RowOf, the new-information date
  // stays empty.
  FacilityFields hole{};
  hole[kPageUrlField] = run.state.fields[kPageUrlField];
  Append(run, RowOf(run, hole));
}

}  // namespace kazerune
