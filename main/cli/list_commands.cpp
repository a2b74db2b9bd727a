/*
 * Runs the list commands over CSV files that runs wrote. It builds one held-file policy, picks the
 * helper by the action, prints that helper's summary on the error stream and turns an unfinished
 * list among the inputs into the incomplete exit code. One HeldFileWait serves whichever helper
 * runs, and it reports through the same error stream. Bad list files and busy outputs are caught
 * here; every other exception goes on to the caller.
 */
#include "main/cli/list_commands.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "lists/list_changes.h"
#include "lists/list_file.h"
#include "lists/list_merge.h"
#include "lists/list_workbook.h"
#include "main/cli/cli_app.h"
#include "net/file_trouble.h"
#include "net/held_file_wait.h"
#include "net/output_lock.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

// The output is written; a list of an unfinished run among the inputs is
// said in the summary and by the exit code of an incomplete run.
int WrittenExitCode(const std::string& unfinished) { return unfinished.empty() ? kExitRowsWritten : kExitIncomplete; }

int Merge(const CliOptions& options, std::ostream& err, const HeldFileHandling& held) {
  const MergeCounts counts = MergeListFiles(options.MergeFile(0), options.MergeFile(1), options.OutFile(), held);
  err << MergeSummary(counts) << "\n";
  return WrittenExitCode(counts.unfinished);
}

int ConvertToWorkbook(const CliOptions& options, std::ostream& err, const HeldFileHandling& held) {
  const std::filesystem::path csv = options.WorkbookSource();
  // Without --out the workbook goes beside the CSV file: list.csv gives list.xlsx.
  const std::filesystem::path xlsx =
      options.out.empty() ? std::filesystem::path(csv).replace_extension(".xlsx") : options.OutFile();
  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx, held);
  err << WorkbookSummary(counts, xlsx) << "\n";
  return WrittenExitCode(counts.unfinished);
}

int CompareLists(const CliOptions& options, std::ostream& err, const HeldFileHandling& held) {
  const ChangeCounts counts = CompareListFiles(PathFromUtf8(options.changes.at(0)), PathFromUtf8(options.changes.at(1)),
                                               options.OutFile(), held);
  std::string summary = ChangeSummary(counts);
  // The output name goes at the end of the first line, before its newline; with no newline find
  // returns npos, and min puts the name at the end of the summary.
  summary.insert(std::min(summary.find('\n'), summary.size()), "  出力: " + options.out);  // on the counts' line
  err << summary << "\n";
  return WrittenExitCode(counts.unfinished);
}

}  // namespace

int RunListCommand(const CliOptions& options, const CliEnvironment& environment) {
  std::ostream& err = environment.err;
  // Each notice from the wait is flushed at once, so it shows while the program is still waiting.
  HeldFileWait wait(environment.clock, [&err](const std::string& text) { err << text << "\n" << std::flush; });
  const HeldFileHandling held{.tryAgain = [&wait](const NamedFileFailure& failure) { return wait.TryAgain(failure); },
                              .putInPlace = environment.putAsideInPlace};
  try {
    switch (options.action) {
      case CliOptions::Action::Merge:
        return Merge(options, err, held);
      case CliOptions::Action::Changes:
        return CompareLists(options, err, held);
      // Any action other than Merge and Changes converts to a workbook.
      default:
        return ConvertToWorkbook(options, err, held);
    }
  } catch (const BadListFile& error) {
    err << error.what() << "\n";
    return kExitBadArguments;
  } catch (const OutputBusy& busy) {
    err << busy.what() << "\n";
    return kExitBadArguments;
  }
}

}  // namespace kazerune
