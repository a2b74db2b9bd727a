#include "parse/label_table.h"

#include "parse/text_routines.h"

namespace kazerune {

int FieldOfLabel(std::span<const LabelField> table, std::string_view label) {
  for (const LabelField& entry : table) {
    if (SameLabel(entry.label, label)) return entry.field;
  }
  return -1;
}

}  // namespace kazerune
