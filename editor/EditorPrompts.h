#pragma once
// What the editor asks the user through dialogs: the list file dialogs and the message boxes.
// The window talks only to this interface, so tests can answer in place of the user.
#include <QString>

class QWidget;

namespace tv {

class EditorPrompts {
 public:
  enum class Answer { Yes, No, Cancel };
  virtual ~EditorPrompts() = default;

  // The open dialog (open and append). The chosen path need not exist; empty when cancelled.
  virtual QString chooseOpenFile(QWidget* parent, const QString& initialFolder) = 0;
  // The save dialog (save as), starting with startName in its name field; it does not ask about
  // overwriting. Empty when cancelled.
  virtual QString chooseSaveFile(QWidget* parent, const QString& startName) = 0;
  // A question box with an information icon and Yes, No, Cancel; closing it unanswered is Cancel.
  // Two lines of text are separated by two carriage returns.
  virtual Answer ask(QWidget* parent, const QString& text) = 0;
  // A box with an error icon and an OK button.
  virtual void showError(QWidget* parent, const QString& text) = 0;
  // A plain message box with an OK button.
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

// The real dialogs: QFileDialog with the list filter and the default extension "fwl", QMessageBox.
class QtEditorPrompts : public EditorPrompts {
 public:
  QString chooseOpenFile(QWidget* parent, const QString& initialFolder) override;
  QString chooseSaveFile(QWidget* parent, const QString& startName) override;
  Answer ask(QWidget* parent, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
  void showMessage(QWidget* parent, const QString& text) override;
};

// The file dialogs' filters: fireworks lists (*.fwl), all files (*.*).
QStringList ListFileFilters();

}  // namespace tv
