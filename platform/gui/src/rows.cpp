// Rows of the item controls over a Qt list view.
#include "rows.h"

#include <QPainter>

namespace plat::win {

// Shows a window of a control's rows through Qt's model, view and delegate. The model and delegate
// hold no data: they read the range from the view and call its text and paintRow callbacks, adding
// first_ to turn a view row into a control index. setRows changes the range and resets the model.
class RowsView::Model : public QAbstractListModel {
public:
  explicit Model(RowsView* v) : QAbstractListModel(v), v_(v) {}
  void reset() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : v_->count_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return QVariant();
    return v_->text ? QVariant(v_->text(v_->first_ + index.row())) : QVariant();
  }

private:
  RowsView* v_;
};

class RowsView::Delegate : public QAbstractItemDelegate {
public:
  explicit Delegate(RowsView* v) : QAbstractItemDelegate(v), v_(v) {}
  void paint(QPainter* p, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    if (!v_->paintRow) return;
    // Placed by row number, not by the option's rectangle: after setRows(20, 5, 16), view row 3 is
    // index 23 at y 48. This matches the layout only while spacing is 0 and heights are uniform.
    QRect r(0, index.row() * v_->height_, v_->viewport()->width(), v_->height_);
    p->save();
    p->setClipRect(r);
    v_->paintRow(*p, r, v_->first_ + index.row());
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(std::max(1, v_->viewport()->width()), v_->height_);
  }

private:
  RowsView* v_;
};

RowsView::RowsView(QWidget* parent) : QListView(parent), model_(new Model(this)), delegate_(new Delegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSpacing(0);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  viewport()->setAutoFillBackground(true);
}

RowsView::~RowsView() = default;

void RowsView::setRows(int first, int count, int height) {
  first_ = first;
  count_ = std::max(0, count);
  height_ = std::max(1, height);
  // The range must be stored first, because the reset makes the view ask for it again.
  model_->reset();
  viewport()->update();
}

}  // namespace plat::win
