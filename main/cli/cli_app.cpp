/*
 * Runs the action of the command line and turns its outcome or exception into an exit code. RunCli
 * sends the service list and the list commands off before any database is opened. For the other
 * actions it checks that the data folder can take files, except for the area listing. A crawl goes
 * in a fixed order. It reads the settings, locks --out, and builds the HTTP client and the
 * scratch-file site. It then chooses between resuming and starting over and checks that the run
 * can start, and only then removes the earlier file. Last, it runs a Worker with a CliHost, waits
 * for it and prints the summary.
 */
#include "main/cli/cli_app.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "areas/area_database.h"
#include "areas/area_list.h"
#include "areas/city_refresh.h"
#include "areas/prefectures.h"
#include "areas/town_facility_counts.h"
#include "crawl/resume.h"
#include "crawl/run_plan.h"
#include "crawl/run_start_check.h"
#include "crawl/services.h"
#include "crawl/start_over.h"
#include "crawl/worker.h"
#include "main/cli/cli_host.h"
#include "main/cli/list_commands.h"
#include "main/cli/cli_resume.h"
#include "main/cli/cli_update.h"
#include "main/cli/refresh_progress.h"
#include "main/cli/site_check_printout.h"
#include "net/file_trouble.h"
#include "net/http_client.h"
#include "net/output_lock.h"
#include "net/program_files.h"
#include "net/program_folder.h"
#include "net/request_failure.h"
#include "net/scratch_file_site.h"
#include "net/site_settings.h"
#include "parse/file_path.h"
#include "parse/formula_value.h"

