// The window as it first appears: layout, fonts, tab order, accelerators,
// and the start-up check of the database file.

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "main/check_list_box.h"
#include "tests/main/window_harness.h"

using namespace kazerune::gui;
using namespace kazerune::testing;

// Each private slot is one test, run in declaration order by QTEST_MAIN; every test builds its own
// WindowHarness and opens a fresh window, so no state carries over from one test to the next.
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

// One row per control: the member to look up, its geometry in window coordinates, and a caption.
// The caption is compared only for buttons and combo boxes. The numbers line up: btnAction ends at
// 10+100=110 and btnClear runs from 111 to 111+99=210. That is the right edge of clstArea (10+200)
// and of btnCancel (10+200). prgBar spans the full 454 width and ends at 378+16=394, the window's
// height.
void WindowStartupTest::ControlsSitAtTheirPlaces_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("caption");
  QTest::newRow("chkArea") << "chkArea" << QRect(14, 14, 77, 12) << "地域選択 :";
  QTest::newRow("cmbArea") << "cmbArea" << QRect(97, 10, 113, 20) << "（全都道府県）";
  QTest::newRow("clstArea") << "clstArea" << QRect(10, 34, 200, 244) << "";
  QTest::newRow("chkNew") << "chkNew" << QRect(14, 285, 155, 12) << "新着情報のみを取得する";
  QTest::newRow("chkService") << "chkService" << QRect(223, 14, 110, 12) << "サービスの種類 :";
  QTest::newRow("clstService") << "clstService" << QRect(219, 34, 225, 324) << "";
  QTest::newRow("btnAction") << "btnAction" << QRect(10, 305, 100, 26) << "取得開始 (&R)";
  QTest::newRow("btnClear") << "btnClear" << QRect(111, 305, 99, 26) << "クリア (&C)";
  QTest::newRow("btnCancel") << "btnCancel" << QRect(10, 332, 200, 26) << "キャンセル (&C)";
  QTest::newRow("prgBar") << "prgBar" << QRect(0, 378, 454, 16) << "";
  QTest::newRow("btnAreaUpdate") << "btnAreaUpdate" << QRect(411, 11, 33, 17) << "ｴﾘｱ";
}

void WindowStartupTest::ControlsSitAtTheirPlaces() {
  QFETCH(QString, control);
  QFETCH(QRect, place);
  QFETCH(QString, caption);
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  // Row names map to widgets; at() throws for a name not listed here, so a new data row needs an
  // entry in this map as well.
  const std::map<QString, QWidget*> controls = {{"chkArea", window.chkArea},
                                                {"cmbArea", window.cmbArea},
                                                {"clstArea", window.clstArea},
                                                {"chkNew", window.chkNew},
                                                {"chkService", window.chkService},
                                                {"clstService", window.clstService},
                                                {"btnAction", window.btnAction},
                                                {"btnClear", window.btnClear},
                                                {"btnCancel", window.btnCancel},
                                                {"prgBar", window.prgBar},
                                                {"btnAreaUpdate", window.btnAreaUpdate}};
  QWidget* widget = controls.at(control);
  QCOMPARE(widget->geometry(), place);
  // The parent must be the window itself, so the geometry compared above is relative to the window
  // and not to some container inside it.
  QCOMPARE(widget->parentWidget(), &window);
  // QCheckBox and QPushButton both derive from QAbstractButton, so check boxes and push buttons
  // have their text compared here. For the combo, the current text is whichever entry is selected
  // on start.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), caption);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) QCOMPARE(combo->currentText(), caption);
}

// A minimum size equal to the maximum size means the user cannot resize the window. The title bar
// keeps its minimise button but has no maximise button.
void WindowStartupTest::WindowIsFixedWithoutMaximise() {
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  QCOMPARE(window.windowTitle(), QString("Kazerune"));
  QCOMPARE(window.size(), QSize(454, 394));
  QCOMPARE(window.minimumSize(), window.maximumSize());
  QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
}

// pixelSize() gives -1 for a font whose size was set in points, so these checks pass only if sizes
// are given in pixels.
void WindowStartupTest::FontsAndRowHeights() {
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  QCOMPARE(window.font().pixelSize(), 12);
  QCOMPARE(window.btnAction->font().pixelSize(), 12);
  for (TCheckListBox* list : {window.clstArea, window.clstService}) {
    QCOMPARE(list->font().pixelSize(), 13);
    // Each row is 16 px high and the second row begins exactly 16 px below the first, so rows have
    // no gap between them. Both lists need at least two items, which InitialState confirms.
    QCOMPARE(list->visualItemRect(list->item(0)).height(), 16);
    QCOMPARE(list->visualItemRect(list->item(1)).top(), list->visualItemRect(list->item(0)).top() + 16);
  }
  // The family check runs only where IPAPGothic is installed. QSKIP ends the test there, after the
  // size checks above have already passed.
  const QStringList faces = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "Noto Sans CJK JP"};
  if (!QFontDatabase::families().contains("IPAPGothic")) QSKIP("IPAPGothic is not installed");
  QVERIFY2(faces.contains(window.font().family()), qPrintable(window.font().family()));
}

