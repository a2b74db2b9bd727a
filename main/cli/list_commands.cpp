#include "main/cli/list_commands.h"

#include <filesystem>

#include "crawl/list_changes.h"
#include "crawl/list_file.h"
#include "crawl/list_merge.h"
#include "crawl/list_workbook.h"
#include "main/cli/cli_app.h"

namespace kazerune {

namespace {

int Merge(const CliOptions& options, std::ostream& err) {
  const MergeCounts counts = MergeListFiles(options.merge.at(0), options.merge.at(1), options.out);
  err << "そのまま: " << counts.kept << "  置き換え: " << counts.replaced << "  追加: " << counts.added
      << "  計: " << counts.kept + counts.replaced + counts.added << " 行\n";
  return kExitRowsWritten;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::filesystem::weakly_canonical(a) == std::filesystem::weakly_canonical(b);
}

int ConvertToWorkbook(const CliOptions& options, std::ostream& err) {
  const std::filesystem::path csv = options.xlsx;
  const std::filesystem::path xlsx =
      options.out.empty() ? std::filesystem::path(csv).replace_extension(".xlsx") : std::filesystem::path(options.out);
  if (SameFile(csv, xlsx)) {
    err << "出力先が入力の CSV と同じです: " << xlsx.string() << "\n";
    return kExitBadArguments;
  }
  const WorkbookCounts counts = WriteListWorkbook(csv, xlsx);
  err << "行: " << counts.rows << "  リンク: " << counts.links;
  if (counts.urlsAsText > 0) err << "  リンクにできなかった URL: " << counts.urlsAsText << " (文字列のまま)";
  err << "  出力: " << xlsx.string() << "\n";
  return kExitRowsWritten;
}

int CompareLists(const CliOptions& options, std::ostream& err) {
  const ChangeCounts counts = CompareListFiles(options.changes.at(0), options.changes.at(1), options.out);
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
  }
}

}  // namespace kazerune
