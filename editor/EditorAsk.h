#pragma once
// What the editor asks the user through dialogs: the list file dialogs and the message boxes.
// The session talks only to this interface; each face answers with its own dialogs, and tests
// answer in place of the user. Texts and paths are Shift-JIS; a text of two lines has two
// carriage returns ("\r\r") between them.
#include <string>

namespace tv {

class EditorAsk {
 public:
  enum class Answer { Yes, No, Cancel };
  virtual ~EditorAsk() = default;

  // The open dialog (open and append), filters "花火リスト(*.fwl)" and "すべてのファイル(*.*)",
  // default extension "fwl". dataDir is the program's data folder with a trailing separator: the
  // dialog opens in the folder of the last file chosen in a dialog, else there. The chosen path
  // (full, native separators) need not exist; empty when cancelled.
  virtual std::string chooseOpenFile(const std::string& dataDir) = 0;
  // The save dialog (save as), same filters, with startName in its name field ("*.fwl" at first,
  // then the last path chosen). It does not ask about overwriting (the session does). The chosen
  // path (full, native separators); empty when cancelled.
  virtual std::string chooseSaveFile(const std::string& startName) = 0;
  // A question box "情報" with an information icon and Yes, No, Cancel; closed unanswered: Cancel.
  virtual Answer ask(const std::string& text) = 0;
  // A box "エラー" with an error icon and an OK button.
  virtual void showError(const std::string& text) = 0;
  // A plain message box with the program's title and an OK button.
  virtual void showMessage(const std::string& text) = 0;
};

}  // namespace tv
