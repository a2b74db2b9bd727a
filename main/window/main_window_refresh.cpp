// The city table refresh: a maintenance task started with Ctrl+Shift+F12 or
// from the menu, run off the window's thread. The status line and the
// progress bar follow it, キャンセル stops it, and once it has ended the
// status says how and the bar is empty again.

#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "areas/city_refresh.h"
#include "areas/prefectures.h"
#include "main/window/main_window.h"
#include "main/window/message_helper.h"

namespace kazerune::gui {

namespace {

// The status line of a refresh that has ended: how it ended.
QString CityRefreshEndStatus(CityRefreshOutcome outcome) {
  switch (outcome) {
    case CityRefreshOutcome::Replaced:
      return QStringLiteral("市区町村データを更新しました。");
    case CityRefreshOutcome::SiteUnreachable:
      return QStringLiteral("サイトにアクセスできないため市区町村データを更新できませんでした。");
    case CityRefreshOutcome::Failed:
      return QStringLiteral("エラーのため市区町村データを更新できませんでした。");
  }
  return QString();
}

}  // namespace

// What a refresh leaves for the window: how it ended, and the inserts that
// failed.
struct MainWindow::CityRefreshRun {
  CityRefreshResult result;
  std::vector<std::string> failedInserts;
};

// Posts the refresh's progress to the status label and the progress bar, and
// keeps the failed inserts for its end.
class MainWindow::CityRefreshDisplay final : public CityRefreshObserver {
 public:
  CityRefreshDisplay(MainWindow& window, const SiteTask& task, std::vector<std::string>& failedInserts)
      : window_(window), task_(task), failedInserts_(failedInserts) {}

  void PrefectureStarting(int areaId) override {
    task_.Post([&window = window_, areaId] {
      window.SetStatusText(QString::number(areaId) + QStringLiteral("/47 取得中..."));
    });
  }

  void PrefectureDone(int areaId) override {
    task_.Post([&window = window_, areaId] { window.progressBar->setValue(areaId); });
  }

  void InsertFailed(const std::string& statement) override { failedInserts_.push_back(statement); }

 private:
  MainWindow& window_;
  const SiteTask& task_;
  std::vector<std::string>& failedInserts_;
};

void MainWindow::RefreshAreasShortcut() {
  if (cancelButton->isEnabled() || worker_ || siteTask_) return;
  if (!Ask(QStringLiteral("市区町村データを更新しますか？"), QStringLiteral("確認"), MsgYesNo | MsgIconQuestion))
    return;
  RefreshAreasClicked();
}

void MainWindow::RefreshAreasClicked() {
  SiteConnection site = ConnectForSiteTask();
  auto refresh = std::make_shared<CityRefreshRun>();
  progressBar->setRange(0, kPrefectureCount);
  progressBar->setValue(0);
  StartSiteTask(
      std::move(site.access),
      [this, config = site.config, refresh](SiteAccess& access, const SiteTask& task) {
        CityRefreshDisplay display(*this, task, refresh->failedInserts);
        refresh->result = RefreshCityTable(database_, access, config, display);
      },
      [this, refresh](bool cancelled) { ReportCityRefresh(*refresh, cancelled); });
}

// The end of a refresh: "NG" for each failed insert, how it ended in the
// status line and its message. A refresh stopped with キャンセル before the
// table was replaced just says so.
void MainWindow::ReportCityRefresh(const CityRefreshRun& refresh, bool cancelled) {
  for (const std::string& statement : refresh.failedInserts) {
    qDebug().noquote() << QString::fromStdString(statement);
    Tell(QStringLiteral("NG"), windowTitle(), MsgOk);
  }
  const CityRefreshResult& result = refresh.result;
  if (cancelled && !result.Succeeded()) {
    SetStatusText(QStringLiteral("市区町村データの更新を中止しました。"));
    return;
  }
  SetStatusText(CityRefreshEndStatus(result.outcome));
  if (result.Succeeded()) {
    Tell(QStringLiteral("処理完了"), windowTitle(), MsgOk);
    return;
  }
  const QString details = result.failure ? QString::fromStdString(FailureDetails(*result.failure)) : QString();
  if (!details.isEmpty()) qDebug().noquote() << details;
  Tell(QString::fromStdString(CityRefreshFailureText(result)), QStringLiteral("Error"), MsgOk | MsgIconInformation,
       QString(), details);
}

}  // namespace kazerune::gui
