#pragma once
// FormKeyDown / FormKeyUp for the Up and Down keys: in the row fields they step to the previous
// or next row and leave the caret in the same field with its text selected; in the banner line or
// the drag check box they move the grid's current row. Installed as an event filter on the
// window and its controls; the keys are not consumed.
#include "EditorViewRules.h"

#include <QObject>

#include <functional>

class QAbstractItemView;
class QWidget;

namespace tv {

struct UpDownTargets {
  QWidget* window = nullptr;
  QWidget* edtTime = nullptr;    // field 1
  QWidget* cmbType = nullptr;    // field 2
  QWidget* cmbColor = nullptr;   // field 3
  QWidget* edtWidth = nullptr;   // field 4
  QWidget* edtHeight = nullptr;  // field 5
  QWidget* chkFire = nullptr;
  QAbstractItemView* sgdList = nullptr;
  QWidget* edtText = nullptr;
  std::function<int()> rowCount;
  std::function<int()> currentRow;
  std::function<void(int row)> setCurrentRow;  // a move of the grid's current row (shows it)
};

class UpDownKeys : public QObject {
  Q_OBJECT

 public:
  // Key down on the window, edtTime, edtWidth, edtHeight, chkFire, sgdList and edtText; key up
  // on all of these but edtText. The grid moves its own current row on its keys, so the handler
  // does not move it a second time there.
  UpDownKeys(UpDownTargets targets, QObject* parent = nullptr);

  int keyField() const { return keys_.keyField(); }  // KeyField: 0, or 1..5

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int focusedField() const;
  QWidget* field(int number) const;

  UpDownTargets t_;
  UpDownKeyState keys_;
};

}  // namespace tv
