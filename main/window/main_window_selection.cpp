// The selection controls: the check-all boxes and their lists, the prefecture
// combo box, the new-information box and Clear.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "areas/area_list.h"
#include "main/window/check_list_box.h"
#include "main/window/message_helper.h"
#include "main/window/main_window.h"

namespace kazerune::gui {

namespace {

bool AllChecked(const CheckListBox& list) {
  for (int index = 0; index < list.Count(); ++index) {
    if (!list.Checked(index)) return false;
  }
  return true;
}

void CheckAll(const QCheckBox& box, CheckListBox& list) {
  list.SetAllChecked(box.isChecked());
  if (list.Count() > 0 && list.isEnabled()) list.setFocus();
}

// The box is ticked when every item is; changing it here does not tick or
// untick the list.
void KeepCheckAllInStep(QCheckBox& box, const CheckListBox& list) {
  const bool allChecked = AllChecked(list);
  if (box.isChecked() == allChecked) return;
  const QSignalBlocker detached(box);
  box.setChecked(allChecked);
}

}  // namespace

void MainWindow::AllAreasClicked() { CheckAll(*allAreasCheck, *areaList); }

void MainWindow::AllServicesClicked() { CheckAll(*allServicesCheck, *serviceList); }

void MainWindow::AreaItemChecked() { KeepCheckAllInStep(*allAreasCheck, *areaList); }

void MainWindow::ServiceItemChecked() { KeepCheckAllInStep(*allServicesCheck, *serviceList); }

// The area list follows the combo box; ticks made before are lost.
void MainWindow::AreaComboChanged() {
  LoadAreaList();
  allAreasCheck->setChecked(false);
  if (areaList->Count() > 0) {
    areaList->SetItemIndex(0);
    areaList->setFocus();
  }
}

void MainWindow::NewInfoClicked() {
  const bool servicesNeeded = !newInfoCheck->isChecked();
  allServicesCheck->setEnabled(servicesNeeded);
  serviceList->setEnabled(servicesNeeded);
}

void MainWindow::ClearClicked() {
  if (!Ask(QStringLiteral("設定した条件を初期化します。\nよろしいですか？"), QStringLiteral("変更確認"),
           MsgYesNo | MsgIconQuestion | MsgTopmost)) {
    return;
  }
  SetStatusText(QString());
  allAreasCheck->setChecked(false);
  allServicesCheck->setChecked(false);
  newInfoCheck->setChecked(false);
  allServicesCheck->setEnabled(true);
  serviceList->setEnabled(true);
  if (areaCombo->currentIndex() != 0) {
    areaCombo->setCurrentIndex(0);
    LoadAreaList();
  }
  areaList->SetAllChecked(false);
  serviceList->SetAllChecked(false);
  if (areaList->Count() > 0) areaList->SetItemIndex(0);
  if (serviceList->Count() > 0) serviceList->SetItemIndex(0);
}

// The prefectures (combo index 0 or none) or the cities of the chosen
// prefecture, from the area database; none ticked.
void MainWindow::LoadAreaList() {
  QStringList items;
  for (const std::string& name : kazerune::LoadAreaList(database_, areaCombo->currentIndex())) {
    items << QString::fromStdString(name);
  }
  areaList->SetItems(items);
}

}  // namespace kazerune::gui
