#include "parse/service_page.h"

#include "parse/detail_page.h"
#include "parse/label_table.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

bool IsServiceLabelLine(std::string_view rawLine) {
  return IsLabelTableCell(rawLine) && ContainsMarker(rawLine, "title_string");
}

// The values of one variant, and the line above which they are known to be
// blank: the value of a label is the end of the value of any label above it
// that runs on past it, so that once a value is blank, so are those of the
// labels it runs on over.
struct ServiceValues {
  PageValues values;
  std::size_t blankUntil = 0;
};

// Stores the value of the label on line i. The facility page's values come
// first: a field that already holds text keeps it (its value is not
// gathered again).
void ReadServiceValue(ServiceValues& service, std::size_t i, FacilityFields& fields, int field) {
  if (field == kAddressField) {  // gives the postal code only: the facility page's address stays
    const std::string_view value = service.values.ValueOf(i);
    const std::size_t space = value.find(' ');
    if (space != std::string::npos) fields[kPostalCodeField] = std::string(Trimmed(value.substr(0, space)));
  } else if (fields[field].empty() && i + 1 >= service.blankUntil) {
    fields[field] = StoredValue(service.values.ValueOf(i));
    if (fields[field].empty()) service.blankUntil = service.values.ValueEnd();
  }
}

}  // namespace

void ReadServicePage(const PageLines& lines, FacilityFields& fields, const StopPoll& stopped) {
  ServiceValues values{PageValues(lines, ValueVariant::ServiceLabel, stopped)};
  ServiceValues mailAddresses{PageValues(lines, ValueVariant::MailAddress, stopped)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsServiceLabelLine(lines[i])) {
      const int field = ServiceLabelIndex(LineText(lines[i]));
      if (field != -1) ReadServiceValue(field == kMailAddressField ? mailAddresses : values, i, fields, field);
    }
    if (stopped()) break;
  }
}

int ServiceLabelIndex(std::string_view label) { return FieldOfLabel(kServiceLabels, label); }

}  // namespace kazerune
