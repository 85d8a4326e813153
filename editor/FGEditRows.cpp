#include "FGEdit.h"

#include "RowCommands.h"

namespace tv {

template <class RowEdit>
void TfrmGEdit::editRows(RowEdit edit) {
  const int column = currentColumn();
  ++noClickDepth_;
  const int current = edit();
  setCurrentCell(current, column);
  --noClickDepth_;
}

void TfrmGEdit::mnuCopyClick() {
  int top = 0, bottom = 0;
  selectionBounds(top, bottom);
  rowBuffer_->assign(CopyRows(model_->list(), top, bottom));
}

void TfrmGEdit::mnuCutClick() {
  mnuCopyClick();
  mnuSelectDeleteClick();
}

void TfrmGEdit::mnuPasteClick() {
  if (rowBuffer_->empty()) {
    prompts_->showMessage(this, QStringLiteral("貼り付けるデータがありません"));
    return;
  }
  editRows([&] { return model_->pasteRows(currentRow(), rowBuffer_->rows()); });
  sgdListClick();
  Modified = true;
}

void TfrmGEdit::mnuSelectDeleteClick() {
  int top = 0, bottom = 0;
  selectionBounds(top, bottom);
  editRows([&] { return model_->deleteRows(top, bottom - top + 1); });
  UpdateRowStatus();
  sgdListClick();
  Modified = true;
}

void TfrmGEdit::mnuDeleteClick() {
  editRows([&] { return model_->deleteRows(currentRow(), 1); });
  UpdateRowStatus();
  sgdListClick();
  Modified = true;
}

void TfrmGEdit::mnuInsertClick() {
  editRows([&] { return model_->insertRow(currentRow()); });
  sgdListClick();
  UpdateRowStatus();
  Modified = true;
}

void TfrmGEdit::mnuAddClick() {
  ++noClickDepth_;
  const int last = model_->addRow();
  --noClickDepth_;
  // Row first, then column 0: each move shows the row, so the Time field ends with the focus.
  setCurrentCell(last, currentColumn());
  setCurrentCell(last, 0);
  UpdateRowStatus();
  Modified = true;
}

}  // namespace tv
