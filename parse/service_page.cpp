#include "parse/service_page.h"

#include "parse/detail_page.h"
#include "parse/label_table.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

bool IsServiceLabelLine(std::string_view rawLine) {
  return IsLabelTableCell(rawLine) && ContainsMarker(rawLine, "title_string");
}

// Stores the value of the label on line i. The facility page's values come
// first: a field that already holds text keeps it.
void ReadServiceValue(const PageLines& lines, std::size_t i, const StopPoll& stopped, FacilityFields& fields,
                      int field) {
  const ValueVariant variant = field == kMailAddressField ? ValueVariant::MailAddress : ValueVariant::ServiceLabel;
  const std::string value = CollectValue(lines, i, variant, stopped);
  if (field == kAddressField) {  // gives the postal code only: the facility page's address stays
    const std::size_t space = value.find(' ');
    if (space != std::string::npos) fields[kPostalCodeField] = std::string(Trimmed(value.substr(0, space)));
  } else if (fields[field].empty()) {
    fields[field] = StoredValue(value);
  }
}

}  // namespace

void ReadServicePage(const PageLines& lines, FacilityFields& fields, const StopPoll& stopped) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsServiceLabelLine(lines[i])) {
      const int field = ServiceLabelIndex(LineText(lines[i]));
      if (field != -1) ReadServiceValue(lines, i, stopped, fields, field);
    }
    if (stopped()) break;
  }
}

int ServiceLabelIndex(std::string_view label) { return FieldOfLabel(kServiceLabels, label); }

}  // namespace kazerune
