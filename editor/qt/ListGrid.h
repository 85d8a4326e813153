#pragma once
// The program list grid: a table view with fixed 32 px columns and 12 px rows, no headings, cell
// ranges selectable with the mouse or Shift and the arrows, nothing edited in place. A column can
// be widened to hold a given text whole in the grid's font (the font the system falls back to may
// be wider than the fixed-pitch one the widths were made for).
// currentCellMoved reports every move of the current cell once the view has settled its own
// selection: at once for moves made by the program, after the key or mouse event for the user's.
#include <QTableView>

namespace tv {

class ListGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ListGrid(QWidget* parent = nullptr);
  // Rows that fit whole into the viewport (at least 1).
  int visibleRowCount() const;
  int firstVisibleRow() const;
  void setFirstVisibleRow(int row);
  // Column `column` at least as wide as `text` in the grid's font, also after the model resets.
  void fitColumnTo(int column, const QString& text);
  void setModel(QAbstractItemModel* model) override;

 signals:
  void currentCellMoved();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void flush();
  void applyFittedColumn();
  int fittedColumn_ = -1;
  QString fittedText_;
  int inputDepth_ = 0;   // > 0 while a key or mouse event of the user is being handled
  bool dragging_ = false;
  bool pending_ = false;  // the current cell moved during that event
};

}  // namespace tv
