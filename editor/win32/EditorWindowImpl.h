#pragma once
// The Win32 editor window's insides (EditorWindowWin's implementation), one class with its
// definitions cut by concern:
//   EditorWindowWin.cpp     creation, the message loop and keys, first activation, closing
//   EditorWindowLayout.cpp  the bars, fields, grid, tool bar, timeline and status bars; docking; view options
//   EditorWindowList.cpp    what the session asks of the window: grid, fields, banner, status
//   EditorWindowMenus.cpp   the menu bar and accelerators built from the menu table; commands
//   EditorAskWin.cpp        the common file dialogs and message boxes
// The rules live in the session and the run (editor/); this class owns the windows and
// forwards. The run's components (preview, run bar, time bar, help, about) are editor/win32/run's.
#include "EditorAskWin.h"
#include "EditorControlIds.h"
#include "EditorPreviewWin.h"
#include "EditorRun.h"
#include "EditorSession.h"
#include "EditorSessionRunView.h"
#include "EditorViewRules.h"
#include "EditorWindowWin.h"
#include "ListGridWin.h"
#include "RunBarWin.h"
#include "TimeBarWin.h"
#include "TimelineWin.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tv::win32 {

class EditorWindowImpl final : public EditorSessionView {
 public:
  EditorWindowImpl(HINSTANCE instance, HWND owner, const EditorWindowPaths& paths);
  ~EditorWindowImpl() override;

  void setAsk(EditorAsk* ask);
  void setSoundPort(SoundPort* sound) { sound_ = sound; }
  void RunModal();
  HWND hwnd() const { return hwnd_; }
  EditorSession& session() { return *session_; }

  EditorWindowWin* outer_ = nullptr;
  std::function<void(HWND)> shown_;

  // ---- EditorSessionView (EditorWindowList.cpp) ----
  void setCaption(const std::string& sjis) override;
  std::optional<EditorCell> currentCell() const override;
  std::optional<EditorRowRange> selectedRows() const override;
  void moveCurrentCell(int row, int column) override;
  void selectRows(int from, int to) override;
  void rowsChanging(RowsChange change, int first, int count) override;
  void rowsChanged(RowsChange change, int first, int count) override;
  void showFields(const EditorFieldsShown& fields) override;
  void focusField(int column) override;
  std::u16string bannerLine() const override;
  void showBannerLine(const std::u16string& text) override;
  void showRowStatus(const std::string& text) override;
  void showPanelMessage(const std::string& sjis) override;
  void showChosen(int type, int color) override;
  void applyViewLayout(const ViewOptions& options, const ViewLayout& layout) override;
  void showTimeline(bool shown) override;
  EditorWindowState windowState() const override;
  void editHistoryChanged() override { refreshMenus(); }

 private:
  // What the run asks of the window beyond what the session answers.
  class RunView final : public EditorSessionRunView {
   public:
    RunView(EditorSession& session, EditorWindowImpl& window) : EditorSessionRunView(session), w_(window) {}
    bool dragFireAllowed() const override;
    void setStatusWord(const std::string& sjis) override;
    void setMessage(const std::string& sjis) override;
    void showTimeBar(int maximum, int position, const std::string& now, const std::string& max) override;
    void setButtons(const RunButtons& down) override;
    void setPauseChecked(bool checked) override;
    void setTimerOn(bool on) override;
    void clearPreview() override;
    void framePainted() override;

   private:
    EditorWindowImpl& w_;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK FieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT fieldMessage(HWND field, UINT msg, WPARAM wp, LPARAM lp);
  bool preTranslate(MSG& msg);  // keys the window sees whichever control has the focus
  bool lineTakesUndo(const MSG& msg);
  void onCommand(int id, int code, HWND control);
  void FormCreate();
  void FormActivate();  // the first activation
  void onClose();
  int fieldColumn(HWND control) const;  // 0..4, -1 for none
  int focusedFieldNumber() const;       // KeyField's numbering: 1..5, 0 for none

  // EditorWindowLayout.cpp
  int S(int designPixels) const;
  HWND make(const wchar_t* cls, const std::wstring& text, DWORD style, HWND parent, int x, int y, int w, int h, int id,
            DWORD exStyle = 0);
  HWND pane(HWND parent, int id);  // the preview's panel (idPnlScreen) is black
  void hint(HWND control, const char* utf8);
  void makeFonts();
  void buildControls();
  void onDpiChanged(int dpi, const RECT& suggested);
  void buildTextBar();
  void buildListPane();
  void buildFieldBar();
  void placeFieldBar();
  void buildSizeBar();
  void placeSizeBar();
  void buildToolBar();
  void placeToolBar();
  void buildPreviewAndTimeBar();
  void buildStatusBars();
  void dock();  // places every bar after the view layout and the client size
  bool drawToolButton(const DRAWITEMSTRUCT& d);
  void setStatusPanel(HWND bar, int panel, const std::wstring& text, bool centred);
  void repaintToolButtons();

  // EditorWindowMenus.cpp
  void buildMenus();
  void refreshMenus();
  void onMenuCommand(int id);

  HINSTANCE instance_;
  HWND owner_;
  EditorWindowPaths paths_;
  EditorAskWin ownAsk_;
  EditorAsk* ask_ = &ownAsk_;
  SoundPort* sound_ = nullptr;
  std::unique_ptr<EditorSession> session_;
  std::unique_ptr<RunView> runView_;
  std::unique_ptr<EditorRun> run_;
  EditSettings settings_;

  HWND hwnd_ = nullptr;
  int dpi_ = 96;
  HFONT font_ = nullptr, gridFont_ = nullptr;
  HWND tooltip_ = nullptr;
  HMENU menuBar_ = nullptr;
  HACCEL accelerators_ = nullptr;
  bool activated_ = false;
  bool done_ = false;
  int programFocus_ = 0;  // > 0 while the session (or a reactivation) gives a field the focus
  HWND lastFocus_ = nullptr;
  UpDownKeyState upDown_;  // KeyField
  int chosenType_ = 1, chosenColor_ = 1;
  ViewLayout layout_;
  ViewOptions viewShown_;

  // Controls, named as the window's parts.
  HWND pnlText = nullptr, edtText = nullptr;
  HWND pnlLeft = nullptr, pnlList = nullptr, pnlTop = nullptr, pnlStatus = nullptr;
  RunBarWin runBar_;
  std::array<HWND, 5> fields{};    // edtTime, cmbType, cmbColor, edtWidth, edtHeight (by column)
  std::array<HWND, 5> headings{};  // lblTime .. lblTop
  std::unique_ptr<ListGridWin> grid_;
  HWND sgdList = nullptr, stbList = nullptr;
  HWND lblSize = nullptr, cmbSize = nullptr, chkFire = nullptr;
  HWND pnlTool = nullptr;
  std::array<HWND, 11> sbnType{}, sbnColor{};  // by code 1..10 (10 = random: sbnType0, sbnColor0)
  HWND pnlScreen = nullptr;
  EditorPreviewWin preview_;
  TimeBarWin timeBar_;
  TimelineWin timeline_;  // pnlTimeline, under the preview
  HWND stbMain = nullptr;
};

}  // namespace tv::win32
