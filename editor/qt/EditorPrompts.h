#pragma once
// What the editor asks the user through dialogs: the list file dialogs and the message boxes.
// The window talks only to this interface, so tests can answer in place of the user.
#include "EditorAsk.h"

#include <QString>

#include <memory>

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

// The session's dialogs (plain, Shift-JIS) answered through EditorPrompts over the window: the
// texts converted, the chosen paths given with native separators, the open dialog starting in
// the folder of the last file chosen (DialogStartFolder) and every chosen file remembered.
class PromptsAsk : public EditorAsk {
 public:
  PromptsAsk(QWidget* parent, std::unique_ptr<EditorPrompts> prompts);
  void setPrompts(std::unique_ptr<EditorPrompts> prompts);

  std::string chooseOpenFile(const std::string& dataDir) override;
  std::string chooseSaveFile(const std::string& startName) override;
  Answer ask(const std::string& text) override;
  void showError(const std::string& text) override;
  void showMessage(const std::string& text) override;

 private:
  std::string chosen(const QString& path) const;
  QWidget* parent_;
  std::unique_ptr<EditorPrompts> prompts_;
};

// The file dialogs' filters: fireworks lists (*.fwl), all files (*.*).
QStringList ListFileFilters();

}  // namespace tv
