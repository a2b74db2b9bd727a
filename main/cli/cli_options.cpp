/*
 * Turns kazerune-cli's arguments into CliOptions, or into a CliExit that holds the text to print
 * and the exit code, using the CLI11 parser with Japanese labels and help. ParseCliOptions
 * registers every option, parses, and maps help and version to exit 0 and any parse error to exit
 * 2. It then counts the options that ask for something other than a crawl, checks how they combine
 * with CheckCombination and then CheckTown, and sets the Action. When no such option was given,
 * the Action stays Run.
 */
#include "main/cli/cli_options.h"

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "areas/prefectures.h"
#include "net/policy.h"

namespace kazerune {

namespace {

constexpr const char* kDescription =
    "障害福祉サービスの事業所情報を公表サイトから取得し、Shift-JIS の CSV ファイルに保存します。\n"
    "取得した CSV の更新 (--merge)、Excel ブックへの変換 (--xlsx)、二つの CSV の比較 (--changes) もします。";

constexpr const char* kFooter =
    "一日がかりの取得を始める前に --check-site を実行し、公表サイトのページを読み取れるか確かめてください。\n"
    "終了コード: 0 行を書いた, 1 該当する施設なし, 2 引数の誤り, 3 公表サイトに接続できない, 4 キャンセル,\n"
    "            5 その他のエラー, 6 公表サイトのページを読み取れない (プログラムの更新が必要かもしれません),\n"
    "            7 取得できなかった事業所がある (--resume でその事業所だけを取得し直せます),\n"
    "            8 置き換えるファイルが Excel などの他のプログラムで開かれたままだった (閉じてからもう一度)\n"
    "失敗したリクエストは最後の要約に原因ごとの数を示し、最後の失敗の原因 (名前解決、接続拒否、証明書、\n"
    "タイムアウト、サーバーエラーなど) とホストを表示します。";

// One number of --prefectures; a text that is not one is the parser's
// mistake.
int PrefectureNumber(const std::string& text) {
  int number = 0;
  // from_chars must consume the whole text: "13a" stops early and "" converts nothing, so both
  // throw. Only the form of the number is checked here.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    // A ConversionError thrown from the option's callback leaves app.parse as a ParseError, which
    // becomes exit code 2 with the conversion sentence.
    throw CLI::ConversionError(text, "--prefectures");
  }
  return number;
}

// The prefectures of --prefectures, in the order given: numbers, ranges
// ("1-47") and "all", every prefecture.
std::vector<int> ReadPrefectures(const std::vector<std::string>& items) {
  std::vector<int> numbers;
  for (const std::string& item : items) {
    // The search starts at index 1, so a leading minus is not taken as a range dash. For "1-47",
    // dash is 1, first is 1 and last is 47.
    const std::size_t dash = item.find('-', 1);
    const int first = item == "all" ? 1 : PrefectureNumber(item.substr(0, dash));
    // Without a dash, the item is a single number, so "13" gives first = last = 13. "1-" fails,
    // because its empty upper bound does not convert.
    const int last = item == "all"               ? kPrefectureCount
                     : dash == std::string::npos ? first
                                                 : PrefectureNumber(item.substr(dash + 1));
    // A reversed range such as "5-3" is refused. Duplicates such as "1,1-2" are kept, giving 1, 1,
    // 2.
    if (last < first) throw CLI::ConversionError(item, "--prefectures");
    for (int number = first; number <= last; ++number) numbers.push_back(number);
  }
  return numbers;
}

// A message when --town does not fit; empty when it fits.
std::string CheckTown(const CliOptions& options, bool checkSite, bool townGiven) {
  // --town is allowed only together with --check-site.
  if (townGiven && !checkSite) return "--town は --check-site と一緒に指定してください。";
  // The default "13101" passes, so this check matters only when --town was given. "1310" and
  // "13a01" are both refused.
  const bool fiveDigits = options.town.size() == 5 && options.town.find_first_not_of("0123456789") == std::string::npos;
  if (!fiveDigits) return "--town には市区町村コードを5桁の数字で指定してください (例: 13101)。";
  return {};
}

constexpr const char* kResumeNote =
    "中断した取得 (Ctrl+C、公表サイトに接続できない、書き込みの失敗、強制終了や停電) は\n"
    "FILE.resume に記録されます。同じコマンドに --resume を付けると、終わった市区町村\n"
    "(新着情報では都道府県) の続きから取得し、中断しなかった場合と同じファイルになります。\n"
    "記録のあるファイルへの通常の実行は断られます (--restart で最初から)。";

// The notes that name policy values.
std::string OutageAndContinueNote() {
  // The note is assembled at run time, because it quotes the policy constants in the help footer.
  return "公表サイトが応答しなくなっても、待ちながら再試行を続けます (既定 " +
         std::to_string(policy::kDefaultOutageMinutes) +
         " 分まで。--max-outage、db/zrk.ini の [Site] の OutageMinutes=)。\n"
         "定期実行には --continue を: 同じ条件の記録があれば再開し、なければ最初から取得します\n"
         "(取得を始めてから、新着情報の途中の記録は " +
         std::to_string(policy::kNewInfoJournalMaxAge.count()) +
         " 時間まで、取得できなかった事業所だけが残った記録は " + std::to_string(policy::kHolesJournalMaxAge.count()) +
         " 時間まで。\n最初から取得し直すときは、前回取得できなかった事業所の一覧を\n"
         "NAME.holes.txt (FILE が NAME.csv のとき) に残します)。";
}

// The options of --update that do not fit, as a message; empty when they fit.
std::string CheckUpdate(const CliOptions& options) {
  if (options.update.empty()) {
    // Without --update, --full and --keep are refused.
    return options.full || options.keep ? "--full と --keep は --update と一緒に指定してください。" : "";
  }
  if (!options.out.empty()) return "--update では --out は使えません (一覧のファイルを --update に指定してください)。";
  // The update's own run sets --continue and its output file itself, so these options are refused
  // with --update.
  if (options.resume || options.restart || options.carryOn) {
    return "--update では --resume, --restart, --continue は使えません (中断した取得は次の --update が続けます)。";
  }
  // The update chooses between new information and a full fetch itself, so --new-info is refused.
  if (options.newInfo)
    return "--update では --new-info は使えません (新着情報での更新が既定で、--full で全件を取得します)。";
  // --keep must lie between 0 and kMaxKeptCopies inclusive.
  if (options.keep && (*options.keep < 0 || *options.keep > policy::kMaxKeptCopies)) {
    return "--keep には 0〜" + std::to_string(policy::kMaxKeptCopies) + " を指定してください。";
  }
  return {};
}

// Options that do not fit together, as a message; empty when they fit.
// `actions` counts the options that ask for something else than a run.
std::string CheckCombination(const CliOptions& options, int actions) {
  // This check comes first, so two actions are reported even if each is otherwise valid.
  if (actions > 1) {
    return "--list-areas, --list-services, --refresh-areas, --merge, --xlsx, --changes, --check-site, --update "
           "は一つだけ指定してください。";
  }
  // CheckUpdate runs for every command, so --full or --keep without --update is refused whatever
  // else was asked.
  if (const std::string problem = CheckUpdate(options); !problem.empty()) return problem;
  // With --update, the selection options are not checked here; the update compares them with the
  // selection remembered beside the master.
  if (!options.update.empty()) return {};
  // --xlsx may leave out --out, but --merge and --changes may not.
  if (!options.merge.empty() && options.out.empty()) return "--merge には --out で出力ファイルを指定してください。";
  if (!options.changes.empty() && options.out.empty()) {
    return "--changes には --out で出力ファイルを指定してください。";
  }
  const bool resumeOrRestart = options.resume || options.restart || options.carryOn;
  // Every single action other than a crawl returns here. Only a crawl, with no action given, goes
  // on to the checks below.
  if (actions == 1) return resumeOrRestart ? "--resume, --restart, --continue は取得の時だけ指定できます。" : "";
  if (options.out.empty()) return "--out で出力ファイルを指定してください。";
  // The bools add up as integers, so any two of the three are refused.
  if (options.resume + options.restart + options.carryOn > 1) {
    return "--resume, --restart, --continue は一つだけ指定してください。";
  }
  const bool all = !options.prefectures.empty();
  const bool one = options.prefecture != 0;
  // With --resume the selection may be left out: the journal holds it.
  if ((all && one) || (!all && !one && !options.resume)) {
    return "--prefectures か --prefecture (と --cities) のどちらか一方を指定してください。";
  }
  if (one && options.cities.empty()) return "--prefecture には --cities で市区町村を指定してください。";
  // --cities without --prefecture would be ignored, so it is refused.
  if (!one && !options.cities.empty()) return "--cities は --prefecture と一緒に指定してください。";
  if (one && options.newInfo)
    return "--new-info は --prefecture と一緒には使えません (--prefectures を指定してください)。";
  if (options.newInfo && !options.services.empty()) return "--new-info では --services は使えません。";
  return {};
}

// The option parser's mistake in Japanese; its own English text follows as detail.
std::string ParseErrorText(const CLI::ParseError& error) {
  const char* sentence = "指定を読み取れません。";
  // The first matching type picks the sentence. An error of any other type, such as a missing
  // required option, gets the generic sentence.
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    sentence = "知らない指定か、余分な値があります。";
  } else if (dynamic_cast<const CLI::ConversionError*>(&error) || dynamic_cast<const CLI::ValidationError*>(&error)) {
    sentence = "指定の値を読み取れません (数を指定するところに数でないものがあるなど)。";
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    sentence = "指定に続く値の数が違います (値の書き忘れや多すぎる値など)。";
  }
  return std::string("引数が正しくありません: ") + sentence + "\n詳細: " + error.what() +
         "\n--help で使い方を表示します。";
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
  // option_defaults applies to options added after it, so it must stay before the add_option calls
  // to put every option into one group.
  app.option_defaults()->group("オプション");
  app.set_help_flag("-h,--help", "この説明を表示して終了します");
  // KAZERUNE_VERSION must expand to a string literal, because it is joined to the text around it
  // at compile time.
  app.set_version_flag("--version", "kazerune-cli " KAZERUNE_VERSION, "バージョンを表示して終了します");
  app.footer(std::string(kFooter) + "\n" + kResumeNote + "\n" + OutageAndContinueNote());

