#include "EditorAskWin.h"

#include "DialogControls.h"
#include "EditorTexts.h"
#include "WinText.h"
#include "WinWindowKit.h"

#include <commdlg.h>

#include <vector>

namespace tv::win32 {

namespace {

// The list file dialogs' filters: fireworks lists, all files.
std::vector<std::pair<std::string, std::string>> ListFilters() {
  return FilterPairs(std::string(editor_text::kListFilter) + "|*." + editor_text::kListExtension + "|" +
                     editor_text::kAllFilter + "|*.*");
}

}  // namespace

std::wstring MessageBoxText(const std::string& sjis) {
  const std::wstring text = WideFromSjis(sjis);
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == L'\r' && (i + 1 >= text.size() || text[i + 1] != L'\n')) out += L'\n';
  }
  return out;
}

// The open or save dialog of list files, with the default extension. The chosen file need not
// exist (a missing one fails to open, with the session's message), and the save dialog asks
// nothing about overwriting: the session asks its own question.
static std::string RunListDialog(HWND owner, bool save, const std::string& initialDir, const std::string& startName) {
  return RunFileDialog(owner, {save, ListFilters(), initialDir, startName, L"fwl", save ? DWORD{OFN_PATHMUSTEXIST} : 0});
}

std::string EditorAskWin::chooseOpenFile(const std::string& dataDir) {
  return RunListDialog(owner_, false, dataDir, {});
}

std::string EditorAskWin::chooseSaveFile(const std::string& startName) {
  return RunListDialog(owner_, true, {}, startName);
}

EditorAsk::Answer EditorAskWin::ask(const std::string& text) {
  switch (MessageBoxW(owner_, MessageBoxText(text).c_str(), WideFromUtf8(editor_text::kAskCaption).c_str(),
                      MB_YESNOCANCEL | MB_ICONINFORMATION)) {
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    default: return Answer::Cancel;
  }
}

void EditorAskWin::showError(const std::string& text) {
  MessageBoxW(owner_, MessageBoxText(text).c_str(), WideFromUtf8(editor_text::kErrorCaption).c_str(), MB_OK | MB_ICONERROR);
}

void EditorAskWin::showMessage(const std::string& text) {
  MessageBoxW(owner_, MessageBoxText(text).c_str(), WideFromUtf8(editor_text::kProgramTitle).c_str(), MB_OK);
}

}  // namespace tv::win32
