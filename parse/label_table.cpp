#include "parse/label_table.h"

#include "parse/text_routines.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

// Whether the label may equal the entry at all. Letter case never changes the
// length of a character in UTF-8, and the comparison ends equal only where
// both texts end or turn malformed together: so the label has the entry's
// length, or goes on with a malformed sequence right after it.
bool LengthMayMatch(std::string_view entry, std::string_view label) {
  if (label.size() == entry.size()) return true;
  char32_t next = 0;
  return label.size() > entry.size() && DecodeUtf8Char(label.substr(entry.size()), next) == 0;
}

}  // namespace

int FieldOfLabel(std::span<const LabelField> table, std::string_view label) {
  for (const LabelField& entry : table) {
    if (LengthMayMatch(entry.label, label) && SameLabel(entry.label, label)) return entry.field;
  }
  return -1;
}

}  // namespace kazerune