  app.add_option("--out", options.out, "出力するファイル (既にあれば置き換えます)")->type_name("FILE");
  app.add_flag("--resume", options.resume,
               "FILE の中断した取得を続きから再開する (条件は FILE.resume の記録どおり。指定するなら記録と同じに)");
  app.add_flag("--restart", options.restart, "FILE に中断した取得の記録があっても最初から取得し直す");
  app.add_flag("--continue", options.carryOn,
               "定期実行向け: FILE に同じ条件の中断した取得の記録があれば再開し、なければ最初から取得する");
  // The ',' delimiter splits "1,13-15" into the items "1" and "13-15" before ReadPrefectures
  // expands them.
  app.add_option_function<std::vector<std::string>>(
         "--prefectures",
         [&options](const std::vector<std::string>& items) { options.prefectures = ReadPrefectures(items); },
         "都道府県の番号 (1〜47) をカンマ区切りで (例: 1,13)。範囲 (例: 1-47) も、全国は all でも")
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
  app.add_option("--ca-file", options.caFile,
                 "システムの証明書に加えて信頼する証明書 (db/zrk.ini の [Site] の CaFile に代わる)")
      ->type_name("PEM");
  app.add_option("--pause-ms", options.pauseMs, "各リクエストの後の待ち時間 (ミリ秒)")->type_name("N");
  app.add_option("--max-outage", options.maxOutage,
                 "公表サイトが応答しない間、待ちながら再試行を続ける時間 (分、0〜" +
                     std::to_string(policy::kMaxOutageMinutes) + "。既定 " +
                     std::to_string(policy::kDefaultOutageMinutes) + "。0 は待たない)")
      ->type_name("MINUTES");
  app.add_option("--db", options.dbDir, "zrk_data.db のあるフォルダ (既定: 実行ファイルの隣の db)")->type_name("DIR");
  std::vector<int> listAreas;
  // expected(0, 1) lets --list-areas appear alone or with one number; with no number, listAreasOf
  // becomes 0.
  auto* listAreasOption = app.add_option("--list-areas", listAreas, "47都道府県、または都道府県 N の市区町村を表示")
                              ->expected(0, 1)
                              ->type_name("[N]");
  bool listServices = false;
  app.add_flag("--list-services", listServices, "29種類のサービスの番号・コード・名前を表示");
  bool refreshAreas = false;
  app.add_flag("--refresh-areas", refreshAreas, "市区町村データ (zrk_data.db の T01_CITY) を公表サイトから作り直す");
  auto* mergeOption = app.add_option("--merge", options.merge,
                                     "全件の CSV (BASE) を新着情報の CSV (NEW) で更新して --out に書く")
                          ->type_size(2)  // one pair of files ("x 2" would follow the names in the help)
                          ->expected(1)
                          ->type_name("BASE NEW");
  auto* xlsxOption =
      app.add_option("--xlsx", options.xlsx, "CSV を Excel ブックに変換する (--out を省くと同じ名前の .xlsx)")
          ->type_name("FILE");
  auto* changesOption =
      app.add_option(
             "--changes", options.changes,
             "二つの CSV (OLD と NEW) を比べ、新規・廃止・変更の事業所を --out に書く (.xlsx なら Excel ブック)")
          ->type_size(2)
          ->expected(1)
          ->type_name("OLD NEW");
  auto* updateOption =
      app.add_option(
             "--update", options.update,
             "一覧 (MASTER) を最新にする: 新着情報を取得して反映し、変更を日付付きのファイルに書き、前の一覧を履歴に"
             "残す (最初の一回は取得の条件も指定)")
          ->type_name("MASTER");
  app.add_flag("--full", options.full, "--update で全件を取得して一覧と置き換える (廃止された事業所もわかる)");
  app.add_option("--keep", options.keep,
                 "--update で履歴に残す前の一覧の数 (既定 " + std::to_string(policy::kDefaultKeptCopies) + ")")
      ->type_name("N");
  bool checkSite = false;
  app.add_flag(
      "--check-site", checkSite,
      "公表サイトのページを読み取れるか確かめる (入口ページ・町の検索・施設1件を取得し、読み取れた内容を表示)");
  auto* townOption =
      app.add_option("--town", options.town, "--check-site で検索する市区町村のコード (既定: 13101 千代田区)")
          ->type_name("CODE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return CliExit{app.help(), 0};
  } catch (const CLI::CallForVersion& version) {
    return CliExit{std::string(version.what()) + "\n", 0};
  } catch (const CLI::ParseError& error) {
    return CliExit{ParseErrorText(error), 2};
  }
  // count() is used rather than the bound value, so that --list-areas given without a number still
  // counts as asked for.
  const bool listingAreas = listAreasOption->count() > 0;
  const bool merging = mergeOption->count() > 0;
  const bool converting = xlsxOption->count() > 0;
  const bool comparing = changesOption->count() > 0;
  const bool updating = updateOption->count() > 0;
  // Each given action adds 1, and CheckCombination refuses any total above 1.
  const int actions =
      listingAreas + listServices + refreshAreas + merging + converting + comparing + checkSite + updating;
  std::string problem = CheckCombination(options, actions);
  // The town is checked only when the combination is already valid, so at most one problem is
  // reported.
  if (problem.empty()) problem = CheckTown(options, checkSite, townOption->count() > 0);
  if (!problem.empty()) return CliExit{problem, 2};
  // After the checks, at most one action flag is set, so at most one branch applies; with none,
  // the Action stays Run.
  if (listingAreas) {
    options.action = CliOptions::Action::ListAreas;
    options.listAreasOf = listAreas.empty() ? 0 : listAreas.front();
  } else if (listServices) {
    options.action = CliOptions::Action::ListServices;
  } else if (refreshAreas) {
    options.action = CliOptions::Action::RefreshAreas;
  } else if (merging) {
    options.action = CliOptions::Action::Merge;
  } else if (converting) {
    options.action = CliOptions::Action::Workbook;
  } else if (comparing) {
    options.action = CliOptions::Action::Changes;
  } else if (checkSite) {
    options.action = CliOptions::Action::CheckSite;
  } else if (updating) {
    options.action = CliOptions::Action::Update;
  }
  return options;
}

}  // namespace kazerune
