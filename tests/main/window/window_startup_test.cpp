// The window as it first appears: layout, fonts, tab order, accelerators,
// and the start-up check of the database file.

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "main/window/check_list_box.h"
#include "tests/main/window/window_harness.h"

using namespace kazerune::gui;
using namespace kazerune::testing;

// Every slot opens a fresh window through its own harness and checks it before any user action,
// apart from the focus and key tests.
class WindowStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void ControlsSitAtTheirPlaces_data();
  void ControlsSitAtTheirPlaces();
  void WindowIsFixedWithoutMaximise();
  void FontsAndRowHeights();
  void StatusLabelKeepsItsRightEdge();
  void InitialState();
  void TabVisitsTheControlsInOrder();
  void AltCIsClearWhileIdle();
  void MissingDatabaseIsReportedAndEndsTheProgram();
};

// Each row names a control, its geometry inside the client area and its text; rows with an empty
// caption are controls that are neither buttons nor combos, so their text is never compared.
void WindowStartupTest::ControlsSitAtTheirPlaces_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("caption");
  QTest::newRow("allAreasCheck") << "allAreasCheck" << QRect(14, 14, 77, 12) << "地域選択 :";
  QTest::newRow("areaCombo") << "areaCombo" << QRect(97, 10, 113, 20) << "（全都道府県）";
  QTest::newRow("areaList") << "areaList" << QRect(10, 34, 200, 244) << "";
  QTest::newRow("newInfoCheck") << "newInfoCheck" << QRect(14, 285, 155, 12) << "新着情報のみを取得する";
  QTest::newRow("allServicesCheck") << "allServicesCheck" << QRect(223, 14, 110, 12) << "サービスの種類 :";
  QTest::newRow("serviceList") << "serviceList" << QRect(219, 34, 225, 324) << "";
  QTest::newRow("startButton") << "startButton" << QRect(10, 305, 100, 26) << "取得開始 (&R)";
  QTest::newRow("clearButton") << "clearButton" << QRect(111, 305, 99, 26) << "クリア (&C)";
  QTest::newRow("cancelButton") << "cancelButton" << QRect(10, 332, 200, 26) << "キャンセル (&C)";
  QTest::newRow("progressBar") << "progressBar" << QRect(0, 378, 454, 16) << "";
  QTest::newRow("refreshAreasButton") << "refreshAreasButton" << QRect(411, 11, 33, 17) << "ｴﾘｱ";
}

void WindowStartupTest::ControlsSitAtTheirPlaces() {
  QFETCH(QString, control);
  QFETCH(QRect, place);
  QFETCH(QString, caption);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // The map lets the data rows name controls as strings; at() throws for a name that is not
  // listed.
  const std::map<QString, QWidget*> controls = {{"allAreasCheck", window.allAreasCheck},
                                                {"areaCombo", window.areaCombo},
                                                {"areaList", window.areaList},
                                                {"newInfoCheck", window.newInfoCheck},
                                                {"allServicesCheck", window.allServicesCheck},
                                                {"serviceList", window.serviceList},
                                                {"startButton", window.startButton},
                                                {"clearButton", window.clearButton},
                                                {"cancelButton", window.cancelButton},
                                                {"progressBar", window.progressBar},
                                                {"refreshAreasButton", window.refreshAreasButton}};
  QWidget* widget = controls.at(control);
  QCOMPARE(widget->geometry(), place);
  // Below the menu bar, in the client area.
  QCOMPARE(widget->window(), &window);
  // The client area is a fixed 454×394 that starts right below the menu bar, which is why the y
  // values in the rows need no menu offset.
  QCOMPARE(widget->parentWidget()->geometry(), QRect(0, window.menuBar->height(), 454, 394));
  // Check boxes and push buttons are both QAbstractButton, so their text is compared; for the
  // combo, its current text is compared.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), caption);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) QCOMPARE(combo->currentText(), caption);
}

// The outer size is the client area plus the menu bar height; equal minimum and maximum sizes keep
// it fixed, and only the minimise button is offered.
void WindowStartupTest::WindowIsFixedWithoutMaximise() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QCOMPARE(window.windowTitle(), QString("Kazerune"));
  QCOMPARE(window.size(), QSize(454, 394 + window.menuBar->height()));
  QCOMPARE(window.minimumSize(), window.maximumSize());
  QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
}

