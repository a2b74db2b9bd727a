/*
 * Indexes a list's rows by a hash of their URL key together with their place in the file, and
 * reads rows back through ListFile::ReadRowAt whenever a key must be confirmed. Add must follow
 * the file's Next directly, since it records that row's RowOffset and RowLine.
 */
#include "lists/list_key_index.h"

#include <functional>

namespace kazerune {

namespace {

std::uint64_t KeyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

std::string_view ListRowKey(const FacilityFields& fields) { return ListUrlKey(fields[kPageUrlField]); }

std::string_view ListUrlKey(std::string_view url) {
  const std::size_t mark = url.find('?');
  return mark == std::string_view::npos ? url : url.substr(mark + 1);
}

bool ListKeyIndex::Add(const FacilityFields& fields) {
  const std::string_view key = ListRowKey(fields);
  // Every row sharing the hash is read back and compared, so a hash collision never merges two
  // different keys.
  if (Find(key, scratch_) != nullptr) return false;
  entries_.emplace(KeyHash(key), Entry{file_.RowOffset(), file_.RowLine(), false});
  return true;
}

ListKeyIndex::Entry* ListKeyIndex::Find(std::string_view key, FacilityFields& row) {
  const auto [first, last] = entries_.equal_range(KeyHash(key));
  for (auto it = first; it != last; ++it) {
    file_.ReadRowAt(it->second.offset, it->second.line, row);
    if (ListRowKey(row) == key) return &it->second;
  }
  return nullptr;
}

ListKeyIndex::Entry* ListKeyIndex::EntryOfRow(const FacilityFields& fields, std::uint64_t offset) {
  const auto [first, last] = entries_.equal_range(KeyHash(ListRowKey(fields)));
  for (auto it = first; it != last; ++it) {
    // Only the first row of a key has an entry, so a later duplicate's offset matches nothing
    // here.
    if (it->second.offset == offset) return &it->second;
  }
  return nullptr;
}

void ListKeyIndex::ForEachUnmatchedRow(const std::function<void(const FacilityFields&)>& visit) {
  // A second reader walks the file from its start and leaves the index's own file untouched; its
  // offsets equal those Add recorded.
  ListFile again(file_.Path());
  FacilityFields fields;
  while (again.Next(fields)) {
    const Entry* entry = EntryOfRow(fields, again.RowOffset());
    if (entry != nullptr && !entry->matched) visit(fields);
  }
}

}  // namespace kazerune
