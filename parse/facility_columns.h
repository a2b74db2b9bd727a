#pragma once

// The columns of the facility list: their numbers, their names in the header
// line and where the detail pages show their values. The page readers, the
// header, the readers of written lists and the workbook all take their
// columns from here.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "parse/label_table.h"

namespace kazerune {

inline constexpr int kNameField = 0;
inline constexpr int kNameKanaField = 1;
inline constexpr int kServiceTypeField = 2;
inline constexpr int kFeatureField = 3;
inline constexpr int kPostalCodeField = 4;
inline constexpr int kAddressField = 5;
inline constexpr int kClosedDaysField = 6;
inline constexpr int kTelephoneField = 7;
inline constexpr int kFaxField = 8;
inline constexpr int kServiceAreaField = 9;
inline constexpr int kHomepageField = 10;
inline constexpr int kMunicipalityField = 11;
inline constexpr int kOfficeNumberField = 12;
inline constexpr int kMainOrBranchField = 13;
inline constexpr int kMailAddressField = 14;
inline constexpr int kManagerNameField = 15;
inline constexpr int kManagerTitleField = 16;
inline constexpr int kStartDateField = 17;
inline constexpr int kDesignationDateField = 18;
inline constexpr int kRenewalDateField = 19;
inline constexpr int kTransportField = 20;
inline constexpr int kCorporationTypeField = 21;
inline constexpr int kCorporationKanaField = 22;
inline constexpr int kCorporationNameField = 23;
inline constexpr int kCorporateNumberField = 24;
inline constexpr int kCorporateAddressField = 25;
inline constexpr int kCorporateTelephoneField = 26;
inline constexpr int kCorporateFaxField = 27;
inline constexpr int kCorporateHomepageField = 28;
inline constexpr int kRepresentativeNameField = 29;
inline constexpr int kRepresentativeTitleField = 30;
inline constexpr int kFoundationDateField = 31;  // the last value of the facility page
inline constexpr int kPageUrlField = 32;
inline constexpr int kNewInfoDateField = 33;

inline constexpr int kFacilityFieldCount = 34;
inline constexpr int kCsvColumns = 33;         // fields 0 to 32
inline constexpr int kCsvColumnsNewInfo = 34;  // with field 33, the new-information date

// Where the facility page shows a column's value, or who else gives it.
enum class ColumnPlace {
  kNameCell,          // the facility page's cell marked #ff8181, then the line below
  kServiceTypeCell,   // the facility page's cell marked #767171, then the line below
  kFeatureBox,        // the facility page's grey box
  kFacilityLabel,     // the facility page's label with a green bar
  kCorporationLabel,  // a label cell of the facility page's corporation table
  kServicePage,       // the service page alone (see FacilityColumn::serviceLabel)
  kServiceLocation,   // the postal code at the head of the service page's location (the address's label there)
  kRun,               // written by the run itself
};

struct FacilityColumn {
  int number;                     // the field of FacilityFields and the column of the CSV
  std::string_view header;        // its name in the header line
  ColumnPlace place;              // where its value comes from
  std::string_view label;         // the facility page's label (kFacilityLabel, kCorporationLabel)
  std::string_view serviceLabel;  // the service page's label of the value; it fills the column when the
                                  // facility page left it empty, except the location, which gives the
                                  // postal code alone
};

inline constexpr FacilityColumn kFacilityColumns[kFacilityFieldCount] = {
    {kNameField, "事業所名", ColumnPlace::kNameCell, "", "事業所の名称"},
    {kNameKanaField, "事業所名(ふりがな)", ColumnPlace::kServicePage, "", "事業所の名称(ふりがな)"},
    {kServiceTypeField, "サービスの種類", ColumnPlace::kServiceTypeCell, "", ""},
    {kFeatureField, "施設特徴", ColumnPlace::kFeatureBox, "", ""},
    {kPostalCodeField, "郵便番号", ColumnPlace::kServiceLocation, "", ""},
    {kAddressField, "住所", ColumnPlace::kFacilityLabel, "住所", "事業所の所在地"},
    {kClosedDaysField, "定休日", ColumnPlace::kFacilityLabel, "定休日", ""},
    {kTelephoneField, "電話番号", ColumnPlace::kFacilityLabel, "電話", "事業所の連絡先 電話番号"},
    {kFaxField, "FAX番号", ColumnPlace::kFacilityLabel, "FAX", ""},
    {kServiceAreaField, "サービスを提供する地域", ColumnPlace::kFacilityLabel, "サービスを提供する地域", ""},
    {kHomepageField, "ホームページ", ColumnPlace::kFacilityLabel, "ホームページ", "事業所の連絡先 ホームページ"},
    {kMunicipalityField, "自治体名", ColumnPlace::kFacilityLabel, "自治体名", ""},
    {kOfficeNumberField, "事業所番号", ColumnPlace::kFacilityLabel, "事業所番号", "指定事業所番号"},
    {kMainOrBranchField, "主たる・従たる事業所", ColumnPlace::kFacilityLabel, "主たる・従たる事業所", ""},
    {kMailAddressField, "事業所の連絡先 電子メールアドレス", ColumnPlace::kServicePage, "",
     "事業所の連絡先 電子メールアドレス"},
    {kManagerNameField, "事業所 管理者氏名", ColumnPlace::kServicePage, "", "事業所 管理者氏名"},
    {kManagerTitleField, "事業所 管理者職名", ColumnPlace::kServicePage, "", "事業所 管理者職名"},
    {kStartDateField, "事業の開始(予定)年月日", ColumnPlace::kServicePage, "", "事業の開始(予定)年月日"},
    {kDesignationDateField, "指定の年月日", ColumnPlace::kServicePage, "", "指定の年月日"},
    {kRenewalDateField, "指定の更新年月日(直近)", ColumnPlace::kServicePage, "", "指定の更新年月日(直近)"},
    {kTransportField, "事業所までの主な利用交通手段", ColumnPlace::kServicePage, "", "事業所までの主な利用交通手段"},
    {kCorporationTypeField, "法人等の種類", ColumnPlace::kCorporationLabel, "法人等の種類", ""},
    {kCorporationKanaField, "法人等の名称（ふりがな）", ColumnPlace::kCorporationLabel, "法人等の名称（ふりがな）", ""},
    {kCorporationNameField, "法人等の名称", ColumnPlace::kCorporationLabel, "法人等の名称", ""},
    {kCorporateNumberField, "法人番号", ColumnPlace::kCorporationLabel, "法人番号", ""},
    {kCorporateAddressField, "法人等の主たる事務所の所在地", ColumnPlace::kCorporationLabel,
     "法人等の主たる事務所の所在地", ""},
    {kCorporateTelephoneField, "法人等の連絡先 電話番号", ColumnPlace::kCorporationLabel, "法人等の連絡先 電話番号",
     ""},
    {kCorporateFaxField, "法人等の連絡先 FAX番号", ColumnPlace::kCorporationLabel, "法人等の連絡先 FAX番号", ""},
    {kCorporateHomepageField, "ホームページ(ＵＲＬ)", ColumnPlace::kCorporationLabel, "ホームページ(ＵＲＬ)", ""},
    {kRepresentativeNameField, "法人等代表者の氏名", ColumnPlace::kCorporationLabel, "法人等代表者の氏名", ""},
    {kRepresentativeTitleField, "法人等代表者の職名", ColumnPlace::kCorporationLabel, "法人等代表者の職名", ""},
    {kFoundationDateField, "法人等の設立年月日", ColumnPlace::kCorporationLabel, "法人等の設立年月日", ""},
    {kPageUrlField, "ページURL", ColumnPlace::kRun, "", ""},
    {kNewInfoDateField, "新着情報更新日", ColumnPlace::kRun, "", ""},
};

// The columns with which a written list names a facility to people (the
// comparison of two lists shows them).
inline constexpr int kFacilityKeyColumns[] = {kNameField, kOfficeNumberField, kAddressField};

namespace column_detail {

constexpr bool NumberedInOrder() {
  for (int field = 0; field < kFacilityFieldCount; ++field) {
    if (kFacilityColumns[field].number != field) return false;
  }
  return true;
}
static_assert(NumberedInOrder(), "the column table lists every column at its number");

constexpr std::string_view FacilityPageLabel(const FacilityColumn& column, ColumnPlace place) {
  return column.place == place ? column.label : std::string_view();
}
constexpr std::string_view ServicePageLabel(const FacilityColumn& column, ColumnPlace) { return column.serviceLabel; }

// The label table of the columns whose `labelOf` is not empty, in the
// columns' order.
template <std::string_view (*labelOf)(const FacilityColumn&, ColumnPlace), ColumnPlace place>
constexpr auto LabelsOf() {
  constexpr std::size_t count = static_cast<std::size_t>(
      std::count_if(std::begin(kFacilityColumns), std::end(kFacilityColumns),
                    [](const FacilityColumn& column) { return !labelOf(column, place).empty(); }));
  std::array<LabelField, count> labels{};
  std::size_t next = 0;
  for (const FacilityColumn& column : kFacilityColumns) {
    if (!labelOf(column, place).empty()) labels[next++] = {labelOf(column, place), column.number};
  }
  return labels;
}

}  // namespace column_detail

// The labels of each page, with the column each one fills.
inline constexpr auto kFacilityLabels =
    column_detail::LabelsOf<column_detail::FacilityPageLabel, ColumnPlace::kFacilityLabel>();
inline constexpr auto kCorporationLabels =
    column_detail::LabelsOf<column_detail::FacilityPageLabel, ColumnPlace::kCorporationLabel>();
inline constexpr auto kServiceLabels =
    column_detail::LabelsOf<column_detail::ServicePageLabel, ColumnPlace::kServicePage>();

}  // namespace kazerune
