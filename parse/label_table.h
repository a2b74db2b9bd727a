#pragma once

#include <span>
#include <string_view>

namespace kazerune {

// A label of a detail page (well-formed UTF-8) and the facility field its
// value fills.
struct LabelField {
  std::string_view label;
  int field;
};

// The field of the first entry whose label equals `label` apart from letter
// case (the whole text, every other character exact); -1 when none does.
int FieldOfLabel(std::span<const LabelField> table, std::string_view label);

}  // namespace kazerune
