#pragma once

#include <string>

namespace kazerune {

// One item of the area check list: a prefecture name (all-prefectures mode) or
// a city name of the chosen prefecture.
struct AreaItem {
  std::string text;
  bool checked = false;
};

}  // namespace kazerune
