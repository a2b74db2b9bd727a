#include "main/cli/list_commands.h"

#include <filesystem>

#include "lists/list_changes.h"
#include "lists/list_file.h"
#include "lists/list_merge.h"
#include "lists/list_workbook.h"
#include "main/cli/cli_app.h"
#include "net/output_lock.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

int Merge(const CliOptions& options, std::ostream& err) {
  err << MergeSummary(MergeListFiles(options.MergeFile(0), options.MergeFile(1), options.OutFile())) << "\n";
  return kExitRowsWritten;
}

int ConvertToWorkbook(const CliOptions& options, std::ostream& err) {
  const std::filesystem::path csv = options.WorkbookSource();
  const std::filesystem::path xlsx =
      options.out.empty() ? std::filesystem::path(csv).replace_extension(".xlsx") : options.OutFile();
  err << WorkbookSummary(WriteListWorkbook(csv, xlsx), xlsx) << "\n";
  return kExitRowsWritten;
}

int CompareLists(const CliOptions& options, std::ostream& err) {
  const ChangeCounts counts =
      CompareListFiles(PathFromUtf8(options.changes.at(0)), PathFromUtf8(options.changes.at(1)), options.OutFile());
  err << ChangeSummary(counts) << "  出力: " << options.out << "\n";
  return kExitRowsWritten;
}

}  // namespace

int RunListCommand(const CliOptions& options, std::ostream& err) {
  try {
    switch (options.action) {
      case CliOptions::Action::Merge:
        return Merge(options, err);
      case CliOptions::Action::Changes:
        return CompareLists(options, err);
      default:
        return ConvertToWorkbook(options, err);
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
