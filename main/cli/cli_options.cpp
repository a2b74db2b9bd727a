#include "main/cli/cli_options.h"

#include <CLI/CLI.hpp>

namespace kazerune {

namespace {

constexpr const char* kDescription =
    "障害福祉サービスの事業所情報を公表サイトから取得し、Shift-JIS の CSV ファイルに保存します。";

constexpr const char* kResumeNote =
    "中断した取得 (Ctrl+C、公表サイトに接続できない、書き込みの失敗、強制終了や停電) は\n"
    "FILE.resume に記録されます。同じコマンドに --resume を付けると、終わった市区町村\n"
    "(新着情報では都道府県) の続きから取得し、中断しなかった場合と同じファイルになります。\n"
    "記録のあるファイルへの通常の実行は断られます (--restart で最初から)。";

// Options that do not fit together, as a message; empty when they fit.
std::string CheckCombination(const CliOptions& options, bool listAreas, bool listServices, bool refreshAreas) {
  const int actions = listAreas + listServices + refreshAreas;
  if (actions > 1) return "--list-areas, --list-services, --refresh-areas は一つだけ指定してください。";
  const bool resumeOrRestart = options.resume || options.restart;
  if (actions == 1) return resumeOrRestart ? "--resume と --restart は取得の時だけ指定できます。" : "";
  if (options.out.empty()) return "--out で出力ファイルを指定してください。";
  if (options.resume && options.restart) return "--resume と --restart は一緒には指定できません。";
  const bool all = !options.prefectures.empty();
  const bool one = options.prefecture != 0;
  // With --resume the selection may be left out: the journal holds it.
  if ((all && one) || (!all && !one && !options.resume)) {
    return "--prefectures か --prefecture (と --cities) のどちらか一方を指定してください。";
  }
  if (one && options.cities.empty()) return "--prefecture には --cities で市区町村を指定してください。";
  if (!one && !options.cities.empty()) return "--cities は --prefecture と一緒に指定してください。";
  if (one && options.newInfo) return "--new-info は --prefecture と一緒には使えません (--prefectures を指定してください)。";
  if (options.newInfo && !options.services.empty()) return "--new-info では --services は使えません。";
  return {};
}

}  // namespace

std::variant<CliOptions, CliExit> ParseCliOptions(int argc, const char* const* argv) {
  CliOptions options;
  CLI::App app{kDescription, "kazerune-cli"};
  app.get_formatter()->label("Usage", "使い方");
  app.get_formatter()->label("OPTIONS", "オプション");
  app.get_formatter()->label("Options", "オプション");
  app.get_formatter()->label("REQUIRED", "必須");
  app.get_formatter()->column_width(34);
  app.option_defaults()->group("オプション");
  app.set_help_flag("-h,--help", "この説明を表示して終了します");

  app.footer(kResumeNote);
  app.add_option("--out", options.out, "出力する CSV ファイル (既にあれば置き換えます)")->type_name("FILE");
  app.add_flag("--resume", options.resume,
               "FILE の中断した取得を続きから再開する (条件は FILE.resume の記録どおり。指定するなら記録と同じに)");
  app.add_flag("--restart", options.restart, "FILE に中断した取得の記録があっても最初から取得し直す");
  app.add_option("--prefectures", options.prefectures, "都道府県の番号 (1〜47) をカンマ区切りで (例: 1,13)")
      ->delimiter(',')
      ->type_name("N");
  app.add_option("--prefecture", options.prefecture, "一つの都道府県の番号 (--cities と一緒に)")->type_name("N");
  app.add_option("--cities", options.cities, "その都道府県の市区町村名をカンマ区切りで")
      ->delimiter(',')
      ->type_name("名前");
  app.add_option("--services", options.services, "サービスのコード (2桁) をカンマ区切りで。省略時は全29種類")
      ->delimiter(',')
      ->type_name("CODE");
  app.add_flag("--new-info", options.newInfo, "新着情報のみを取得する (--prefectures と一緒に)");
  app.add_option("--site", options.site, "公表サイトのホスト")->type_name("HOST[:PORT]");
  app.add_option("--http-site", options.httpSite, "市区町村一覧を取得する http のホスト")->type_name("HOST[:PORT]");
  app.add_option("--ca-file", options.caFile, "追加で信頼する証明書")->type_name("PEM");
  app.add_option("--pause-ms", options.pauseMs, "各リクエストの後の待ち時間 (ミリ秒)")->type_name("N");
  app.add_option("--db", options.dbDir, "zrk_data.db のあるフォルダ (既定: 実行ファイルの隣の db)")->type_name("DIR");
  std::vector<int> listAreas;
  auto* listAreasOption = app.add_option("--list-areas", listAreas, "47都道府県、または都道府県 N の市区町村を表示")
                              ->expected(0, 1)
                              ->type_name("[N]");
  bool listServices = false;
  app.add_flag("--list-services", listServices, "29種類のサービスの番号・コード・名前を表示");
  bool refreshAreas = false;
  app.add_flag("--refresh-areas", refreshAreas, "市区町村データ (zrk_data.db の T01_CITY) を公表サイトから作り直す");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return CliExit{app.help(), 0};
  } catch (const CLI::ParseError& error) {
    return CliExit{std::string("引数が正しくありません: ") + error.what() + "\n--help で使い方を表示します。", 2};
  }
  const bool listingAreas = listAreasOption->count() > 0;
  if (const std::string problem = CheckCombination(options, listingAreas, listServices, refreshAreas);
      !problem.empty()) {
    return CliExit{problem, 2};
  }
  if (listingAreas) {
    options.action = CliOptions::Action::ListAreas;
    options.listAreasOf = listAreas.empty() ? 0 : listAreas.front();
  } else if (listServices) {
    options.action = CliOptions::Action::ListServices;
  } else if (refreshAreas) {
    options.action = CliOptions::Action::RefreshAreas;
  }
  return options;
}

}  // namespace kazerune
