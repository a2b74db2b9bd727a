/*
 * Turns a site check into the Japanese lines shown to the user. SiteCheckStepText joins a stage
 * name with a sentence chosen by outcome and stage. In each switch the FacilityPages case breaks
 * out to the return after it, so every enum value is covered and the last return serves that
 * stage.
 */
#include "crawl/site_check_text.h"

#include <algorithm>

#include "net/site_config.h"

namespace kazerune {

namespace {

// An empty value prints a placeholder instead of empty quotes.
std::string Quoted(const std::string& value) { return value.empty() ? "(なし)" : "「" + value + "」"; }

// Fields 0 to 31, the values that the pages give, that hold text.
int FieldsFilled(const FacilityFields& fields) {
  // Counts from the first field up to, but not including, kPageUrlField, so the URL is left out
  // and the count matches the denominator that Understood prints.
  return static_cast<int>(std::count_if(fields.begin(), fields.begin() + kPageUrlField,
                                        [](const std::string& value) { return !value.empty(); }));
}

std::string StepName(const SiteCheckStep& step, const std::string& townCode) {
  switch (step.stage) {
    case SiteCheckStage::EntryPage:
      return "1. 検索の入口ページ: ";
    case SiteCheckStage::Search:
      return "2. 市区町村コード " + townCode + " の検索: ";
    case SiteCheckStage::FacilityPages:
      break;
  }
  // The third step names its page by the URL held in the fields at kPageUrlField.
  return "3. 最初の施設の詳細ページ (" + step.fields[kPageUrlField] + "): ";
}

std::string Understood(const SiteCheckStep& step) {
  switch (step.stage) {
    case SiteCheckStage::EntryPage:
      return "受信し、検索に使うトークンを読み取りました。";
    case SiteCheckStage::Search:
      return "受信し、施設 " + std::to_string(step.facilitiesListed) + " 件のリンクを読み取りました。";
    case SiteCheckStage::FacilityPages:
      break;
  }
  return "受信し、事業所名" + Quoted(step.fields[kNameField]) + "、事業所番号" +
         Quoted(step.fields[kOfficeNumberField]) + "を読み取りました (値のあった項目 " +
         std::to_string(FieldsFilled(step.fields)) + "/" + std::to_string(kPageUrlField) + ")。";
}

std::string NotUnderstood(const SiteCheckStep& step) {
  switch (step.stage) {
    case SiteCheckStage::EntryPage:
      return "受信しましたが、検索に使うトークンが見つかりませんでした。";
    case SiteCheckStage::Search:
      return "受信しましたが、施設のリンクが見つかりませんでした。";
    case SiteCheckStage::FacilityPages:
      break;
  }
  return "受信しましたが、事業所名も事業所番号も見つかりませんでした。";
}

}  // namespace

std::string SiteCheckOpening(const SiteConfig& config) {
  return "公表サイト " + config.HttpsUrl("/") + " のページを読み取れるか確かめます。";
}

std::string SiteCheckStepText(const SiteCheckStep& step, const std::string& townCode) {
  switch (step.outcome) {
    case SiteCheckOutcome::Understood:
      return StepName(step, townCode) + Understood(step);
    case SiteCheckOutcome::NotUnderstood:
      return StepName(step, townCode) + NotUnderstood(step);
    case SiteCheckOutcome::NotReached:
      break;
  }
  // NotReached gets the same ending for every stage.
  return StepName(step, townCode) + "応答がありませんでした。";
}

std::string SiteCheckVerdict(SiteCheckOutcome outcome) {
  switch (outcome) {
    case SiteCheckOutcome::Understood:
      return "結果: 公表サイトのページを読み取れます。";
    case SiteCheckOutcome::NotReached:
      return "結果: 公表サイトに接続できませんでした。";
    case SiteCheckOutcome::NotUnderstood:
      break;
  }
  // NotUnderstood reaches this verdict, the only one that suggests the page format changed.
  return "結果: 公表サイトのページを読み取れません。ページの形式が変わった可能性があります。"
         "プログラムの更新が必要かもしれません。";
}

}  // namespace kazerune
