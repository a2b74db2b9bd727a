#include "crawl/row_writer.h"

#include "crawl/run_context.h"

namespace kazerune {

void WriteFacilityRow(RunContext& run) {
  FacilityFields& fields = run.state.FacilityFields;
  if (!run.state.NewInfoDate.empty()) fields[kNewInfoDateField] = run.state.NewInfoDate;
  const int valueCount = run.inputs.newInfo ? kCsvColumnsNewInfo : kCsvColumns;
  run.state.CsvFile.WriteLine(FacilityRowText(fields, valueCount));
  run.flags.FRowWritten = kRowWritten;
  ++run.flags.rowCount;
}

}  // namespace kazerune
