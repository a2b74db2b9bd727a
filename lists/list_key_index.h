#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "lists/list_file.h"
#include "parse/facility_record.h"

namespace kazerune {

// The key that names a facility across lists: the text of its page URL after
// the first "?" (the whole URL when it has none), so that files fetched
// through different hosts match.
std::string_view ListRowKey(const FacilityFields& fields);
// The same key of a page URL.
std::string_view ListUrlKey(std::string_view url);

// The rows of a list file by their key, the first row of each key only. Only
// a hash of the key and where the row stands in the file are held; a row is
// read again from the file to confirm its key, so that a list of any length
// takes some tens of bytes a row.
class ListKeyIndex {
 public:
  struct Entry {
    std::uint64_t offset = 0;  // where the row begins in the file
    int line = 0;              // the line on which it begins
    bool matched = false;      // for the caller: found in the other list
  };

  explicit ListKeyIndex(ListFile& file) : file_(file) {}

  // Adds the row that the file's Next gave last; false (and nothing added)
  // when an earlier row has the same key.
  bool Add(const FacilityFields& fields);
  // The entry of the key, with its row read into `row`; nullptr when no row
  // has the key.
  Entry* Find(std::string_view key, FacilityFields& row);
  // Calls `visit` with every row, in file order, that is the first of its key
  // and not matched, read from the file anew.
  void ForEachUnmatchedRow(const std::function<void(const FacilityFields&)>& visit);

 private:
  // The entry of the row read from `offset` of the file (by this or another
  // reader of it), when it is the first of its key; nullptr for a later row.
  Entry* EntryOfRow(const FacilityFields& fields, std::uint64_t offset);

  std::unordered_multimap<std::uint64_t, Entry> entries_;
  ListFile& file_;
  FacilityFields scratch_;
};

}  // namespace kazerune
