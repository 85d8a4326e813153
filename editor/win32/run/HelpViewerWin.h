#pragma once
// The Win32 editor's help viewer ("Velyraエディタ ﾍﾙﾌﾟ"): an owned window with the contents page
// ("目次") and the topic finder ("検索") on tabs at the left and the chosen topic at the right,
// over the plain HelpFile. mnuContentsClick opens it on the contents, mnuHelpSeekClick on the
// finder; one viewer per owner, reused by later requests.
#include "HelpFile.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tv::win32 {

class GdiFont;

inline constexpr wchar_t kHelpViewerClass[] = L"TarvelleHelpViewer";
// Child ids inside the viewer.
inline constexpr int kHelpTabsId = 101;
inline constexpr int kHelpContentsId = 102;
inline constexpr int kHelpQueryLabelId = 103;
inline constexpr int kHelpQueryId = 104;
inline constexpr int kHelpResultsId = 105;
inline constexpr int kHelpPageId = 106;

class HelpViewerWin {
 public:
  explicit HelpViewerWin(HelpFile help);
  ~HelpViewerWin();
  HelpViewerWin(const HelpViewerWin&) = delete;
  HelpViewerWin& operator=(const HelpViewerWin&) = delete;

  // The viewer window over owner (may be null), hidden until a show call.
  bool create(HINSTANCE instance, HWND owner);
  HWND window() const { return hwnd_; }

  void showContents();  // the contents tab, its first topic shown
  void showFinder();    // the finder tab, the focus in its query field
  void showTopic(int index);
  // The finder's query (as typed into its field): the topics found are listed, the first shown.
  void search(const std::u16string& query);

  const HelpFile& help() const { return help_; }
  int currentTopic() const { return current_; }
  const std::vector<int>& found() const { return found_; }
  int currentTab() const;  // 0 contents, 1 finder
  std::wstring pageText() const;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void selectTab(int tab);
  void layout();

  HelpFile help_;
  HWND hwnd_ = nullptr;
  HWND tabs_ = nullptr, contents_ = nullptr, label_ = nullptr, query_ = nullptr, results_ = nullptr,
       page_ = nullptr;
  std::unique_ptr<GdiFont> font_;
  std::vector<int> found_;
  int current_ = -1;
  int leftWidth_ = 0;  // the tabs' side, as wide as the longest topic title needs
  bool filling_ = false;
};

enum class HelpRequest { Contents, Finder };

// The help commands: the help file is "Tarvelle.hlp" in the data folder (Shift-JIS, with its
// trailing '\'); the owner's viewer (made at the first request, gone with its window) opens on
// the contents or the finder and comes to the front. A missing or unreadable file gives an error
// box naming it, and null.
HelpViewerWin* OpenEditorHelpWin(HINSTANCE instance, HWND owner, const std::string& sjisDataDir, HelpRequest request);
// The owner's viewer, or null.
HelpViewerWin* EditorHelpViewerOf(HWND owner);
// For the message loop: Tab, the arrows and Escape in a viewer of the help commands (the
// message was handled when true).
bool IsEditorHelpMessage(MSG* msg);

}  // namespace tv::win32
