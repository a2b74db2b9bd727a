/*
 * A Qt list widget whose items each have a check box, with a delegate that fixes every row's
 * height. Any item change becomes clickCheck, but SetItems and SetChecked make their changes under
 * a QSignalBlocker, so ticks set from code emit nothing.
 */
#include "main/window/check_list_box.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace kazerune::gui {

namespace {

// Draws the items as usual, in rows of a fixed height.
class FixedRowDelegate final : public QStyledItemDelegate {
 public:
  FixedRowDelegate(QObject* parent, int rowHeight) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width comes from the usual drawing and the height is always the fixed one.
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
  }

 private:
  int rowHeight_;
};

}  // namespace

CheckListBox::CheckListBox(QWidget* parent, int rowHeight) : QListWidget(parent) {
  setItemDelegate(new FixedRowDelegate(this, rowHeight));
  // Uniform sizes let the view take every row's size from one row, which holds because the
  // delegate fixes the height.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // itemChanged is connected only here, so blocking this widget's signals also silences
  // clickCheck.
  connect(this, &QListWidget::itemChanged, this, [this] { emit clickCheck(); });
}

void CheckListBox::SetItems(const QStringList& texts) {
  const QSignalBlocker quiet(this);
  clear();
  for (const QString& text : texts) {
    auto* entry = new QListWidgetItem(text, this);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
  }
  // Row -1 leaves no item current after the items are replaced.
  setCurrentRow(-1);
}

bool CheckListBox::Checked(int index) const { return item(index)->checkState() == Qt::Checked; }

void CheckListBox::SetChecked(int index, bool checked) {
  const QSignalBlocker quiet(this);
  item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::SetAllChecked(bool checked) {
  // Each tick goes through SetChecked, so setting them all emits no clickCheck.
  for (int index = 0; index < count(); ++index) SetChecked(index, checked);
}

}  // namespace kazerune::gui
