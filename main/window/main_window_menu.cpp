// The menu bar above the controls: the list files (workbook, merge), the site
// check, the city table refresh, the settings file, the guide and the
// version. The menu is locked while a run, the site check or the refresh
// goes on.

#include <exception>
#include <memory>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QStringList>
#include <QtGlobal>

#include "crawl/library_versions.h"
#include "crawl/site_check.h"
#include "crawl/site_check_text.h"
#include "lists/list_changes.h"
#include "lists/list_merge.h"
#include "lists/list_workbook.h"
#include "main/window/local_path.h"
#include "main/window/main_window.h"
#include "main/window/message_helper.h"
#include "main/window/save_dialog.h"
#include "net/program_files.h"
#include "parse/file_path.h"

namespace kazerune::gui {

namespace {

constexpr const char* kCsvFilter = "CSVファイル (*.csv)|*.csv";
constexpr const char* kWorkbookFilter = "Excel ブック (*.xlsx)|*.xlsx";
// The town the window's site check searches: 千代田区, which always has facilities.
constexpr const char* kCheckedTown = "13101";
// The steps of a site check, one for each stage.
constexpr int kSiteCheckSteps = static_cast<int>(SiteCheckStage::FacilityPages) + 1;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The status line while step `step` of a site check goes on.
QString SiteCheckStatus(int step) {
  return QStringLiteral("公表サイトを確認しています... (%1/%2)").arg(step).arg(kSiteCheckSteps);
}

// A list command's summary ("行: 5  リンク: 5  出力: …") one count a line:
// the message box wraps a long line anywhere, a count's name and its number
// apart.
QString SummaryLines(const std::string& summary) {
  return Utf8(summary).replace(QStringLiteral("  "), QStringLiteral("\n"));
}

// The workbook's name beside the CSV file.
QString WorkbookBeside(const QString& csv) {
  const QFileInfo info(csv);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".xlsx"));
}

}  // namespace

void MainWindow::CreateMenu() {
  menuBar = new QMenuBar(this);
  const auto item = [this](QMenu* menu, const char* text, void (MainWindow::*handler)()) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return action;
  };
  QMenu* file = menuBar->addMenu(QStringLiteral("ファイル(&F)"));
  updateListAction = item(file, "一覧を最新にする(&U)...", &MainWindow::UpdateListClicked);
  file->addSeparator();
  convertToWorkbookAction = item(file, "Excel ブックに変換(&E)...", &MainWindow::ConvertToWorkbookClicked);
  mergeNewInfoAction = item(file, "一覧に新着情報を反映(&M)...", &MainWindow::MergeNewInfoClicked);
  compareListsAction = item(file, "2 つの一覧を比べる(&C)...", &MainWindow::CompareListsClicked);
  file->addSeparator();
  workbookAfterRunAction = file->addAction(QStringLiteral("取得後に Excel ブックも作成する(&W)"));
  workbookAfterRunAction->setCheckable(true);
  file->addSeparator();
  quitAction = item(file, "終了(&X)", &MainWindow::QuitClicked);
  QMenu* tools = menuBar->addMenu(QStringLiteral("ツール(&T)"));
  checkSiteAction = item(tools, "サイトを確認(&S)...", &MainWindow::CheckSiteClicked);
  refreshAreasAction = item(tools, "市区町村データを更新(&U)...", &MainWindow::RefreshAreasShortcut);
  scheduleUpdateAction = item(tools, "定期実行の設定(&R)...", &MainWindow::ScheduleUpdateClicked);
  openSettingsAction = item(tools, "設定ファイルを開く(&O)", &MainWindow::OpenSettingsClicked);
  QMenu* help = menuBar->addMenu(QStringLiteral("ヘルプ(&H)"));
  guideAction = item(help, "利用の手引き(&G)", &MainWindow::GuideClicked);
  aboutAction = item(help, "バージョン情報(&A)", &MainWindow::AboutClicked);
  // F10 opens the first menu, as Alt+F does; not while the menu is locked.
  connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, menuBar, [this, file] {
    if (menuBar->isEnabled()) menuBar->setActiveAction(file->menuAction());
  });
  menuBar->adjustSize();
}

