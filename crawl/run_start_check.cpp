/*
 * Before a run starts, checks that its output folder takes files and that the area database gives
 * its towns.
 */
#include "crawl/run_start_check.h"

#include "areas/area_database.h"
#include "areas/area_list.h"
#include "net/program_folder.h"
#include "parse/file_path.h"

namespace kazerune {

std::string RunStartRefusal(AreaDatabase& database, const RunInputs& inputs) {
  // A bare file name has no parent, so the working folder is checked; for example, "out.csv"
  // checks the current directory.
  const std::filesystem::path folder =
      inputs.outputPath.parent_path().empty() ? std::filesystem::current_path() : inputs.outputPath.parent_path();
  if (!FolderIsWritable(folder)) {
    return "保存先のフォルダに書き込めません: " + Utf8Path(folder) +
           "\n書き込みのできるフォルダを保存先にしてください。";
  }
  try {
    // The list is built only to see it succeed; it is discarded.
    BuildTownList(database, inputs.areaMode, inputs.areas);
  } catch (const DatabaseError& error) {
    return error.what();
  }
  return {};
}

}  // namespace kazerune
