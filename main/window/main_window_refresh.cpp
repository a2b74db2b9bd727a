// The city table refresh: a maintenance task started with Ctrl+Shift+F12.
// The status line and the progress bar follow it, and once it has ended the
// status says how and the bar is empty again.

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "areas/city_refresh.h"
#include "areas/prefectures.h"
#include "main/window/message_helper.h"
#include "main/window/main_window.h"
#include "main/window/refresh_lock.h"
#include "net/program_files.h"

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

// Shows the refresh's progress in the status label and the progress bar,
// and reports failed inserts.
class MainWindow::CityRefreshDisplay final : public CityRefreshObserver {
 public:
  explicit CityRefreshDisplay(MainWindow& window) : window_(window) {
    window_.progressBar->setRange(0, kPrefectureCount);
    window_.progressBar->setValue(0);
  }

  void PrefectureStarting(int areaId) override {
    window_.SetStatusText(QString::number(areaId) + QStringLiteral("/47 取得中..."));
    window_.statusLabel->repaint();
    window_.progressBar->setValue(areaId);
    window_.progressBar->repaint();
  }

  void PrefectureDone(int) override { QCoreApplication::processEvents(); }

  void InsertFailed(const std::string& statement) override {
    qDebug().noquote() << QString::fromStdString(statement);
    window_.Tell(QStringLiteral("NG"), window_.windowTitle(), MsgOk);
  }

 private:
  MainWindow& window_;
};

void MainWindow::RefreshAreasShortcut() {
  if (cancelButton->isEnabled() || worker_ || refreshing_) return;
  if (!Ask(QStringLiteral("市区町村データを更新しますか？"), QStringLiteral("確認"), MsgYesNo | MsgIconQuestion))
    return;
  RefreshAreasClicked();
}

void MainWindow::RefreshAreasClicked() {
  CityRefreshResult result;
  {
    RefreshLock lock(*this);
    SiteConnection site = services_.siteFactory(services_.programFolder / kDataFolderName);
    CityRefreshDisplay display(*this);
    result = RefreshCityTable(database_, *site.access, site.config, display);
  }
  SetStatusText(CityRefreshEndStatus(result.outcome));
  ReportCityRefresh(result);
  progressBar->setValue(0);
}

// The message of a refresh that has ended.
void MainWindow::ReportCityRefresh(const CityRefreshResult& result) {
  if (result.Succeeded()) {
    Tell(QStringLiteral("処理完了"), windowTitle(), MsgOk);
  } else {
    const QString details = result.failure ? QString::fromStdString(FailureDetails(*result.failure)) : QString();
    if (!details.isEmpty()) qDebug().noquote() << details;
    Tell(QString::fromStdString(CityRefreshFailureText(result)), QStringLiteral("Error"), MsgOk | MsgIconInformation,
         QString(), details);
  }
}

}  // namespace kazerune::gui