// Windows and buttons use 12 px text and both lists 13 px; a list row is 16 px high, and the
// second row starts exactly 16 px below the first.
void WindowStartupTest::FontsAndRowHeights() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QCOMPARE(window.font().pixelSize(), 12);
  QCOMPARE(window.startButton->font().pixelSize(), 12);
  for (CheckListBox* list : {window.areaList, window.serviceList}) {
    QCOMPARE(list->font().pixelSize(), 13);
    QCOMPARE(list->visualItemRect(list->item(0)).height(), 16);
    QCOMPARE(list->visualItemRect(list->item(1)).top(), list->visualItemRect(list->item(0)).top() + 16);
  }
  const QStringList faces = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "Noto Sans CJK JP"};
  // The face is checked only where IPAPGothic is installed, and then any of the four listed
  // families passes.
  if (!QFontDatabase::families().contains("IPAPGothic")) QSKIP("IPAPGothic is not installed");
  QVERIFY2(faces.contains(window.font().family()), qPrintable(window.font().family()));
}

// The label starts as three full-width spaces, and its right edge stays at x 444, 10 px inside the
// 454 px client width.
void WindowStartupTest::StatusLabelKeepsItsRightEdge() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QLabel& label = *window.statusLabel;
  QCOMPARE(label.text(), QString("　　　"));
  QCOMPARE(label.x() + label.width(), 444);
  QCOMPARE(label.y(), 364);
}

// Combo index 0 is the all-prefectures entry, followed by 47 prefectures, so the area list row for
// a prefecture sits one below its combo index: 東京都 is row 12 here and index 13 in the combo.
void WindowStartupTest::InitialState() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(IsIdle(window));
  QVERIFY(!window.refreshAreasButton->isVisible());
  QVERIFY(!window.refreshAreasButton->isEnabled());
  QCOMPARE(window.progressBar->minimum(), 0);
  QCOMPARE(window.progressBar->maximum(), 100);
  QCOMPARE(window.progressBar->value(), 0);
  QCOMPARE(window.areaCombo->count(), 48);
  QCOMPARE(window.areaCombo->itemText(1), QString("北海道"));
  QCOMPARE(window.areaCombo->itemText(47), QString("沖縄県"));
  QCOMPARE(window.areaList->Count(), 47);
  QCOMPARE(window.areaList->ItemText(12), QString("東京都"));
  QCOMPARE(window.serviceList->Count(), 29);
  QCOMPARE(window.serviceList->ItemText(0), QString("居宅介護"));
  QCOMPARE(window.serviceList->ItemText(28), QString("障害児相談支援"));
  QVERIFY(!window.allAreasCheck->isChecked());
  QVERIFY(!window.allServicesCheck->isChecked());
  QVERIFY(!window.newInfoCheck->isChecked());
}

// The expected order ends with allAreasCheck again, so Tab must wrap around from clearButton;
// cancelButton and refreshAreasButton are never visited.
void WindowStartupTest::TabVisitsTheControlsInOrder() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Key clicks only move focus once the window is active, so the test waits for activation first.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const QList<QWidget*> order = {window.allAreasCheck, window.areaCombo,        window.areaList,
                                 window.newInfoCheck,  window.allServicesCheck, window.serviceList,
                                 window.startButton,   window.clearButton,      window.allAreasCheck};
  window.allAreasCheck->setFocus();
  for (qsizetype step = 1; step < order.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), order[step]);
  }
}

// Both clearButton and cancelButton carry &C; while idle, Alt+C must reach Clear, whose
// confirmation is captioned 変更確認. QTRY waits for the message to be shown through the event loop.
void WindowStartupTest::AltCIsClearWhileIdle() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(harness.messages.Captions(), QStringList{"変更確認"});
}

// The database check fails at open: one information message, shown while the window is already
// visible, then one termination request.
void WindowStartupTest::MissingDatabaseIsReportedAndEndsTheProgram() {
  WindowHarness harness(false);
  harness.WriteIni("[Config]\nAreaSel=13\n");
  bool visibleWhenAsked = false;
  // Visibility is sampled the moment the message is shown, because by the time the checks run the
  // window's state may already have changed.
  harness.messages.onShow = [&](const auto&) { visibleWhenAsked = harness.window->isVisible(); };
  harness.Open();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QString("DBファイルの設定が正しくありません。\n管理者に確認してください。"));
  QCOMPARE(harness.messages.shown[0].caption, QString("設定エラー"));
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgOk | MsgIconInformation | MsgTopmost});
  QVERIFY(visibleWhenAsked);
  QCOMPARE(harness.terminations, 1);
  // The stored AreaSel=13 is never applied, and the ini stays byte for byte as written, so nothing
  // is saved on this path.
  QCOMPARE(harness.window->areaCombo->currentIndex(), 0);
  QCOMPARE(harness.IniText(), std::string("[Config]\nAreaSel=13\n"));
}

QTEST_MAIN(WindowStartupTest)
#include "window_startup_test.moc"
