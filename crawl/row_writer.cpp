#include "crawl/row_writer.h"

#include <algorithm>
#include <span>

#include "crawl/run_context.h"
#include "parse/formula_value.h"

namespace kazerune {

std::string FacilityRow(RunContext& run) {
  FacilityFields& fields = run.state.fields;
  if (!run.state.newInfoDate.empty()) fields[kNewInfoDateField] = run.state.newInfoDate;
  const auto values = std::span(fields).first(run.inputs.newInfo ? kCsvColumnsNewInfo : kCsvColumns);
  run.flags.formulaValues += static_cast<int>(std::count_if(values.begin(), values.end(), IsFormulaValue));
  return QuotedRowText(values);
}

void WriteFacilityRow(RunContext& run) {
  run.state.csv.WriteLine(FacilityRow(run));
  run.flags.rowWritten = true;
  ++run.flags.rowCount;
}

}  // namespace kazerune
