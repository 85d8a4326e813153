#pragma once
// The Win32 editor's dialogs for the session: the common file dialogs (GetOpenFileNameW,
// GetSaveFileNameW) with the list filters, and the message boxes (MessageBoxW), all modal over
// the editor window.
#include "EditorAsk.h"

#include <windows.h>

namespace tv::win32 {

class EditorAskWin : public EditorAsk {
 public:
  void setOwner(HWND owner) { owner_ = owner; }

  std::string chooseOpenFile(const std::string& dataDir) override;
  std::string chooseSaveFile(const std::string& startName) override;
  Answer ask(const std::string& text) override;
  void showError(const std::string& text) override;
  void showMessage(const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

// A message text for MessageBoxW: every lone carriage return as a line end.
std::wstring MessageBoxText(const std::string& sjis);

}  // namespace tv::win32
