#include "crawl/row_writer.h"

#include "crawl/run_context.h"

namespace kazerune {

void WriteFacilityRow(RunContext& run) {
  FacilityFields& fields = run.state.fields;
  if (!run.state.newInfoDate.empty()) fields[kNewInfoDateField] = run.state.newInfoDate;
  const int valueCount = run.inputs.newInfo ? kCsvColumnsNewInfo : kCsvColumns;
  run.state.csv.WriteLine(FacilityRowText(fields, valueCount));
  run.flags.rowWritten = true;
  ++run.flags.rowCount;
}

}  // namespace kazerune
