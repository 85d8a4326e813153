/*
 * Turns Up and Down keys into row moves. On a press, keys_ gets the row count, the current row and
 * the focused field and answers with the row to go to, negative for none; on the release it
 * answers with the field to enter again. Presses and releases must reach the same object, because
 * the release passes only the key code and the field has to be remembered from the press.
 */
#include "UpDownKeys.h"


#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tv {

UpDownKeys::UpDownKeys(UpDownTargets targets, QObject* parent) : QObject(parent), t_(std::move(targets)) {
  for (QWidget* w : {t_.window, t_.edtTime, t_.edtWidth, t_.edtHeight, t_.chkFire,
                     static_cast<QWidget*>(t_.sgdList), t_.edtText}) {
    if (w) w->installEventFilter(this);
  }
}

QWidget* UpDownKeys::field(int number) const {
  switch (number) {
    case 1: return t_.edtTime;
    case 2: return t_.cmbType;
    case 3: return t_.cmbColor;
    case 4: return t_.edtWidth;
    case 5: return t_.edtHeight;
    default: return nullptr;
  }
}

int UpDownKeys::focusedField() const {
  QWidget* focus = QApplication::focusWidget();
  for (int n = 1; n <= 5; ++n) {
    QWidget* f = field(n);
    // The focus may sit on an inner child, such as the line edit inside an editable combo box, so
    // descendants count as the field too.
    if (f && focus && (focus == f || f->isAncestorOf(focus))) return n;
  }
  return 0;
}

bool UpDownKeys::eventFilter(QObject* watched, QEvent* event) {
  const bool down = event->type() == QEvent::KeyPress;
  const bool up = event->type() == QEvent::KeyRelease;
  if (!down && !up) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int code = key->key() == Qt::Key_Up ? kKeyUp : key->key() == Qt::Key_Down ? kKeyDown : 0;
  if (code == 0) return QObject::eventFilter(watched, event);
  // The window's own handlers only see keys while none of its controls has the focus.
  if (watched == t_.window && QApplication::focusWidget() && t_.window->isAncestorOf(QApplication::focusWidget()))
    return QObject::eventFilter(watched, event);

  if (down) {
    const int rows = t_.rowCount ? t_.rowCount() : 0;
    const int row = t_.currentRow ? t_.currentRow() : 0;
    const int next = keys_.keyDown(code, rows, row, focusedField(), watched == t_.sgdList);
    if (next >= 0 && t_.setCurrentRow) t_.setCurrentRow(next);
  } else if (watched != t_.edtText) {
    const int number = keys_.keyUp(code);
    if (QWidget* f = field(number)) {
      // Setting the focus on a widget that already has it sends no focus event, so the focus goes
      // to the grid first and then back.
      if (t_.sgdList) t_.sgdList->setFocus(Qt::OtherFocusReason);
      f->setFocus(Qt::TabFocusReason);  // entered anew: its text selected, the grid's column set
    }
  }
  return QObject::eventFilter(watched, event);  // not consumed
}

}  // namespace tv
