#include "crawl/row_writer.h"

#include "crawl/run_context.h"

namespace kazerune {

std::string FacilityRow(RunContext& run) {
  FacilityFields& fields = run.state.fields;
  if (!run.state.newInfoDate.empty()) fields[kNewInfoDateField] = run.state.newInfoDate;
  return FacilityRowText(fields, run.inputs.newInfo ? kCsvColumnsNewInfo : kCsvColumns);
}

void WriteFacilityRow(RunContext& run) {
  run.state.csv.WriteLine(FacilityRow(run));
  run.flags.rowWritten = true;
  ++run.flags.rowCount;
}

}  // namespace kazerune
