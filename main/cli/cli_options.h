#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "parse/file_path.h"

namespace kazerune {

// What the command line asked for.
struct CliOptions {
  enum class Action { Run, ListAreas, ListServices, RefreshAreas, Merge, Workbook, Changes, CheckSite, Update };
  Action action = Action::Run;

  std::string out;
  std::vector<int> prefectures;  // all-prefectures mode
  int prefecture = 0;            // one-prefecture mode, with cities
  std::vector<std::string> cities;
  std::vector<std::string> services;  // site codes; empty: all
  bool newInfo = false;
  bool resume = false;               // continue the run recorded beside --out
  bool restart = false;              // start over although a run is recorded there
  bool carryOn = false;              // --continue: resume a journal of the same selection, else start over
  int listAreasOf = 0;               // --list-areas N; 0: the prefectures
  std::vector<std::string> merge;    // --merge BASE NEW
  std::string xlsx;                  // --xlsx FILE
  std::vector<std::string> changes;  // --changes OLD NEW
  std::string town = "13101";        // --check-site: the town searched (千代田区)
  std::string update;                // --update MASTER: the list brought up to date
  bool full = false;                 // --full: the update's run is a full one, not new information
  std::optional<int> keep;           // --keep N: earlier lists the update keeps

  std::optional<std::string> site, httpSite, caFile, dbDir;
  std::optional<int> pauseMs;
  std::optional<std::string> maxOutage;  // minutes, checked with the site settings

  // The files named by --out, --merge and --xlsx (UTF-8 text) as paths.
  std::filesystem::path OutFile() const { return PathFromUtf8(out); }
  std::filesystem::path MergeFile(std::size_t index) const { return PathFromUtf8(merge.at(index)); }
  std::filesystem::path WorkbookSource() const { return PathFromUtf8(xlsx); }
  std::filesystem::path UpdateMaster() const { return PathFromUtf8(update); }
};

// The parsed options, or the text to print and the exit code (help: 0, a
// mistake: 2).
struct CliExit {
  std::string text;
  int code;
};
std::variant<CliOptions, CliExit> ParseCliOptions(int argc, const char* const* argv);

}  // namespace kazerune
