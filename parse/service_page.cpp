#include "parse/service_page.h"

#include "parse/detail_page.h"
#include "parse/label_table.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

// The label cells of the service page's tables.
constexpr LabelField ServiceLabels[] = {
    {"事業所の名称(ふりがな)", 1},
    {"事業所の名称", 0},
    {"事業所の所在地", 5},
    {"事業所の連絡先 電話番号", 7},
    {"事業所の連絡先 電子メールアドレス", 14},
    {"事業所の連絡先 ホームページ", 10},
    {"指定事業所番号", 12},
    {"事業所 管理者氏名", 15},
    {"事業所 管理者職名", 16},
    {"事業の開始(予定)年月日", 17},
    {"指定の年月日", 18},
    {"指定の更新年月日(直近)", 19},
    {"事業所までの主な利用交通手段", 20},
};

constexpr int kPostalCodeField = 4;
constexpr int kLocationField = 5;  // gives the postal code only: the facility page's address stays
constexpr int kMailAddressField = 14;

bool IsServiceLabelLine(std::string_view rawLine) {
  return IsLabelTableCell(rawLine) && ContainsMarker(rawLine, "title_string");
}

// Stores the value of the label on line i. The facility page's values come
// first: a field that already holds text keeps it.
void ReadServiceValue(const PageLines& lines, std::size_t i, const StopPoll& stopped, FacilityFields& fields,
                      int field) {
  const ValueVariant variant = field == kMailAddressField ? ValueVariant::MailAddress : ValueVariant::ServiceLabel;
  const std::string value = CollectValue(lines, i, variant, stopped);
  if (field == kLocationField) {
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

int ServiceLabelIndex(std::string_view label) { return FieldOfLabel(ServiceLabels, label); }

}  // namespace kazerune
