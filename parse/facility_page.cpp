#include "parse/facility_page.h"

#include <limits>

#include "parse/detail_page.h"
#include "parse/label_table.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

// The text between the first two double quotes of the text; empty without two.
std::string FirstQuotedText(const std::string& text) {
  const std::size_t open = text.find('"');
  if (open == std::string::npos) return {};
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string::npos) return {};
  return std::string(Trimmed(std::string_view(text).substr(open + 1, close - open - 1)));
}

std::string QuestionMarksAsHyphens(std::string text) { return ReplaceEvery(std::move(text), "?", "-"); }

// Reads one facility detail page into the facility record.
class FacilityPageReader {
 public:
  FacilityPageReader(const PageLines& lines, FacilityFields& fields, const StopPoll& stopped)
      : lines_(lines), fields_(fields), stopped_(stopped) {}

  // Examines line i; false when the page's values end with it.
  bool Examine(std::size_t i) {
    const std::string_view prefix = LinePrefix(lines_[i]);
    if (prefix == "<td") return ExamineCell(i);
    if (prefix == "<di") ExamineBox(i);
    if (prefix == "<sp") ExamineFacilityLabel(i);
    return true;
  }

  // Stores the values read at the end: the corporation's address.
  void Finish() {
    if (addressLabel_ == kNoLabel) return;
    fields_[kCorporateAddressField] =
        StoredValue(NormalizeText(Collect(addressLabel_, ValueVariant::CorporateAddress)));
  }

 private:
  bool Has(std::size_t index) const { return index < lines_.size(); }
  bool Marked(std::size_t i, std::string_view marker) const { return ContainsMarker(lines_[i], marker); }
  std::string TextOf(std::size_t index) const { return LineText(lines_[index]); }
  std::string Collect(std::size_t i, ValueVariant variant) const { return CollectValue(lines_, i, variant, stopped_); }

  bool ExamineCell(std::size_t i) {
    if (Marked(i, "#ff8181") && Has(i + 1)) {
      fields_[kNameField] = StoredValue(QuestionMarksAsHyphens(TextOf(i + 1)));
    } else if (Marked(i, "#767171") && Has(i + 1)) {
      fields_[kServiceTypeField] = TextOf(i + 1);
    } else if (IsLabelTableCell(lines_[i]) && !Marked(i, "colspan=")) {
      const int field = FieldOfLabel(kCorporationLabels, TextOf(i));
      if (field != -1) ReadCorporationValue(i, field);
      return field != kFoundationDateField;
    }
    return true;
  }

  void ExamineBox(std::size_t i) {
    if (Marked(i, "#d9d9d9") && Marked(i, "border:2px")) {
      fields_[kFeatureField] = std::string(Trimmed(Collect(i, ValueVariant::Box)));
    }
  }

  void ExamineFacilityLabel(std::size_t i) {
    if (!Marked(i, "#70ad47;padding")) return;
    const int field = FieldOfLabel(kFacilityLabels, TextOf(i));
    if (field != -1) ReadFacilityValue(i, field);
  }

  // The value of a corporation label: the address over its lines (read
  // once the page's values end: a later address label replaces it), any
  // other value from the next line or, when that holds no text, the one
  // after.
  void ReadCorporationValue(std::size_t i, int field) {
    if (field == kCorporateAddressField) {
      addressLabel_ = i;
      return;
    }
    std::string value;
    if (Has(i + 2)) {
      value = TextOf(i + 1);
      if (value.empty()) value = TextOf(i + 2);
    }
    if (field == kCorporationNameField) value = QuestionMarksAsHyphens(std::move(value));
    fields_[field] = StoredValue(value);
  }

  // The value of a facility label: the homepage is the first quoted text two
  // lines down (the link target), any other value runs over the lines below.
  void ReadFacilityValue(std::size_t i, int field) {
    std::string value;
    if (field == kHomepageField) {
      if (Has(i + 2)) value = FirstQuotedText(DecodeLine(lines_[i + 2]));
    } else {
      value = Collect(i, ValueVariant::FacilityLabel);
      if (field == kAddressField) value = NormalizeText(std::move(value));
    }
    fields_[field] = StoredValue(value);
  }

  const PageLines& lines_;
  FacilityFields& fields_;
  const StopPoll& stopped_;
  // The last address label met. An address runs on over the lines below
  // it, labels included: reading every address label's would take time
  // growing with the square of the page.
  static constexpr std::size_t kNoLabel = std::numeric_limits<std::size_t>::max();
  std::size_t addressLabel_ = kNoLabel;
};

}  // namespace

void ReadFacilityPage(const PageLines& lines, FacilityFields& fields, const StopPoll& stopped) {
  FacilityPageReader reader(lines, fields, stopped);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!reader.Examine(i) || stopped()) break;
  }
  reader.Finish();
}

int FacilityLabelIndex(std::string_view label) { return FieldOfLabel(kFacilityLabels, label); }

int CorporationLabelIndex(std::string_view label) { return FieldOfLabel(kCorporationLabels, label); }

}  // namespace kazerune
