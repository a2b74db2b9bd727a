#pragma once

#include <string>
#include <vector>

namespace kazerune {

// The holes of a run's list at its end, for its summary and its message.
struct HoleReport {
  int filled = 0;                  // fetched again and patched in place
  std::vector<std::string> lines;  // one per hole left: its town, its URL and its cause
  std::string causes;  // the causes of those left with their counts: "タイムアウト 2, ページのエラー 1"
  std::string rowsNote;  // what the output file holds in their place: "出力ファイルのその行はページの URL だけです。"

  int Left() const { return static_cast<int>(lines.size()); }
};

}  // namespace kazerune
