// Internal: the rows of a list box, a tree or a report list as a Qt list view. The control decides which rows are
// on screen (it scrolls by itself); the view lays out exactly those rows, one below the other from its top, each
// painted by the control, and offers their texts to accessibility.
#pragma once
#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QListView>

#include <functional>

namespace plat::win {

class RowsView : public QListView {
public:
  explicit RowsView(QWidget* parent = nullptr);
  ~RowsView() override;

  // The rows shown: indexes first to first + count - 1 of the control, height pixels each.
  void setRows(int first, int count, int height);
  int first() const { return first_; }
  int rowHeight() const { return height_; }

  std::function<QString(int index)> text;
  // Paints one row of the control over rect (viewport coordinates, the full width of the view).
  std::function<void(QPainter& p, const QRect& rect, int index)> paintRow;

private:
  class Model;
  class Delegate;
  Model* model_;
  Delegate* delegate_;
  int first_ = 0, count_ = 0, height_ = 16;
};

}  // namespace plat::win
