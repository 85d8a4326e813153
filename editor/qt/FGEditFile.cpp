#include "FGEdit.h"

#include <QCloseEvent>

namespace tv {

bool TfrmGEdit::FormCloseQuery() {
  // The unsaved-changes question, the run stopped, section Edit written.
  if (!session_->FormCloseQuery()) return false;
  emit closing();
  return true;
}

void TfrmGEdit::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}

}  // namespace tv
