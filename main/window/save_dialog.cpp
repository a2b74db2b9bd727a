/*
 * Shows Qt's open or save file dialog for a request, after turning its "|"-separated filter pairs
 * into Qt's filter form. An empty answer, which is what a cancel gives, becomes nothing.
 */
#include "main/window/save_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace kazerune::gui {

namespace {

// "Description|pattern|..." pairs in the file dialog's "Description (pattern);;..." form.
QString DialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // A trailing description without a pattern is dropped. "CSVファイル (*.csv)|*.csv" already ends with
  // "(*.csv)" and is kept as it is, while "Text|*.txt" becomes "Text (*.txt)".
  for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
    const QString& description = parts[index];
    const QString pattern = QStringLiteral("(%1)").arg(parts[index + 1]);
    filters << (description.endsWith(pattern) ? description : description + QLatin1Char(' ') + pattern);
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace

std::optional<QString> DesktopSaveDialog::Execute(QWidget* owner, const SaveDialogRequest& request) {
  const QString filter = DialogFilter(request.filter);
  const QString chosen = request.choice == FileChoice::Open
                             ? QFileDialog::getOpenFileName(owner, request.title, request.fileName, filter)
                             : QFileDialog::getSaveFileName(owner, request.title, request.fileName, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

}  // namespace kazerune::gui
