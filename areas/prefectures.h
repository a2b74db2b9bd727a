#pragma once

#include <array>
#include <string_view>

namespace kazerune {

constexpr int kPrefectureCount = 47;

// The 47 prefecture names in prefecture-number order: entry n - 1 is the
// prefecture with AreaID n (北海道 is 1, 東京都 13, 沖縄県 47).
const std::array<std::string_view, kPrefectureCount>& PrefectureNames();

}  // namespace kazerune
