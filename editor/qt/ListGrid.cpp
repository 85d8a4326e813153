/*
 * Shows the list in fixed-size cells and delays the report of a moved current cell until the
 * user's input has been handled. currentChanged() either emits at once or marks the move as
 * pending, depending on the input depth and the drag flag that the event handlers keep. flush()
 * later sends one signal for the pending moves. Separately, a fitted column's width is remembered
 * and applied again whenever the model is set or reset.
 */
#include "ListGrid.h"

#include "EditorLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace tv {

namespace {
constexpr int kColumnWidth = editor_layout::kGridColumnWidth;
constexpr int kRowHeight = editor_layout::kGridRowHeight;
}  // namespace

ListGrid::ListGrid(QWidget* parent) : QTableView(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // The style's own minimum section size may exceed these small cells, so it is lowered for both
  // headers.
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  // Fixed sections keep a list of 100,000 rows cheap: no per-row size is ever measured.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Scrolling by item makes the scroll bar's value a row number, which firstVisibleRow() and
  // setFirstVisibleRow() depend on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);  // a long name is cut at the cell edge
  setCornerButtonEnabled(false);
}

void ListGrid::fitColumnTo(int column, const QString& text) {
  fittedColumn_ = column;
  fittedText_ = text;
  applyFittedColumn();
}

void ListGrid::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  // Connected after the header's own handler, which sets every column back to the default.
  if (model) connect(model, &QAbstractItemModel::modelReset, this, &ListGrid::applyFittedColumn);
  applyFittedColumn();
}

void ListGrid::applyFittedColumn() {
  if (fittedColumn_ < 0 || !model() || fittedColumn_ >= model()->columnCount()) return;
  const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // The margin counts on both sides, plus one pixel: a text 40 wide with a textMargin of 3 needs
  // 47. A shorter text keeps the default width.
  const int needed = fontMetrics().horizontalAdvance(fittedText_) + 2 * textMargin + 1;
  setColumnWidth(fittedColumn_, std::max(kColumnWidth, needed));
}

// Integer division drops a partly visible row: a height of 250 with rows of 12 gives 20.
int ListGrid::visibleRowCount() const { return std::max(1, viewport()->height() / kRowHeight); }

int ListGrid::firstVisibleRow() const { return verticalScrollBar()->value(); }

void ListGrid::setFirstVisibleRow(int row) { verticalScrollBar()->setValue(row); }

void ListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!current.isValid()) return;
  if (inputDepth_ > 0 || dragging_)
    pending_ = true;
  else
    emit currentCellMoved();
}

void ListGrid::flush() {
  if (pending_ && inputDepth_ == 0 && !dragging_) {
    // Cleared before the signal, so that a slot which moves the cell again does not find the old
    // move still pending.
    pending_ = false;
    emit currentCellMoved();
  }
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
  ++inputDepth_;
  QTableView::keyPressEvent(event);
  --inputDepth_;
  flush();
}

void ListGrid::mousePressEvent(QMouseEvent* event) {
  ++inputDepth_;
  QTableView::mousePressEvent(event);
  --inputDepth_;
  dragging_ = event->button() == Qt::LeftButton;
  // A plain click shows its row at once; a drag that follows waits for the release.
  if (pending_) {
    // The drag flag is lifted for this one flush, which would otherwise hold the move back until
    // release.
    const bool wasDragging = dragging_;
    dragging_ = false;
    flush();
    dragging_ = wasDragging;
  }
}

void ListGrid::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  // Does nothing during a left-button drag; the move stays pending for the release.
  flush();
}

void ListGrid::mouseReleaseEvent(QMouseEvent* event) {
  ++inputDepth_;
  QTableView::mouseReleaseEvent(event);
  --inputDepth_;
  // The flag has to fall before flush(), which refuses to emit while it is set.
  dragging_ = false;
  flush();
}

}  // namespace tv