void MainWindow::SetMenuEnabled(bool enabled) { menuBar->setEnabled(enabled); }

// A file to read, or nothing when the user cancelled.
std::optional<QString> MainWindow::ChooseFileToRead(const QString& title) {
  return services_.saveDialog.Execute(this, {title, QString::fromUtf8(kCsvFilter), QString(), FileChoice::Open});
}

// Runs a list command; a file that is not a CSV file of a run (named with its
// line), or one that cannot be written, is shown as an error.
bool MainWindow::ListCommandSucceeded(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    Tell(QString::fromUtf8(error.what()), QStringLiteral("Error"), MsgOk | MsgIconError);
    return false;
  }
}

// Runs a list command of the menu and shows its summary, one count a line,
// under the text and caption given; an error is shown instead.
void MainWindow::ShowListCommandSummary(const std::function<std::string()>& command, const QString& done,
                                        const QString& caption) {
  std::string summary;
  if (ListCommandSucceeded([&] { summary = command(); })) {
    Tell(done, caption, MsgOk | MsgIconInformation, SummaryLines(summary));
  }
}

void MainWindow::ConvertToWorkbookClicked() {
  const std::optional<QString> csv =
      ChooseFileToRead(QStringLiteral("Excel ブックにする CSV ファイルを選んでください"));
  if (!csv) return;
  const std::optional<QString> xlsx =
      services_.saveDialog.Execute(this, {QStringLiteral("Excel ブックの保存先を指定してください"),
                                          QString::fromUtf8(kWorkbookFilter), WorkbookBeside(*csv)});
  if (!xlsx) return;
  ShowListCommandSummary(
      [&] {
        return WorkbookSummary(WriteListWorkbook(LocalPath(*csv), LocalPath(*xlsx), HeldFileQuestion()),
                               LocalPath(*xlsx));
      },
      QStringLiteral("Excel ブックを作成しました。"), QStringLiteral("Excel ブックに変換"));
}

void MainWindow::MergeNewInfoClicked() {
  const std::optional<QString> base = ChooseFileToRead(QStringLiteral("元の一覧の CSV ファイルを選んでください"));
  if (!base) return;
  const std::optional<QString> newer = ChooseFileToRead(QStringLiteral("新着情報の CSV ファイルを選んでください"));
  if (!newer) return;
  const std::optional<QString> out = services_.saveDialog.Execute(
      this, {QStringLiteral("反映した一覧の保存先を指定してください"), QString::fromUtf8(kCsvFilter), *base});
  if (!out) return;
  ShowListCommandSummary(
      [&] {
        return MergeSummary(MergeListFiles(LocalPath(*base), LocalPath(*newer), LocalPath(*out), HeldFileQuestion()));
      },
      QStringLiteral("一覧に新着情報を反映しました。"), QStringLiteral("一覧に新着情報を反映"));
}

// The workbook of a run that wrote rows, beside its CSV file: its name, or
// nothing when it failed, which is shown, and the run's file stays as it is.
// The status says so meanwhile and then again how the run ended.
std::optional<QString> MainWindow::WriteWorkbookAfterRun() {
  const QString endStatus = statusLabel->text();
  SetStatusText(QStringLiteral("Excel ブックを作成しています..."));
  statusLabel->repaint();
  const QString xlsx = WorkbookBeside(outputFile_);
  const bool written =
      ListCommandSucceeded([&] { WriteListWorkbook(LocalPath(outputFile_), LocalPath(xlsx), HeldFileQuestion()); });
  SetStatusText(endStatus);
  if (!written) return std::nullopt;
  return xlsx;
}

// The changes between an older and a newer list, into a CSV file or, named
// .xlsx, a workbook.
void MainWindow::CompareListsClicked() {
  const std::optional<QString> older = ChooseFileToRead(QStringLiteral("古い一覧の CSV ファイルを選んでください"));
  if (!older) return;
  const std::optional<QString> newer = ChooseFileToRead(QStringLiteral("新しい一覧の CSV ファイルを選んでください"));
  if (!newer) return;
  const std::optional<QString> out = services_.saveDialog.Execute(
      this, {QStringLiteral("比べた結果の保存先を指定してください"),
             QString::fromUtf8(kCsvFilter) + QLatin1Char('|') + QString::fromUtf8(kWorkbookFilter),
             QStringLiteral("変更点.csv")});
  if (!out) return;
  ShowListCommandSummary(
      [&] {
        return ChangeSummary(
            CompareListFiles(LocalPath(*older), LocalPath(*newer), LocalPath(*out), HeldFileQuestion()));
      },
      QStringLiteral("2 つの一覧を比べました。"), QStringLiteral("2 つの一覧を比べる"));
}

