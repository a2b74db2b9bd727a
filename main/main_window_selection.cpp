// The selection controls: the check-all boxes and their lists, the prefecture
// combo box, the new-information box and Clear.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "areas/area_list.h"
#include "main/check_list_box.h"
#include "main/message_helper.h"
#include "main/main_window.h"

namespace kazerune::gui {

namespace {

bool AllChecked(const TCheckListBox& list) {
  for (int index = 0; index < list.Count(); ++index) {
    if (!list.Checked(index)) return false;
  }
  return true;
}

void CheckAll(const QCheckBox& box, TCheckListBox& list) {
  list.SetAllChecked(box.isChecked());
  if (list.Count() > 0 && list.isEnabled()) list.setFocus();
}

// The box is ticked when every item is; changing it here does not tick or
// untick the list.
void KeepCheckAllInStep(QCheckBox& box, const TCheckListBox& list) {
  const bool allChecked = AllChecked(list);
  if (box.isChecked() == allChecked) return;
  const QSignalBlocker detached(box);
  box.setChecked(allChecked);
}

}  // namespace

void TFrmMain::chkAreaClick() { CheckAll(*chkArea, *clstArea); }

void TFrmMain::chkServiceClick() { CheckAll(*chkService, *clstService); }

void TFrmMain::clstAreaClickCheck() { KeepCheckAllInStep(*chkArea, *clstArea); }

void TFrmMain::clstServiceClickCheck() { KeepCheckAllInStep(*chkService, *clstService); }

// The area list follows the combo box; ticks made before are lost.
void TFrmMain::cmbAreaClick() {
  LoadAreaList();
  chkArea->setChecked(false);
  if (clstArea->Count() > 0) {
    clstArea->SetItemIndex(0);
    clstArea->setFocus();
  }
}

void TFrmMain::chkNewClick() {
  const bool servicesNeeded = !chkNew->isChecked();
  chkService->setEnabled(servicesNeeded);
  clstService->setEnabled(servicesNeeded);
}

void TFrmMain::btnClearClick() {
  if (!Ask(QStringLiteral("設定した条件を初期化します。\nよろしいですか？"), QStringLiteral("変更確認"),
           MsgYesNo | MsgIconQuestion | MsgTopmost)) {
    return;
  }
  SetStatusText(QString());
  chkArea->setChecked(false);
  chkService->setChecked(false);
  chkNew->setChecked(false);
  chkService->setEnabled(true);
  clstService->setEnabled(true);
  if (cmbArea->currentIndex() != 0) {
    cmbArea->setCurrentIndex(0);
    LoadAreaList();
  }
  clstArea->SetAllChecked(false);
  clstService->SetAllChecked(false);
  if (clstArea->Count() > 0) clstArea->SetItemIndex(0);
  if (clstService->Count() > 0) clstService->SetItemIndex(0);
}

// The prefectures (combo index 0 or none) or the cities of the chosen
// prefecture, from the area database; none ticked.
void TFrmMain::LoadAreaList() {
  QStringList items;
  for (const std::string& name : kazerune::LoadAreaList(FDatabase, cmbArea->currentIndex())) {
    items << QString::fromStdString(name);
  }
  clstArea->SetItems(items);
}

}  // namespace kazerune::gui
