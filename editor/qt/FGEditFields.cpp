#include "FGEdit.h"
#include "FGEditParts.h"

#include "EditorLayout.h"
#include "EditorTexts.h"

#include "FieldRules.h"
#include "ListFile.h"
#include "ListGrid.h"
#include "SjisQt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QTimer>

#include <array>

namespace tv {

using namespace gedit;

namespace {

// Text put into a field at once (pasted) passes no key filter: it is refused whole unless the
// rule takes it.
class RuleValidator : public QValidator {
 public:
  RuleValidator(bool (*rule)(std::u16string_view), QObject* parent) : QValidator(parent), rule_(rule) {}
  State validate(QString& input, int&) const override {
    return rule_(input.toStdU16String()) ? Acceptable : Invalid;
  }

 private:
  bool (*rule_)(std::u16string_view);
};

}  // namespace

namespace gedit {
QValidator* TextRuleValidator(bool (*rule)(std::u16string_view), QObject* parent) {
  return new RuleValidator(rule, parent);
}
}  // namespace gedit

// Field bar: the headings Time, Type, Color, Left and Top over the five fields of the current row.
QWidget* TfrmGEdit::buildFieldBar(QWidget* parent) {
  pnlTop = panel(parent, "pnlTop");
  pnlTop->setFixedHeight(editor_layout::kFieldBarHeight);
  std::array<QLabel*, 5> headings{};
  for (int c = 0; c < 5; ++c) {
    const editor_text::FieldText& text = editor_text::kFields[static_cast<size_t>(c)];
    auto* heading = new QLabel(QString::fromLatin1(text.heading), pnlTop);
    heading->setObjectName(QString::fromLatin1(text.name));
    heading->move(editor_layout::kHeadingX[static_cast<size_t>(c)], editor_layout::kHeadingY);
    heading->adjustSize();
    heading->setToolTip(QString::fromUtf8(text.hintUtf8));
    headings[c] = heading;
  }
  auto makeEdit = [&](int column) {
    const editor_text::FieldText& text = editor_text::kFields[static_cast<size_t>(column)];
    auto* e = new QLineEdit(pnlTop);
    e->setObjectName(QString::fromLatin1(text.fieldName));
    const editor_layout::Place& at = editor_layout::kFieldPlaces[static_cast<size_t>(column)];
    e->setGeometry(at.x, at.y, at.width, at.height);
    e->setToolTip(QString::fromUtf8(text.hintUtf8));
    e->setTextMargins(0, 0, 0, 0);
    // Double-byte input is refused like every other character outside "-0123456789".
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // A cell shown by the program is not checked, so a file's "abc" still shows as it is.
    e->setValidator(TextRuleValidator(FieldTextAcceptable, e));
    connect(e, &QLineEdit::textChanged, this,
            [this, column](const QString& typed) { session_->fieldEdited(column, typed.toStdU16String()); });
    return e;
  };
  auto makeCombo = [&](int column, const std::array<std::string, 10>& names) {
    const editor_text::FieldText& text = editor_text::kFields[static_cast<size_t>(column)];
    auto* box = new QComboBox(pnlTop);
    box->setObjectName(QString::fromLatin1(text.fieldName));
    const editor_layout::Place& at = editor_layout::kFieldPlaces[static_cast<size_t>(column)];
    box->setGeometry(at.x, at.y, at.width, at.height);
    box->setToolTip(QString::fromUtf8(text.hintUtf8));
    box->setEditable(false);
    for (const std::string& n : names) box->addItem(QStringFromSjis(n));
    box->view()->setMinimumWidth(60);
    // The field is narrow: a slim arrow leaves room for the name.
    box->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 2px; }"
                                      "QComboBox::drop-down { width: 11px; border: none; }"
                                      "QComboBox::down-arrow { width: 7px; height: 7px; }"));
    connect(box, &QComboBox::activated, this, [this, column](int index) { session_->comboChosen(column, index); });
    return box;
  };
  edtTime = makeEdit(kColTime);
  cmbType = makeCombo(kColType, TypeNames());
  cmbColor = makeCombo(kColColor, ColorNames());
  edtWidth = makeEdit(kColLeft);
  edtHeight = makeEdit(kColTop);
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

void TfrmGEdit::onFieldEntered(int column) {
  if (auto* edit = qobject_cast<QLineEdit*>(fieldOf(column))) {
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    edit->selectAll();
  }
  session_->fieldEntered(column);
}

bool TfrmGEdit::eventFilter(QObject* watched, QEvent* e) {
  const int column = watched == edtTime    ? 0
                     : watched == cmbType   ? 1
                     : watched == cmbColor  ? 2
                     : watched == edtWidth  ? 3
                     : watched == edtHeight ? 4
                                            : -1;
  const bool numericField = IsNumericField(column);
  switch (e->type()) {
    case QEvent::ShortcutOverride: {
      // The window's menu keys act whichever control has the focus: a field may not keep them,
      // but for the undo and redo keys while a line has typing of its own to take back (or to do
      // again), as a text box does; then the list's history.
      const auto* key = static_cast<QKeyEvent*>(e);
      const QKeySequence pressed(key->keyCombination());
      const auto* line = qobject_cast<const QLineEdit*>(watched);
      for (const EditorMenu& menu : EditorMenuTable())
        for (const EditorMenuItem& item : menu.items) {
          const bool shortcut = (item.shortcut.ctrl && KeyOf(item.shortcut) == pressed) ||
                                (item.alternate.ctrl && KeyOf(item.alternate) == pressed);
          if (!shortcut) continue;
          if (line && item.command == EditorCommand::Undo && line->isUndoAvailable()) return false;
          if (line && item.command == EditorCommand::Redo && line->isRedoAvailable() && key->matches(QKeySequence::Redo))
            return false;
          return true;
        }
      break;
    }
    case QEvent::KeyPress:
      if (numericField) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
        // The field's own undo and redo (the window let it keep those keys).
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) break;
        const auto* field = static_cast<QLineEdit*>(watched);
        if (!FieldTypingAccepted(column, static_cast<int>(field->text().size()),
                                 static_cast<int>(field->selectedText().size()), key->text().toStdU16String()))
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
