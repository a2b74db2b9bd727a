/*
 * Decides what to do with the resume journal that a run keeps beside its --out file. It gives the
 * inputs for --resume, whether --continue resumes, whether a run from the start is refused, and
 * the hint printed after an early stop. Any refusal comes back as a message, not as an exception.
 */
#include "main/cli/cli_resume.h"

#include "crawl/resume.h"
#include "crawl/run_continuation.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

std::string JournalName(const CliOptions& options) { return Utf8Path(ResumeJournalPath(options.OutFile())); }

// Each part of the selection counts only when its options were given.
bool SelectionAgrees(const ResumeJournal& journal, const CliOptions& options, const RunInputs& fromOptions) {
  const ResumeJournal given = JournalOfSelection(fromOptions);
  const bool areasGiven = options.prefecture != 0 || !options.prefectures.empty();
  // The area mode and the area list must both match the journal, but only when the options select
  // areas.
  if (areasGiven && (journal.areaMode != given.areaMode || journal.areas != given.areas)) return false;
  if (!options.services.empty() && journal.services != given.services) return false;
  // --new-info on a journal without new information is refused; leaving it out accepts either kind
  // of journal.
  return !options.newInfo || journal.newInfo;
}

}  // namespace

std::variant<RunInputs, std::string> InputsToResume(const CliOptions& options, const RunInputs& fromOptions) {
  // The existence check comes first, so a missing journal gets its own message, separate from an
  // unreadable one.
  if (!ResumeJournalExists(options.OutFile())) {
    return "再開する取得の記録がありません: " + JournalName(options) +
           "\n--resume を付けずに実行すると最初から取得します。";
  }
  const std::optional<ResumeJournal> journal = LoadResumeJournal(options.OutFile());
  std::optional<RunInputs> inputs;
  if (journal) inputs = ResumeInputs(*journal, options.OutFile());
  // A journal that does not load and one whose inputs cannot be rebuilt get the same message.
  if (!inputs) return "再開用の記録を読めません: " + JournalName(options) + "\n--restart で最初から取得し直せます。";
  // Dereferencing journal is valid here, because inputs is only set when journal loaded.
  if (!SelectionAgrees(*journal, options, fromOptions)) {
    return "指定した条件が中断した取得の条件 (" + JournalName(options) +
           ") と違います。\n条件を省くと記録の条件で再開します。";
  }
  // A non-empty text describes how the CSV file changed since the journal was written.
  if (const std::string change = CsvChangeSince(*journal, options.OutFile()); !change.empty()) {
    return change + "\n--restart で最初から取得し直せます。";
  }
  return *inputs;
}

bool JournalToContinue(const CliOptions& options, const RunInputs& fromOptions, const Clock& clock) {
  return JournalToContinue(options.OutFile(), fromOptions, clock);
}

std::string RefusalToStartOver(const CliOptions& options) {
  // A run from the start is allowed with --restart, or when no journal exists.
  if (options.restart || !ResumeJournalExists(options.OutFile())) return {};
  return options.out + " には中断した取得の記録 (" + JournalName(options) +
         ") があります。\n続きから再開するには --resume を、最初から取得し直すには --restart を付けてください。";
}

std::string ResumeHint(const CliOptions& options) {
  if (!ResumeJournalExists(options.OutFile())) return {};
  if (options.action == CliOptions::Action::Update) {
    return "もう一度同じ --update を実行すると続きから取得します (記録: " + JournalName(options) + ")。";
  }
  return "同じコマンドに --resume を付けると続きから再開できます (記録: " + JournalName(options) + ")。";
}

}  // namespace kazerune
