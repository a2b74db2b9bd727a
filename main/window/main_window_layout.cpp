// The controls of the main window, their places and their handlers.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "areas/prefectures.h"
#include "crawl/services.h"
#include "main/window/check_list_box.h"
#include "main/window/main_window.h"
#include "main/window/window_font.h"

namespace kazerune::gui {

namespace {

// The client area is 454 by 394 pixels; CreateControls makes the window taller by the menu bar's
// height only, so the window's size is fixed.
constexpr int kClientWidth = 454;
constexpr int kClientHeight = 394;
// The pixel size of the check lists' font and the row height given to each CheckListBox.
constexpr int kListFontPixels = 13;
constexpr int kListRowHeight = 16;
// The left edge of the controls, and the right edge of the status label.
constexpr int kControlsLeftEdge = 10;
// StatusFits leaves the status label 444 − 10 = 434 pixels.
constexpr int kStatusRightEdge = 444;

// The QString is built from the view's pointer and length, so the view need not end in a null
// character.
QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Used by both the combo box and the area list: the combo puts its （全都道府県） item first, so a
// prefecture at list row k is combo index k + 1.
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

// Returns the pointer it was given, so a control is created, placed and stored in one expression.
template <typename Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

// The font is set before SetItems, so the items are added with the list's 13-pixel font already in
// place.
CheckListBox* MakeCheckList(QWidget* parent, const QStringList& items) {
  auto* list = new CheckListBox(parent, kListRowHeight);
  list->setFont(WindowFont(kListFontPixels));
  list->SetItems(items);
  return list;
}

}  // namespace

void MainWindow::CreateControls() {
  setWindowTitle(QStringLiteral("Kazerune"));
  // There is no maximize button, because setFixedSize keeps the window at one size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont(12));
  // The check boxes are 12 pixels high; their indicator has to fit.
  setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 11px; height: 11px; }"));

  // The controls keep their places below the menu bar, in a client area of
  // their own; the window grows by the menu's height.
  auto* client = new QWidget(this);
  allAreasCheck = Place(new QCheckBox(QStringLiteral("地域選択 :"), client), 14, 14, 77, 12);
  areaCombo = Place(new QComboBox(client), 97, 10, 113, 20);
  areaCombo->addItem(QStringLiteral("（全都道府県）"));
  areaCombo->addItems(PrefectureItems());
  areaCombo->setMaxVisibleItems(20);
  // combobox-popup: 0 shows the list as a plain drop-down, where setMaxVisibleItems(20) holds and
  // the rest scroll.
  areaCombo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  areaCombo->setCurrentIndex(0);
  areaList = Place(MakeCheckList(client, PrefectureItems()), 10, 34, 200, 244);
  newInfoCheck = Place(new QCheckBox(QStringLiteral("新着情報のみを取得する"), client), 14, 285, 155, 12);
  allServicesCheck = Place(new QCheckBox(QStringLiteral("サービスの種類 :"), client), 223, 14, 110, 12);
  serviceList = Place(MakeCheckList(client, ServiceItems()), 219, 34, 225, 324);
  startButton = Place(new QPushButton(QStringLiteral("取得開始 (&R)"), client), 10, 305, 100, 26);
  clearButton = Place(new QPushButton(QStringLiteral("クリア (&C)"), client), 111, 305, 99, 26);
  cancelButton = Place(new QPushButton(QStringLiteral("キャンセル (&C)"), client), 10, 332, 200, 26);
  cancelButton->setEnabled(false);
  // The bar spans the client area's bottom edge: y = 394 − 16 = 378, the full 454 pixels wide.
  progressBar = Place(new QProgressBar(client), 0, kClientHeight - 16, kClientWidth, 16);
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setTextVisible(false);
  // The city-table refresh button: never shown, never enabled.
  refreshAreasButton = Place(new QPushButton(QStringLiteral("ｴﾘｱ"), client), 411, 11, 33, 17);
  refreshAreasButton->setEnabled(false);
  refreshAreasButton->setVisible(false);
  statusLabel = new QLabel(client);
  statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label has no place until SetStatusText sets its geometry from the text's width.
  SetStatusText(QStringLiteral("　　　"));

  CreateMenu();
  // This reads the height after CreateMenu's adjustSize. With a 22-pixel menu bar, the client area
  // starts at y = 22 and the window is 454 by 416.
  const int menuHeight = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, kClientWidth, menuHeight);
  client->setGeometry(0, menuHeight, kClientWidth, kClientHeight);
  setFixedSize(kClientWidth, kClientHeight + menuHeight);

  // The handlers are connected last, so the check states and the combo index set above do not run
  // them.
  SetTabOrder();
  ConnectHandlers();
}

void MainWindow::SetTabOrder() {
  QWidget* const order[] = {allAreasCheck, areaCombo,   areaList,     newInfoCheck, allServicesCheck,  serviceList,
                            startButton,   clearButton, cancelButton, progressBar,  refreshAreasButton};
  // Each control is linked to the one before it: 11 controls make 10 calls.
  for (std::size_t index = 1; index < std::size(order); ++index) setTabOrder(order[index - 1], order[index]);
}

void MainWindow::ConnectHandlers() {
  // Each handler runs inside Guarded, so an exception is shown in a message and the event loop
  // goes on.
  const auto on = [this](auto* control, auto signal, void (MainWindow::*handler)()) {
    connect(control, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  // toggled also fires when code changes the check state, not only on a click.
  on(allAreasCheck, &QCheckBox::toggled, &MainWindow::AllAreasClicked);
  on(allServicesCheck, &QCheckBox::toggled, &MainWindow::AllServicesClicked);
  on(newInfoCheck, &QCheckBox::toggled, &MainWindow::NewInfoClicked);
  on(areaList, &CheckListBox::clickCheck, &MainWindow::AreaItemChecked);
  on(serviceList, &CheckListBox::clickCheck, &MainWindow::ServiceItemChecked);
  // activated fires only on the user's choice, not on setCurrentIndex.
  on(areaCombo, &QComboBox::activated, &MainWindow::AreaComboChanged);
  on(startButton, &QPushButton::clicked, &MainWindow::StartClicked);
  on(clearButton, &QPushButton::clicked, &MainWindow::ClearClicked);
  on(cancelButton, &QPushButton::clicked, &MainWindow::CancelClicked);
  on(refreshAreasButton, &QPushButton::clicked, &MainWindow::RefreshAreasClicked);
  on(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), this), &QShortcut::activated,
     &MainWindow::RefreshAreasShortcut);
}

// The label grows to the left: its right edge stays at x = 444.
void MainWindow::SetStatusText(const QString& text) {
  statusLabel->setText(text);
  // The label is placed right-aligned: a text 100 pixels wide sits at x = 344, ending at 444, on
  // the row at y = 364.
  const int width = statusLabel->fontMetrics().horizontalAdvance(text);
  statusLabel->setGeometry(kStatusRightEdge - width, 364, width, 12);
}

// Whether the text fits between the controls' left edge and the label's right edge.
bool MainWindow::StatusFits(const QString& text) const {
  return statusLabel->fontMetrics().horizontalAdvance(text) <= kStatusRightEdge - kControlsLeftEdge;
}

}  // namespace kazerune::gui
