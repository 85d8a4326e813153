#include "EditorAskWin.h"

#include "DialogControls.h"
#include "EditorTexts.h"
#include "WinText.h"

#include <commdlg.h>

#include <vector>

namespace tv::win32 {

namespace {

constexpr const char* kListFilter = "花火リスト(*.fwl)|*.fwl|すべてのファイル(*.*)|*.*";

// "desc|pattern|..." as the NUL-separated pairs of the common dialog, ending in two NULs.
std::wstring DialogFilter() {
  std::wstring filter;
  for (const auto& [desc, pattern] : FilterPairs(kListFilter)) {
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

std::string EditorAskWin::chooseOpenFile(const std::string& dataDir) {
  const std::wstring filter = DialogFilter();
  const std::wstring dir = FolderOf(dataDir);
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
  ofn.lpstrDefExt = L"fwl";
  // The chosen file need not exist: a missing one fails to open, with the session's message.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) return {};
  return SjisFromWide(file.data());
}

std::string EditorAskWin::chooseSaveFile(const std::string& startName) {
  const std::wstring filter = DialogFilter();
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring start = WideFromSjis(startName);
  start.copy(file.data(), file.size() - 1);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = L"fwl";
  // No overwrite question here: the session asks its own.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  if (!GetSaveFileNameW(&ofn)) return {};
  return SjisFromWide(file.data());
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
