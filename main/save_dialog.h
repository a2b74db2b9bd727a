#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace kazerune::gui {

// The save dialog of a run: its title, its file types ("Description|pattern"
// pairs, separated by "|") and the file name it starts with. The dialog
// itself asks before an existing file is replaced.
struct SaveDialogRequest {
  QString title;
  QString filter;
  QString fileName;
};

// The dialog that asks where the CSV file goes; the tests put a scripted one
// in its place.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<QString> Execute(QWidget* owner, const SaveDialogRequest& request) = 0;
};

// The desktop's file dialog.
class DesktopSaveDialog final : public SaveDialog {
 public:
  std::optional<QString> Execute(QWidget* owner, const SaveDialogRequest& request) override;
};

}  // namespace kazerune::gui
