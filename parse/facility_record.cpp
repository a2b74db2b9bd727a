#include "parse/facility_record.h"

namespace kazerune {

namespace {

constexpr std::string_view kColumnNames[kFacilityFieldCount] = {
    "事業所名",
    "事業所名(ふりがな)",
    "サービスの種類",
    "施設特徴",
    "郵便番号",
    "住所",
    "定休日",
    "電話番号",
    "FAX番号",
    "サービスを提供する地域",
    "ホームページ",
    "自治体名",
    "事業所番号",
    "主たる・従たる事業所",
    "事業所の連絡先 電子メールアドレス",
    "事業所 管理者氏名",
    "事業所 管理者職名",
    "事業の開始(予定)年月日",
    "指定の年月日",
    "指定の更新年月日(直近)",
    "事業所までの主な利用交通手段",
    "法人等の種類",
    "法人等の名称（ふりがな）",
    "法人等の名称",
    "法人番号",
    "法人等の主たる事務所の所在地",
    "法人等の連絡先 電話番号",
    "法人等の連絡先 FAX番号",
    "ホームページ(ＵＲＬ)",
    "法人等代表者の氏名",
    "法人等代表者の職名",
    "法人等の設立年月日",
    "ページURL",
    "新着情報更新日",
};

// Appends the value between double quotes, a double quote inside it doubled.
void AppendQuoted(std::string& line, std::string_view value) {
  line.push_back('"');
  for (char c : value) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

}  // namespace

std::string_view ColumnName(int field) { return kColumnNames[field]; }

std::string CsvHeader(bool newInfo) {
  std::string header;
  const int columns = newInfo ? kCsvColumnsNewInfo : kCsvColumns;
  for (int field = 0; field < columns; ++field) {
    if (field > 0) header.push_back(',');
    AppendQuoted(header, kColumnNames[field]);
  }
  return header;
}

std::string FacilityRowText(const FacilityFields& fields, int valueCount) {
  std::string row;
  for (int field = 0; field < valueCount; ++field) {
    if (field > 0) row.push_back(',');
    AppendQuoted(row, fields[field]);
  }
  return row;
}

}  // namespace kazerune
