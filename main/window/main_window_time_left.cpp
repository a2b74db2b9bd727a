// The estimate of the time left as the window shows it (in the status label
// and the taskbar button's tooltip), and the facility counts of earlier
// searches that it goes by.

#include <QDebug>

#include "areas/town_facility_counts.h"
#include "crawl/run_plan.h"
#include "crawl/time_left.h"
#include "main/window/main_window.h"
#include "main/window/taskbar_progress.h"

namespace kazerune::gui {

// The time left gives way to a status that it would push out of the window
// (a long wait for the site); the taskbar button's tooltip keeps it.
void MainWindow::ShowRunProgress(const QString& status) {
  const int seconds = flags_.secondsLeft;
  const QString timeLeft =
      seconds < 0 ? QString() : QStringLiteral("残り約 ") + QString::fromStdString(TimeLeftText(seconds));
  const QString withTimeLeft = status + QStringLiteral("　") + timeLeft;
  SetStatusText(timeLeft.isEmpty() || !StatusFits(withTimeLeft) ? status : withTimeLeft);
  if (taskbarReady_) SetTaskbarToolTip(timeLeft);
}

// The counts only help the estimate: a database that cannot give or keep
// them does not stop the run.
std::map<std::string, int> MainWindow::LastFacilityCounts(const RunInputs& inputs) {
  try {
    return kazerune::LastFacilityCounts(database_, ServiceParameter(inputs.servicesChecked));
  } catch (const DatabaseError& error) {
    qDebug() << error.what();
    return {};
  }
}

void MainWindow::TownSearched(const std::string& townCode, const std::string& services, int facilities) {
  if (!worker_) return;
  try {
    StoreFacilityCount(database_, townCode, services, facilities);
  } catch (const DatabaseError& error) {
    qDebug() << error.what();
  }
}

}  // namespace kazerune::gui