namespace kazerune {

namespace {

// A mistake in what the user asked for: exit code 2, nothing written.
class BadArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// --db-dir is given in UTF-8; without it the data folder beside the program is used.
std::filesystem::path DbFolder(const CliOptions& options, const std::filesystem::path& programFolder) {
  return options.dbDir ? PathFromUtf8(*options.dbDir) : programFolder / kDataFolderName;
}

// The site settings of the settings file, overridden by the options; a
// setting of the file that is refused is a mistake of the user's too.
SiteConfig SiteSettings(const CliOptions& options, const std::filesystem::path& programFolder) {
  SiteConfig config;
  try {
    // The settings file is always read from the program's data folder, even when --db-dir points
    // elsewhere.
    config = ReadSiteSettings(programFolder / kDataFolderName / kSettingsFileName);
  } catch (const BadSiteSetting& error) {
    // Re-thrown as BadArguments so that a bad setting exits with code 2, like a bad option.
    throw BadArguments(error.what());
  }
  // Each option given on the command line overrides the file's value.
  if (options.site) config.host = *options.site;
  if (options.httpSite) config.httpHost = *options.httpSite;
  if (options.caFile) config.caFile = PathFromUtf8(*options.caFile);
  if (options.pauseMs) {
    // Zero is allowed; only a negative pause is refused.
    if (*options.pauseMs < 0) throw BadArguments("--pause-ms は 0 以上で指定してください。");
    config.pauseMs = *options.pauseMs;
  }
  if (options.maxOutage) {
    const std::optional<int> minutes = OutageMinutesOf(*options.maxOutage);
    // OutageMinutesOf gives nothing for a value it does not accept; the message names the range
    // from 0 to policy::kMaxOutageMinutes.
    if (!minutes) {
      throw BadArguments("--max-outage には 0〜" + std::to_string(policy::kMaxOutageMinutes) +
                         " の整数 (分) を指定してください: " + *options.maxOutage);
    }
    config.outageMinutes = *minutes;
  }
  return config;
}

std::vector<bool> CheckedServices(const std::vector<std::string>& codes) {
  // With no codes every service is checked; otherwise all start unchecked and each named code is
  // set, so a repeated code does no harm.
  std::vector<bool> checked(kServiceCount, codes.empty());
  for (const std::string& code : codes) {
    const auto found = std::find_if(ServiceCodes.begin(), ServiceCodes.end(),
                                    [&code](const Service& service) { return service.code == code; });
    if (found == ServiceCodes.end()) throw BadArguments("サービスのコードがありません: " + code);
    // A code's position in ServiceCodes is its index in the result.
    checked[found - ServiceCodes.begin()] = true;
  }
  return checked;
}

void CheckPrefecture(int number) {
  // Example: 0 or 48 throws, 13 passes.
  if (number < 1 || number > kPrefectureCount) {
    throw BadArguments("都道府県の番号は 1〜47 です: " + std::to_string(number));
  }
}

std::vector<AreaItem> CheckedAreas(const CliOptions& options, AreaDatabase& database) {
  std::vector<AreaItem> areas;
  if (options.prefecture == 0) {
    // In prefecture mode (0) the list is the prefectures in order, so number N is areas[N - 1];
    // for example, 13 marks areas[12].
    for (std::string_view name : PrefectureNames()) areas.push_back({std::string(name), false});
    for (int number : options.prefectures) {
      CheckPrefecture(number);
      areas[number - 1].checked = true;
    }
    return areas;
  }
  CheckPrefecture(options.prefecture);
  // Otherwise the list holds the prefecture's municipalities from the database, and each --city
  // must equal one entry's text exactly; only the first entry that matches is marked.
  for (const std::string& name : LoadAreaList(database, options.prefecture)) areas.push_back({name, false});
  for (const std::string& city : options.cities) {
    const auto found =
        std::find_if(areas.begin(), areas.end(), [&city](const AreaItem& item) { return item.text == city; });
    if (found == areas.end()) {
      throw BadArguments("都道府県 " + std::to_string(options.prefecture) + " に市区町村がありません: " + city);
    }
    found->checked = true;
  }
  return areas;
}

RunInputs Inputs(const CliOptions& options, AreaDatabase& database) {
  RunInputs inputs;
  inputs.outputPath = options.OutFile();
  inputs.newInfo = options.newInfo;
  inputs.servicesChecked = CheckedServices(options.services);
  // The area mode is the prefecture number, or 0 when the areas are prefectures.
  inputs.areaMode = options.prefecture;
  inputs.areas = CheckedAreas(options, database);
  return inputs;
}

int ListAreas(const CliOptions& options, AreaDatabase& database, std::ostream& out) {
  if (options.listAreasOf != 0) CheckPrefecture(options.listAreasOf);
  const std::vector<std::string> names = LoadAreaList(database, options.listAreasOf);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The prefecture list shows each number, which --prefecture takes; a prefecture's
    // municipalities are shown by name alone.
    if (options.listAreasOf == 0) out << i + 1 << "\t";
    out << names[i] << "\n";
  }
  // Listing counts as success.
  return kExitRowsWritten;
}

int ListServices(std::ostream& out) {
  for (int index = 0; index < kServiceCount; ++index) {
    // One line per service: its index, code and name, separated by tabs.
    out << index << "\t" << ServiceCodes[index].code << "\t" << ServiceCodes[index].name << "\n";
  }
  return kExitRowsWritten;
}

// "3 (名前解決 2, 接続拒否 1)": the failed requests and their causes.
std::string FailedRequests(const FailureTally& failures) {
  const std::string counts = failures.CountsText();
  // Without any cause text only the total is shown, such as "0".
  return std::to_string(failures.Total()) + (counts.empty() ? "" : " (" + counts + ")");
}

// The cause of the last failed request with its status and libcurl's error,
// one line each; nothing when no request failed.
std::string LastFailureLines(const FailureTally& failures) {
  return failures.Last() ? FailureReport(*failures.Last()) + "\n" : std::string();
}

// The inputs of the run: continued from the journal beside --out, or, when
// `fresh` is set, from the start (StartOver). Nothing is touched yet.
RunInputs ChooseRunInputs(const CliOptions& options, AreaDatabase& database, const CliEnvironment& environment,
                          bool& fresh) {
  RunInputs selection = Inputs(options, database);
  // Fresh unless --resume is given or --continue finds a journal to continue. For example,
  // --continue without a usable journal gives a fresh run, and so do no options at all.
  fresh = !options.resume && !(options.carryOn && JournalToContinue(options, selection, environment.clock));
  if (!fresh) {
    auto resumed = InputsToResume(options, selection);
    // InputsToResume gives either the inputs of the run to continue or the reason it cannot be
    // continued.
    if (const auto* refusal = std::get_if<std::string>(&resumed)) throw BadArguments(*refusal);
    return std::get<RunInputs>(std::move(resumed));
  }
  // A refusal to start over binds only without --continue; with it the start over goes ahead, and
  // StartOver sets the last run aside first.
  if (const std::string refusal = RefusalToStartOver(options); !refusal.empty() && !options.carryOn) {
    throw BadArguments(refusal);
  }
  return selection;
}

// What must hold before anything of the earlier list is touched (the lock
// on it is held already): RunStartRefusal. Returns the counts of the last
// run, which the estimate of the time left starts from.
std::map<std::string, int> CheckRunCanStart(const RunInputs& inputs, AreaDatabase& database) {
  if (const std::string refusal = RunStartRefusal(database, inputs); !refusal.empty()) {
    // A runtime_error, not BadArguments, so this refusal exits with kExitFailure.
    throw std::runtime_error(refusal);
  }
  // The counts are taken for the checked services only.
  return LastFacilityCounts(database, ServiceParameter(inputs.servicesChecked));
}

// A run from the start: the earlier file and its journal removed; for
// --continue, what the last run leaves that a start over would lose is kept
// and said first.
void StartOver(const CliOptions& options, const CliEnvironment& environment) {
  if (options.carryOn) {
    // What SetAsideLastRun reports keeping is printed before anything is removed.
    if (const std::string kept = SetAsideLastRun(options.OutFile(), environment.clock); !kept.empty()) {
      environment.err << kept << "\n";
    }
  }
  // The journal goes before the file, and a failure to remove the file, such as its absence, is
  // ignored.
  RemoveResumeJournal(options.OutFile());
  std::error_code ignored;
  std::filesystem::remove(options.OutFile(), ignored);
}

// The end of a run that stopped early: its message, and how to continue it.
void StoppedEarly(const CliOptions& options, std::ostream& err, const std::string& message) {
  // A newline is added only when the message lacks one, so a message that ends in a newline is not
  // followed by a blank line.
  err << message << (message.ends_with('\n') ? "" : "\n");
  // The hint on continuing is printed only when ResumeHint gives one.
  if (const std::string hint = ResumeHint(options); !hint.empty()) err << hint << "\n";
}

// What the end of a run prints on standard error; returns its exit code.
int ReportRunEnd(const CliOptions& options, std::ostream& err, const Worker& worker, const FailureTally& failures) {
  const RunOutcome outcome = worker.Outcome();
  switch (outcome) {
    case RunOutcome::Failed:
      StoppedEarly(options, err, "エラー: " + worker.FailureMessage());
      break;
    case RunOutcome::Cancelled:
      StoppedEarly(options, err, "キャンセルしました。出力ファイルにはそれまでの行が残っています。");
      break;
    case RunOutcome::SiteUnreachable:
      // LastFailureLines ends in its own newline or is empty, so nothing extra is added either
      // way.
      StoppedEarly(options, err, "公表サイトに接続できませんでした。\n" + LastFailureLines(failures));
      break;
    case RunOutcome::PagesUnreadable:
      StoppedEarly(options, err,
                   "公表サイトのページを読み取れなくなったため、取得を中止しました。出力ファイルにはそれまでの行が残っ"
                   "ています。\n"
                   "ページの形式が変わった可能性があります。プログラムの更新が必要かもしれません。");
      break;
    case RunOutcome::Incomplete:
      StoppedEarly(options, err,
                   "取得できなかった事業所が " + std::to_string(worker.Holes().Left()) + " 件あります (" +
                       worker.Holes().causes + ")。" + worker.Holes().rowsNote);
      break;
    case RunOutcome::RowsWritten:
    case RunOutcome::NoFacility:
      // A run that ended normally mentions the last failed request only when any request failed.
      if (failures.Total() > 0) err << "最後に失敗したリクエスト: " << LastFailureLines(failures);
      if (outcome == RunOutcome::NoFacility) err << "該当する施設情報は見つかりませんでした。\n";
      break;
  }
  // A file held open by another program takes precedence over the outcome's code.
  return worker.FailedOnHeldFile() ? kExitFileHeldOpen : ExitCodeOf(outcome);
}

// The lock on --out, taken before anything of the file is touched.
std::unique_ptr<OutputLock> LockOutput(const CliOptions& options) {
  try {
    return std::make_unique<OutputLock>(PathFromUtf8(options.out));
  } catch (const OutputBusy& busy) {
    // A busy output becomes a mistake of the user's: exit code 2, and nothing is touched.
    throw BadArguments(busy.what());
  }
}

int Crawl(const CliOptions& options, const CliEnvironment& environment, AreaDatabase& database) {
  const SiteConfig config = SiteSettings(options, environment.programFolder);
  // The lock comes before anything else so that no other run can touch --out while the inputs are
  // chosen.
  std::unique_ptr<OutputLock> outputLock = LockOutput(options);
  HttpClient client(config);
  // Before the earlier file goes: a data folder without room for the
  // scratch file stops the run with the file untouched.
  ScratchFileSite site(client, DbFolder(options, environment.programFolder), environment.clock);
  bool fresh = false;
  // The inputs are chosen and checked before StartOver, so any refusal leaves the earlier file and
  // journal as they were.
  RunInputs inputs = ChooseRunInputs(options, database, environment, fresh);
  inputs.lastFacilityCounts = CheckRunCanStart(inputs, database);
  // The earlier file is removed only after every check has passed.
  if (fresh) StartOver(options, environment);

  RunFlags flags;
  CliHost host(database, flags, environment.err, environment.clock, environment.terminal);
  // The lock moves into the worker's environment, which owns it from here on.
  Worker worker(host, flags, inputs,
                RunEnvironment{.site = site,
                               .config = config,
                               .clock = &environment.clock,
                               .outputLock = std::move(outputLock),
                               .putAsideInPlace = environment.putAsideInPlace});
  worker.Start();
  // The watcher gets the running worker and then nullptr once it has ended, so it is never left
  // holding a finished worker.
  environment.watcher(&worker);
  // The host's end comes first, then the worker's thread is joined.
  host.WaitForEnd();
  worker.Wait();
  environment.watcher(nullptr);

  std::ostream& err = environment.err;
  // The summary line is printed whatever the outcome, before the outcome's own message.
  err << "市区町村: " << host.TownsSearched() << "  行: " << flags.rowCount
      << "  失敗したリクエスト: " << FailedRequests(site.Failures())
      << "  経過: " << FormatDuration(host.ElapsedSeconds()) << "  取得し直した事業所: " << worker.Holes().filled
      << "  取得できなかった事業所: " << worker.Holes().Left() << "\n";
  // When flags.formulaValues counted any values, the note from FormulaValuesText is followed by
  // the hint that --xlsx makes a workbook.
  if (flags.formulaValues > 0) err << FormulaValuesText(flags.formulaValues) << "Excel ブックは --xlsx で作れます。\n";
  return ReportRunEnd(options, err, worker, site.Failures());
}

int RefreshAreas(const CliOptions& options, const CliEnvironment& environment, AreaDatabase& database) {
  const SiteConfig config = SiteSettings(options, environment.programFolder);
  HttpClient client(config);
  ScratchFileSite site(client, DbFolder(options, environment.programFolder), environment.clock);
  RefreshProgress progress(environment.err);
  const CityRefreshResult result = RefreshCityTable(database, site, config, progress);
  if (!result.Succeeded()) {
    environment.err << CityRefreshFailureText(result) << "\n";
    if (result.failure) environment.err << FailureDetails(*result.failure) << "\n";
    // An unreachable site has its own code; any other failure gives kExitFailure.
    return result.outcome == CityRefreshOutcome::SiteUnreachable ? kExitSiteUnreachable : kExitFailure;
  }
  environment.out << "市区町村 " << result.townsStored << " 件を保存しました。\n";
  return kExitRowsWritten;
}

int CheckSite(const CliOptions& options, const CliEnvironment& environment) {
  const SiteConfig config = SiteSettings(options, environment.programFolder);
  HttpClient client(config);
  ScratchFileSite site(client, DbFolder(options, environment.programFolder), environment.clock);
  // The exit code is the one PrintSiteCheck returns.
  return PrintSiteCheck(site, config, options.town, environment.out);
}

}  // namespace

int ExitCodeOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::RowsWritten:
      return kExitRowsWritten;
    case RunOutcome::NoFacility:
      return kExitNoFacility;
    case RunOutcome::Cancelled:
      return kExitCancelled;
    case RunOutcome::Failed:
      return kExitFailure;
    case RunOutcome::SiteUnreachable:
      return kExitSiteUnreachable;
    case RunOutcome::PagesUnreadable:
      return kExitPagesUnreadable;
    case RunOutcome::Incomplete:
      return kExitIncomplete;
  }
  // Reached only for a value outside the listed outcomes.
  return kExitFailure;
}

// The folder where the action writes its scratch file (and the refresh its
// database) must take files: said at start, not in the middle of a run.
void RequireWritableFolder(const std::filesystem::path& folder) {
  // An empty message means the folder can take files.
  if (const std::string unwritable = UnwritableFolderMessage(folder); !unwritable.empty()) {
    throw std::runtime_error(unwritable);
  }
}

int RunCli(const CliOptions& options, const CliEnvironment& environment) {
  try {
    // The service list and the list commands need no database or data folder.
    if (options.action == CliOptions::Action::ListServices) return ListServices(environment.out);
    if (options.action == CliOptions::Action::Merge || options.action == CliOptions::Action::Workbook ||
        options.action == CliOptions::Action::Changes) {
      return RunListCommand(options, environment);
    }
    const std::filesystem::path dbFolder = DbFolder(options, environment.programFolder);
    if (options.action == CliOptions::Action::CheckSite) {
      // The site check writes only its scratch file and opens no area database.
      RequireWritableFolder(dbFolder);
      return CheckSite(options, environment);
    }
    // The area listing reads the database, so it comes before the check that the folder can take
    // files.
    AreaDatabase database(dbFolder / kAreaDatabaseFileName);
    if (options.action == CliOptions::Action::ListAreas) return ListAreas(options, database, environment.out);
    RequireWritableFolder(dbFolder);
    if (options.action == CliOptions::Action::RefreshAreas) return RefreshAreas(options, environment, database);
    if (options.action == CliOptions::Action::Update) {
      // RunUpdate calls back into Crawl with the options it chooses, with the same environment and
      // database.
      return RunUpdate(options, environment, [&](const CliOptions& run) { return Crawl(run, environment, database); });
    }
    return Crawl(options, environment, database);
  } catch (const BadArguments& error) {
    environment.err << error.what() << "\n";
    return kExitBadArguments;
  } catch (const NamedFileFailure& failure) {
    environment.err << "エラー: " << failure.what() << "\n";
    return failure.Trouble() == FileTrouble::HeldOpen ? kExitFileHeldOpen : kExitFailure;
  } catch (const std::exception& error) {
    environment.err << "エラー: " << error.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace kazerune
