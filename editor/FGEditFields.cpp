#include "FGEdit.h"
#include "FGEditParts.h"

#include "FieldRules.h"
#include "ListFile.h"
#include "ListGrid.h"
#include "SjisQt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <array>

namespace tv {

using namespace gedit;

namespace {

// How many characters may be typed into the Time (column 0), Left and Top fields (3, 4). Only
// typing is limited: a longer text put in by the program (a cell read from a file) is shown whole.
int typedLimitOf(int column) { return column == 0 ? 3 : 4; }

}  // namespace

// Field bar: the headings Time, Type, Color, Left and Top over the five fields of the current row.
QWidget* TfrmGEdit::buildFieldBar(QWidget* parent) {
  pnlTop = panel(parent, "pnlTop");
  pnlTop->setFixedHeight(35);
  struct FieldSpec {
    const char* heading;
    int headingX, fieldX, fieldWidth;
    const char* hint;
  };
  static const FieldSpec specs[5] = {
      {"Time", 2, 0, 33, "前回から何秒後に打ち上げるかを設定します（1/20秒単位）"},
      {"Type", 34, 32, 38, "どのタイプの花火を打ち上げるか設定します"},
      {"Color", 74, 68, 34, "花火の基本色を設定します"},
      {"Left", 106, 101, 34, "打ち上げる場所（左端からの距離）を設定します"},
      {"Top", 138, 134, 35, "打ち上げる高さを設定します"},
  };
  std::array<QLabel*, 5> headings{};
  static const char* const headingNames[5] = {"lblTime", "lblType", "lblColor", "lblLeft", "lblTop"};
  for (int c = 0; c < 5; ++c) {
    auto* heading = new QLabel(QString::fromLatin1(specs[c].heading), pnlTop);
    heading->setObjectName(QString::fromLatin1(headingNames[c]));
    heading->move(specs[c].headingX, 2);
    heading->adjustSize();
    heading->setToolTip(QString::fromUtf8(specs[c].hint));
    headings[c] = heading;
  }
  auto makeEdit = [&](const char* name, int column) {
    auto* e = new QLineEdit(pnlTop);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(specs[column].fieldX, 12, specs[column].fieldWidth, 20);
    e->setToolTip(QString::fromUtf8(specs[column].hint));
    e->setTextMargins(0, 0, 0, 0);
    // Double-byte input is refused like every other character outside "-0123456789".
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Pasted text passes no key filter: a paste holding anything else (a comma or a line end
    // would split the saved row line) is refused as a whole. A cell shown by the program is not
    // checked, so a file's "abc" still shows as it is.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), e));
    connect(e, &QLineEdit::textChanged, this, [this, column] { onFieldEdited(column); });
    return e;
  };
  auto makeCombo = [&](const char* name, int column, const std::array<std::string, 10>& names) {
    auto* box = new QComboBox(pnlTop);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(specs[column].fieldX, 12, specs[column].fieldWidth, 20);
    box->setToolTip(QString::fromUtf8(specs[column].hint));
    box->setEditable(false);
    for (const std::string& n : names) box->addItem(QStringFromSjis(n));
    box->view()->setMinimumWidth(60);
    // The field is narrow: a slim arrow leaves room for the name.
    box->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 2px; }"
                                      "QComboBox::drop-down { width: 11px; border: none; }"
                                      "QComboBox::down-arrow { width: 7px; height: 7px; }"));
    connect(box, &QComboBox::activated, this, [this, column](int index) { onComboChosen(column, index); });
    return box;
  };
  edtTime = makeEdit("edtTime", 0);
  cmbType = makeCombo("cmbType", 1, TypeNames());
  cmbColor = makeCombo("cmbColor", 2, ColorNames());
  edtWidth = makeEdit("edtWidth", 3);
  edtHeight = makeEdit("edtHeight", 4);
  // The headings' lower edge reaches into the fields (y 12); their text stays readable over them.
  for (QLabel* h : headings) h->raise();
  setTabOrder(edtTime, cmbType);
  setTabOrder(cmbType, cmbColor);
  setTabOrder(cmbColor, edtWidth);
  setTabOrder(edtWidth, edtHeight);
  return pnlTop;
}

QWidget* TfrmGEdit::fieldOf(int column) const {
  switch (column) {
    case 0: return edtTime;
    case 1: return cmbType;
    case 2: return cmbColor;
    case 3: return edtWidth;
    default: return edtHeight;
  }
}

void TfrmGEdit::showFields(int row) {
  // A field writes its cell only when its text differs, so filling them changes nothing.
  cmbType->setCurrentIndex(TypeCodeOf(model_->cell(row, kColType)));
  cmbColor->setCurrentIndex(ColorCodeOf(model_->cell(row, kColColor)));
  edtTime->setText(model_->cellText(row, kColTime));
  edtWidth->setText(model_->cellText(row, kColLeft));
  edtHeight->setText(model_->cellText(row, kColTop));
}

void TfrmGEdit::onFieldEdited(int column) {
  const auto* field = static_cast<QLineEdit*>(fieldOf(column));
  const int row = currentRow();
  if (field->text() == model_->cellText(row, column)) return;
  model_->setCell(row, column, SjisFromQString(field->text()));
  Modified = true;
}

void TfrmGEdit::onComboChosen(int column, int index) {
  const auto& names = column == kColType ? TypeNames() : ColorNames();
  if (index < 0 || index > 9) return;
  const int row = currentRow();
  if (names[index] == model_->cell(row, column)) return;
  model_->setCell(row, column, names[index]);
  Modified = true;
}

void TfrmGEdit::onFieldEntered(int column) {
  if (auto* edit = qobject_cast<QLineEdit*>(fieldOf(column))) {
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    edit->selectAll();
  }
  if (currentColumn() != column || !sgdList->currentIndex().isValid()) setCurrentCell(currentRow(), column);
}

bool TfrmGEdit::eventFilter(QObject* watched, QEvent* e) {
  const int column = watched == edtTime    ? 0
                     : watched == cmbType   ? 1
                     : watched == cmbColor  ? 2
                     : watched == edtWidth  ? 3
                     : watched == edtHeight ? 4
                                            : -1;
  const bool numericField = column == 0 || column == 3 || column == 4;
  switch (e->type()) {
    case QEvent::ShortcutOverride: {
      // The window's menu keys act whichever control has the focus: a field may not keep them.
      const auto* key = static_cast<QKeyEvent*>(e);
      const QKeySequence pressed(key->keyCombination());
      for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuSelectDelete, N1, mnuInsert})
        if (a->shortcut() == pressed) return true;
      break;
    }
    case QEvent::KeyPress:
      if (numericField) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
        const QString text = key->text();
        if (text.isEmpty()) break;
        for (QChar ch : text)
          if (!FieldKeyPasses(ch.unicode())) return true;
        const auto* field = static_cast<QLineEdit*>(watched);
        const bool control = text.size() == 1 && text[0].unicode() < 32;
        if (!control && field->text().size() - field->selectedText().size() + text.size() > typedLimitOf(column))
          return true;
      }
      break;
    case QEvent::FocusIn: {
      // Focus coming back with the window (after a message box, say) is no entering of the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      if (column >= 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        onFieldEntered(column);
      break;
    }
    default: break;
  }
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace tv