void WindowStartupTest::StatusLabelKeepsItsRightEdge() {
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  QLabel& label = *window.lblStatus;
  QCOMPARE(label.text(), QString("　　　"));
  // Only the right edge (x + width) and the top are fixed, not x or the width. 444 = 454 − 10,
  // which is also the right edge of clstService (219+225) and btnAreaUpdate (411+33).
  QCOMPARE(label.x() + label.width(), 444);
  QCOMPARE(label.y(), 364);
}

void WindowStartupTest::InitialState() {
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  QVERIFY(IsIdle(window));
  QVERIFY(!window.btnAreaUpdate->isVisible());
  QVERIFY(!window.btnAreaUpdate->isEnabled());
  QCOMPARE(window.prgBar->minimum(), 0);
  QCOMPARE(window.prgBar->maximum(), 100);
  QCOMPARE(window.prgBar->value(), 0);
  // The combo holds 48 entries: the whole-country entry at index 0 and then 47 prefectures.
  // clstArea holds the same 47 without that first entry, so list index 12 corresponds to combo
  // index 13.
  QCOMPARE(window.cmbArea->count(), 48);
  QCOMPARE(window.cmbArea->itemText(1), QString("北海道"));
  QCOMPARE(window.cmbArea->itemText(47), QString("沖縄県"));
  QCOMPARE(window.clstArea->Count(), 47);
  QCOMPARE(window.clstArea->ItemText(12), QString("東京都"));
  QCOMPARE(window.clstService->Count(), 29);
  QCOMPARE(window.clstService->ItemText(0), QString("居宅介護"));
  QCOMPARE(window.clstService->ItemText(28), QString("障害児相談支援"));
  QVERIFY(!window.chkArea->isChecked());
  QVERIFY(!window.chkService->isChecked());
  QVERIFY(!window.chkNew->isChecked());
}

// Starting from chkArea, eight Tab presses must visit the next eight entries in turn. The last
// press wraps back to chkArea, so no other focusable control, btnCancel included, sits in the
// chain.
void WindowStartupTest::TabVisitsTheControlsInOrder() {
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  // Key clicks reach widgets only through the active window, so the test waits for activation
  // before sending any keys.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const QList<QWidget*> order = {window.chkArea,   window.cmbArea,    window.clstArea,
                                 window.chkNew,    window.chkService, window.clstService,
                                 window.btnAction, window.btnClear,   window.chkArea};
  window.chkArea->setFocus();
  for (qsizetype step = 1; step < order.size(); ++step) {
    // Tab goes to whichever widget holds focus right now, so each press continues from where the
    // previous one left the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), order[step]);
  }
}

// btnClear and btnCancel both carry &C in their captions. While idle, Alt+C must reach Clear,
// whose result is exactly one recorded message box with this caption. QTRY_COMPARE polls because
// the box may appear only after the event loop runs.
void WindowStartupTest::AltCIsClearWhileIdle() {
  WindowHarness harness;
  TFrmMain& window = harness.Open();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(harness.messages.Captions(), QStringList{"変更確認"});
}

void WindowStartupTest::MissingDatabaseIsReportedAndEndsTheProgram() {
  WindowHarness harness(false);
  harness.WriteIni("[Config]\nAreaSel=13\n");
  bool visibleWhenAsked = false;
  // onShow runs as the message box appears and records whether the window is visible at that
  // moment. This shows the error is raised after the window is shown, not before.
  harness.messages.onShow = [&](const auto&) { visibleWhenAsked = harness.window->isVisible(); };
  harness.Open();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QString("DBファイルの設定が正しくありません。\n管理者に確認してください。"));
  QCOMPARE(harness.messages.shown[0].caption, QString("設定エラー"));
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgOk | MsgIconInformation | MsgTopmost});
  QVERIFY(visibleWhenAsked);
  // The harness counts requests to end the program rather than letting the process exit, so the
  // checks below still run.
  QCOMPARE(harness.terminations, 1);
  // AreaSel=13 from the ini file is not applied, since the combo stays at index 0. The ini text is
  // left byte for byte as written, so the failed start writes nothing back.
  QCOMPARE(harness.window->cmbArea->currentIndex(), 0);
  QCOMPARE(harness.IniText(), std::string("[Config]\nAreaSel=13\n"));
}

QTEST_MAIN(WindowStartupTest)
#include "window_startup_test.moc"
