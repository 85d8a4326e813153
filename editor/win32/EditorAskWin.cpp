#include "EditorAskWin.h"

#include "DialogControls.h"
#include "EditorTexts.h"
#include "WinText.h"

#include <commdlg.h>

#include <vector>

namespace tv::win32 {

namespace {


// "desc|pattern|..." as the NUL-separated pairs of the common dialog, ending in two NULs.
std::wstring DialogFilter() {
  std::wstring filter;
  const std::string pipe = std::string(editor_text::kListFilter) + "|*." + editor_text::kListExtension + "|" +
                           editor_text::kAllFilter + "|*.*";
  for (const auto& [desc, pattern] : FilterPairs(pipe)) {
    filter += WideFromUtf8(desc) + L'\0' + WideFromUtf8(pattern) + L'\0';
  }
  return filter + L'\0';
}

// The folder without its trailing separator, as the dialog takes it.
std::wstring FolderOf(const std::string& sjisDir) {
  std::wstring dir = WideFromSjis(sjisDir);
  while (dir.size() > 3 && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
  return dir;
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

// The common open or save dialog over owner with the list filters and the default extension;
// the chosen path, or empty when cancelled.
static std::string RunFileDialog(HWND owner, bool save, const std::wstring& initialDir, const std::wstring& startName) {
  const std::wstring filter = DialogFilter();
  std::vector<wchar_t> file(32768, L'\0');
  startName.copy(file.data(), file.size() - 1);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrDefExt = L"fwl";
  // The chosen file need not exist (a missing one fails to open, with the session's message), and
  // the save dialog asks nothing about overwriting: the session asks its own question.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (save ? OFN_PATHMUSTEXIST : 0);
  if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return {};
  return SjisFromWide(file.data());
}

std::string EditorAskWin::chooseOpenFile(const std::string& dataDir) {
  return RunFileDialog(owner_, false, FolderOf(dataDir), L"");
}

std::string EditorAskWin::chooseSaveFile(const std::string& startName) {
  return RunFileDialog(owner_, true, L"", WideFromSjis(startName));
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
