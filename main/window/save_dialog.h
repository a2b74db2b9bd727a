#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace kazerune::gui {

// Whether the dialog asks for a file to write or for an existing file to read.
enum class FileChoice { Save, Open };

// A file dialog: its title, its file types ("Description|pattern" pairs,
// separated by "|") and the file name it starts with. The save dialog itself
// asks before an existing file is replaced.
struct SaveDialogRequest {
  QString title;
  QString filter;
  QString fileName;
  FileChoice choice = FileChoice::Save;
};

// The dialog that asks where a file goes (the CSV file of a run, a workbook,
// a merged list) or which file to read; the tests put a scripted one in its
// place.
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
