// The controls of the main window, their places and their handlers.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "areas/prefectures.h"
#include "crawl/services.h"
#include "main/check_list_box.h"
#include "main/main_window.h"
#include "main/window_font.h"

namespace kazerune::gui {

namespace {

// The window's fixed client size; the progress bar's top and width are derived from it.
constexpr int kClientWidth = 454;
constexpr int kClientHeight = 394;
constexpr int kListFontPixels = 13;
constexpr int kListRowHeight = 16;

// Converts by explicit length, so the string_view need not end in a null.
QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Items keep the order of PrefectureNames, so row i stands for area id i + 1.
QStringList PrefectureItems() {
  QStringList items;
  for (const std::string_view name : PrefectureNames()) items << Text(name);
  return items;
}

QStringList ServiceItems() {
  QStringList items;
  for (const Service& service : ServiceCodes) items << Text(service.name);
  return items;
}

// Sets the geometry and returns the control, so each control can be created and placed in one
// line.
template <typename Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

TCheckListBox* MakeCheckList(QWidget* parent, const QStringList& items) {
  auto* list = new TCheckListBox(parent, kListRowHeight);
  list->setFont(WindowFont(kListFontPixels));
  list->SetItems(items);
  return list;
}

}  // namespace

void TFrmMain::CreateControls() {
  setWindowTitle(QStringLiteral("Kazerune"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(WindowFont(12));
  // The check boxes are 12 pixels high; their indicator has to fit.
  setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 11px; height: 11px; }"));

  chkArea = Place(new QCheckBox(QStringLiteral("地域選択 :"), this), 14, 14, 77, 12);
  cmbArea = Place(new QComboBox(this), 97, 10, 113, 20);
  // Index 0 is the all-prefectures entry, so prefecture id k sits at index k, one past its row in
  // the check list.
  cmbArea->addItem(QStringLiteral("（全都道府県）"));
  cmbArea->addItems(PrefectureItems());
  cmbArea->setMaxVisibleItems(20);
  // combobox-popup: 0 makes the popup a plain list, so that the limit of 20 visible items takes
  // effect.
  cmbArea->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  cmbArea->setCurrentIndex(0);
  clstArea = Place(MakeCheckList(this, PrefectureItems()), 10, 34, 200, 244);
  chkNew = Place(new QCheckBox(QStringLiteral("新着情報のみを取得する"), this), 14, 285, 155, 12);
  chkService = Place(new QCheckBox(QStringLiteral("サービスの種類 :"), this), 223, 14, 110, 12);
  clstService = Place(MakeCheckList(this, ServiceItems()), 219, 34, 225, 324);
  btnAction = Place(new QPushButton(QStringLiteral("取得開始 (&R)"), this), 10, 305, 100, 26);
  btnClear = Place(new QPushButton(QStringLiteral("クリア (&C)"), this), 111, 305, 99, 26);
  btnCancel = Place(new QPushButton(QStringLiteral("キャンセル (&C)"), this), 10, 332, 200, 26);
  btnCancel->setEnabled(false);
  // Pinned to the bottom edge: its top is 394 - 16 = 378 and it spans the full width of 454.
  prgBar = Place(new QProgressBar(this), 0, kClientHeight - 16, kClientWidth, 16);
  prgBar->setRange(0, 100);
  prgBar->setValue(0);
  prgBar->setTextVisible(false);
  // The city-table refresh button: never shown, never enabled.
  btnAreaUpdate = Place(new QPushButton(QStringLiteral("ｴﾘｱ"), this), 411, 11, 33, 17);
  btnAreaUpdate->setEnabled(false);
  btnAreaUpdate->setVisible(false);
  lblStatus = new QLabel(this);
  lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Three full-width spaces give the label a width before any status is shown.
  SetStatusText(QStringLiteral("　　　"));

  // Tab order and handlers come last, once every control they name exists.
  SetTabOrder();
  ConnectHandlers();
}

void TFrmMain::SetTabOrder() {
  QWidget* const order[] = {chkArea,   cmbArea,  clstArea,  chkNew, chkService,   clstService,
                            btnAction, btnClear, btnCancel, prgBar, btnAreaUpdate};
  // Links each control to the next one, so Tab walks the array from chkArea to btnAreaUpdate.
  for (std::size_t index = 1; index < std::size(order); ++index) setTabOrder(order[index - 1], order[index]);
}

void TFrmMain::ConnectHandlers() {
  // Wraps every handler in Guarded, so an exception from a handler is shown instead of leaving the
  // event loop. The lambda takes no arguments, so the signal's value (toggled's state, activated's
  // index) is dropped.
  const auto on = [this](auto* control, auto signal, void (TFrmMain::*handler)()) {
    connect(control, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(chkArea, &QCheckBox::toggled, &TFrmMain::chkAreaClick);
  on(chkService, &QCheckBox::toggled, &TFrmMain::chkServiceClick);
  on(chkNew, &QCheckBox::toggled, &TFrmMain::chkNewClick);
  on(clstArea, &TCheckListBox::clickCheck, &TFrmMain::clstAreaClickCheck);
  on(clstService, &TCheckListBox::clickCheck, &TFrmMain::clstServiceClickCheck);
  on(cmbArea, &QComboBox::activated, &TFrmMain::cmbAreaClick);
  on(btnAction, &QPushButton::clicked, &TFrmMain::btnActionClick);
  on(btnClear, &QPushButton::clicked, &TFrmMain::btnClearClick);
  on(btnCancel, &QPushButton::clicked, &TFrmMain::btnCancelClick);
  on(btnAreaUpdate, &QPushButton::clicked, &TFrmMain::btnAreaUpdateClick);
  // The shortcut is created with the window as its parent, so it lasts as long as the window, and
  // its handler is guarded like the others.
  on(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), this), &QShortcut::activated,
     &TFrmMain::AreaUpdateShortcut);
}

// The label grows to the left: its right edge stays at x = 444.
void TFrmMain::SetStatusText(const QString& text) {
  constexpr int kRightEdge = 444;
  lblStatus->setText(text);
  const int width = lblStatus->fontMetrics().horizontalAdvance(text);
  // The width comes from the text's advance: for text 100 pixels wide, the label spans x 344 to
  // 444 at y 364.
  lblStatus->setGeometry(kRightEdge - width, 364, width, 12);
}

}  // namespace kazerune::gui
