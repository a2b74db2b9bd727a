#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/policy.h"

namespace kazerune {

// What a list selects, as the first update of it remembers it beside the
// list, so that every later update (a scheduled one too) fetches the same:
// whole prefectures, or some cities of one prefecture, and the services.
// With it, how many earlier lists the update keeps.
struct UpdateSelection {
  std::vector<int> prefectures{};       // whole prefectures, by number (1 to 47)
  int prefecture = 0;                   // or one prefecture (1 to 47) with some of its cities
  std::vector<std::string> cities{};    // by name
  std::vector<std::string> services{};  // the site's codes; empty: every service
  int keptCopies = policy::kDefaultKeptCopies;

  // Whether any area is selected.
  bool SelectsAreas() const { return !prefectures.empty() || prefecture != 0; }
  // Whether a new-information run can update it: new information comes for
  // whole prefectures and every service.
  bool FitsNewInformation() const { return prefecture == 0 && services.empty(); }
  // The same areas and services (the number of copies aside).
  bool SameFacilities(const UpdateSelection& other) const;
};

// An update settings file that cannot be read as one; the message names the
// file and the line.
class BadUpdateSelection : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The selection in the file (section [Update]: "Prefectures=1,13", or
// "Prefecture=13" with "Cities=千代田区,港区"; "Services=22,33", left empty
// for every service; "KeepCopies=5"); nothing when there is no file. Throws
// BadUpdateSelection for a file without an area or with a value out of form.
std::optional<UpdateSelection> ReadUpdateSelection(const std::filesystem::path& file);

// Writes the selection to the file (UTF-8 with a byte order mark, so that it
// reads the same on every system) in one replacement.
void WriteUpdateSelection(const std::filesystem::path& file, const UpdateSelection& selection);

// "都道府県 1,13  サービス すべて": the selection as the messages show it.
std::string SelectionText(const UpdateSelection& selection);

}  // namespace kazerune