void MainWindow::QuitClicked() { close(); }

// What a site check has found so far: its lines, and how its last step went.
struct MainWindow::SiteCheckRun {
  QStringList lines;
  SiteCheckOutcome outcome = SiteCheckOutcome::NotReached;
};

// The same four requests as the command line's --check-site, off the
// window's thread; the status line and the bar follow its steps. The steps
// and the verdict in one message at its end.
void MainWindow::CheckSiteClicked() {
  SiteConnection site = ConnectForSiteTask();
  auto check = std::make_shared<SiteCheckRun>();
  check->lines << Utf8(SiteCheckOpening(site.config));
  progressBar->setRange(0, kSiteCheckSteps);
  progressBar->setValue(0);
  SetStatusText(SiteCheckStatus(1));
  StartSiteTask(
      std::move(site.access),
      [this, config = site.config, check](SiteAccess& access, const SiteTask& task) {
        check->outcome = CheckSite(access, config, kCheckedTown, [&](const SiteCheckStep& step) {
          check->lines << Utf8(SiteCheckStepText(step, kCheckedTown));
          const int done = static_cast<int>(step.stage) + 1;
          task.Post([this, done] {
            progressBar->setValue(done);
            if (done < kSiteCheckSteps) SetStatusText(SiteCheckStatus(done + 1));
          });
        });
      },
      [this, check](bool cancelled) { ReportSiteCheck(*check, cancelled); });
}

void MainWindow::ReportSiteCheck(const SiteCheckRun& check, bool cancelled) {
  if (cancelled) {
    SetStatusText(QStringLiteral("サイトの確認を中止しました。"));
    return;
  }
  SetStatusText(QString());
  const unsigned icon = check.outcome == SiteCheckOutcome::Understood ? MsgIconInformation : MsgIconError;
  Tell(check.lines.join(QLatin1Char('\n')), QStringLiteral("サイトの確認"), MsgOk | icon,
       Utf8(SiteCheckVerdict(check.outcome)));
}

// The settings file in the system's editor, with the selection saved first so
// that its [Config] shows the window as it is.
void MainWindow::OpenSettingsClicked() {
  SaveSettings();
  OpenWithItsProgram(DataFile(kSettingsFileName), QStringLiteral("設定ファイルがありません: "));
}

void MainWindow::GuideClicked() {
  OpenWithItsProgram(services_.programFolder / kGuideFileName, QStringLiteral("利用の手引きが見つかりません: "));
}

// The file with the desktop's program for its type; when it is missing, the
// text and its name instead.
void MainWindow::OpenWithItsProgram(const std::filesystem::path& file, const QString& missingText) {
  if (!std::filesystem::exists(file)) {
    Tell(missingText + Utf8(Utf8Path(file)), QStringLiteral("Error"), MsgOk | MsgIconInformation);
    return;
  }
  services_.openFile(Utf8(Utf8Path(file)));
}

void MainWindow::AboutClicked() {
  QStringList lines{QStringLiteral("Kazerune ") + QStringLiteral(KAZERUNE_VERSION), QString(),
                    QStringLiteral("Qt ") + QString::fromLatin1(qVersion())};
  for (const LibraryVersion& library : CoreLibraryVersions()) {
    lines << Utf8(library.name) + QLatin1Char(' ') + Utf8(library.version);
  }
  const SiteConnection site = services_.siteFactory(services_.programFolder / kDataFolderName);
  Tell(lines.join(QLatin1Char('\n')), QStringLiteral("バージョン情報"), MsgOk | MsgIconInformation,
       QStringLiteral("公表サイト: ") + Utf8(site.config.host));
}

}  // namespace kazerune::gui
