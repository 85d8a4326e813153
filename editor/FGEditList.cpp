#include "FGEdit.h"

#include "FieldRules.h"
#include "ListGrid.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tv {

int TfrmGEdit::currentRow() const {
  const QModelIndex i = sgdList->currentIndex();
  return i.isValid() ? std::min(i.row(), model_->rowCount() - 1) : 0;
}

int TfrmGEdit::currentColumn() const {
  const QModelIndex i = sgdList->currentIndex();
  return i.isValid() ? i.column() : 0;
}

void TfrmGEdit::setCurrentCell(int row, int column) {
  row = std::clamp(row, 0, model_->rowCount() - 1);
  column = std::clamp(column, 0, 4);
  sgdList->selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::ClearAndSelect);
}

void TfrmGEdit::selectionBounds(int& top, int& bottom) const {
  top = bottom = currentRow();
  const QItemSelection sel = sgdList->selectionModel()->selection();
  bool any = false;
  for (const QItemSelectionRange& r : sel) {
    if (!r.isValid()) continue;
    top = any ? std::min(top, r.top()) : r.top();
    bottom = any ? std::max(bottom, r.bottom()) : r.bottom();
    any = true;
  }
  const int last = model_->rowCount() - 1;
  top = std::clamp(top, 0, last);
  bottom = std::clamp(bottom, top, last);
}

void TfrmGEdit::sgdListClick() {
  const int row = currentRow();
  const int column = currentColumn();
  showFields(row);
  fieldOf(column)->setFocus(Qt::OtherFocusReason);
  // The bar's range follows the list first, so that a row just added can be its position; the
  // position is the play row.
  run_->setTimeBarMax(model_->rowCount() - 1);
  run_->slbTimeChange(row);
  // While a run goes on unpaused the selection is the run's: the rows launched in the last tick.
  if (!run_->Running() || run_->Paused()) {
    int top = 0, bottom = 0;
    selectionBounds(top, bottom);
    SelectRows(top, bottom);
  }
  UpdateRowStatus();
}

void TfrmGEdit::UpdateRowStatus() {
  const int count = model_->rowCount();
  stbListPanels[0]->setText(QString::fromStdString(RowStatusText(currentRow(), count)));
  // Maximum := count - 1, position := PlayRow, then PlayRow and the labels follow the position.
  run_->refreshTimeBar();
}

void TfrmGEdit::SelectRows(int from, int to) {
  const int last = model_->rowCount() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  ++noClickDepth_;
  QItemSelectionModel* sm = sgdList->selectionModel();
  sm->setCurrentIndex(model_->index(to, 4), QItemSelectionModel::NoUpdate);
  sm->select(QItemSelection(model_->index(std::min(from, to), 0), model_->index(std::max(from, to), 4)),
             QItemSelectionModel::ClearAndSelect);
  --noClickDepth_;
  const int first = sgdList->firstVisibleRow();
  const int visible = sgdList->visibleRowCount();
  if (to < first)
    sgdList->setFirstVisibleRow(to);
  else if (to >= first + visible)
    sgdList->setFirstVisibleRow(to - visible + 1);
}

}  // namespace tv
