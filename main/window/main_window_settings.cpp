// The last selection, kept in the section "Config" of db/zrk.ini: the combo
// index ("AreaSel") and one character "1" or "0" per item of the area list
// ("AreaSelect") and of the service list ("ItemSelect"); and whether a run
// also writes its workbook ("MakeWorkbook", "1" or "0").

#include <charconv>
#include <map>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include "main/window/check_list_box.h"
#include "main/window/ini_writer.h"
#include "main/window/main_window.h"
#include "net/ini_section.h"
#include "net/program_files.h"

namespace kazerune::gui {

namespace {

constexpr const char* kSection = "Config";

std::string TickString(const CheckListBox& list) {
  std::string ticks;
  for (int index = 0; index < list.Count(); ++index) ticks += list.Checked(index) ? '1' : '0';
  return ticks;
}

// Ticks the items by the characters of ticks, by position; an empty string
// ticks every item. True when every item counts as ticked.
bool ApplyTicks(const std::string& ticks, CheckListBox& list) {
  if (ticks.empty()) {
    list.SetAllChecked(true);
    return true;
  }
  bool allChecked = true;
  for (int index = 0; index < list.Count(); ++index) {
    const bool checked = static_cast<std::size_t>(index) < ticks.size() && ticks[index] == '1';
    list.SetChecked(index, checked);
    allChecked = allChecked && checked;
  }
  return allChecked;
}

int FirstChecked(const CheckListBox& list) {
  for (int index = 0; index < list.Count(); ++index) {
    if (list.Checked(index)) return index;
  }
  return 0;
}

// The value of a key (keys are kept in lower case), empty when missing.
std::string Value(const std::map<std::string, std::string>& section, const std::string& key) {
  const auto found = section.find(key);
  return found == section.end() ? std::string() : found->second;
}

// A decimal integer; anything else counts as 0.
int IntegerOf(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  int value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end ? value : 0;
}

// Restores one list and its check-all box; the first ticked item becomes the
// current one.
void RestoreTicks(const std::string& ticks, QCheckBox& box, CheckListBox& list) {
  if (ApplyTicks(ticks, list)) {
    box.setChecked(true);
    if (list.Count() > 0) list.SetItemIndex(0);
  } else if (list.Count() > 0) {
    list.SetItemIndex(FirstChecked(list));
  }
}

}  // namespace

void MainWindow::LoadSettings() {
  const std::filesystem::path file = DataFile(kSettingsFileName);
  if (!std::filesystem::exists(file)) {
    if (serviceList->Count() > 0) serviceList->SetItemIndex(0);
    if (areaList->Count() > 0) areaList->SetItemIndex(0);
    return;
  }
  const std::map<std::string, std::string> config = ReadIniSection(file, kSection);
  workbookAfterRunAction->setChecked(Value(config, "makeworkbook") == "1");
  RestoreTicks(Value(config, "itemselect"), *allServicesCheck, *serviceList);
  // The cities go in before their ticks are laid over them.
  const int areaSel = IntegerOf(Value(config, "areasel"));
  if (areaSel > 0) {
    areaCombo->setCurrentIndex(areaSel < areaCombo->count() ? areaSel : -1);
    LoadAreaList();
  }
  RestoreTicks(Value(config, "areaselect"), *allAreasCheck, *areaList);
}

// Nothing is written when the db folder is missing; it is never created.
void MainWindow::SaveSettings() {
  const std::filesystem::path file = DataFile(kSettingsFileName);
  if (!std::filesystem::is_directory(file.parent_path())) return;
  WriteIniKeys(file, kSection,
               {{"AreaSel", std::to_string(areaCombo->currentIndex())},
                {"AreaSelect", TickString(*areaList)},
                {"ItemSelect", TickString(*serviceList)},
                {"MakeWorkbook", workbookAfterRunAction->isChecked() ? "1" : "0"}});
}

}  // namespace kazerune::gui
