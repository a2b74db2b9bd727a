/*
 * Shows the desktop's save-file dialog for a SaveDialogRequest, rewriting its filter pairs into
 * the dialog's own filter form.
 */
#include "main/save_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace kazerune::gui {

namespace {

// "Description|pattern|..." pairs in the file dialog's "Description (pattern);;..." form.
QString DialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // An odd last part without a pattern is dropped; "CSV|*.csv" and "CSV (*.csv)|*.csv" both give
  // "CSV (*.csv)".
  for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
    const QString& description = parts[index];
    const QString pattern = QStringLiteral("(%1)").arg(parts[index + 1]);
    filters << (description.endsWith(pattern) ? description : description + QLatin1Char(' ') + pattern);
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace

std::optional<QString> DesktopSaveDialog::Execute(QWidget* owner, const SaveDialogRequest& request) {
  const QString chosen =
      QFileDialog::getSaveFileName(owner, request.title, request.fileName, DialogFilter(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

}  // namespace kazerune::gui
