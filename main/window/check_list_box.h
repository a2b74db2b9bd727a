#pragma once

#include <QListWidget>
#include <QStringList>

namespace kazerune::gui {

// A list of items with a check box each, in rows of a fixed height. Only the
// user's toggles (mouse or space key) emit clickCheck; ticks set from code
// never do.
class CheckListBox : public QListWidget {
  Q_OBJECT

 public:
  CheckListBox(QWidget* parent, int rowHeight);

  // Replaces the items; none is ticked and none is current.
  void SetItems(const QStringList& texts);
  int Count() const { return count(); }
  QString ItemText(int index) const { return item(index)->text(); }
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  void SetAllChecked(bool checked);
  // -1 when no item is current.
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index) { setCurrentRow(index); }

 signals:
  void clickCheck();
};

}  // namespace kazerune::gui
