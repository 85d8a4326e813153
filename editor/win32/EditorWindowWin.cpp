#include "EditorWindowImpl.h"

#include "EditorPlacement.h"
#include "EditorTexts.h"
#include "FieldRules.h"
#include "HelpViewerWin.h"
#include "ObjectWindow.h"
#include "RunControlsWin.h"
#include "WinText.h"
#include "WinWindowKit.h"

#include <commctrl.h>

#include <algorithm>

namespace tv::win32 {

namespace {

std::u16string U16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

std::wstring TextOf(HWND w) {
  const int n = GetWindowTextLengthW(w);
  // One extra character holds the terminator that GetWindowTextW writes; the resize below drops it
  // again. For a text of 5 the buffer is 6 long, and an empty control gives an empty string.
  std::wstring text(static_cast<std::size_t>(std::max(0, n)) + 1, L'\0');
  GetWindowTextW(w, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(0, n)));
  return text;
}

// The clipboard's text, empty when it has none.
std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    // The clipboard keeps ownership of the handle, so it is locked, copied and unlocked but not
    // freed. The copy has to be made before GlobalUnlock, after which the pointer may no longer
    // hold.
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

// ---- EditorWindowWin: the public face ----

EditorWindowWin::EditorWindowWin(HINSTANCE instance, HWND owner, const EditorWindowPaths& paths)
    : impl_(std::make_unique<EditorWindowImpl>(instance, owner, paths)) {
  // The back pointer lets FromHwnd get from the window's stored EditorWindowImpl to this public
  // object.
  impl_->outer_ = this;
}

EditorWindowWin::~EditorWindowWin() = default;

void EditorWindowWin::setAsk(EditorAsk* ask) { impl_->setAsk(ask); }
void EditorWindowWin::setSoundPort(SoundPort* sound) { impl_->setSoundPort(sound); }
void EditorWindowWin::setRowBuffer(RowBuffer* buffer) {
  // A null buffer is ignored and leaves the session with the one it has.
  if (buffer) impl_->session().setRowBuffer(*buffer);
}
void EditorWindowWin::onShown(std::function<void(HWND)> shown) { impl_->shown_ = std::move(shown); }
void EditorWindowWin::RunModal() { impl_->RunModal(); }
HWND EditorWindowWin::hwnd() const { return impl_->hwnd(); }
EditorSession& EditorWindowWin::session() { return impl_->session(); }

EditorWindowWin* EditorWindowWin::FromHwnd(HWND editor) {
  wchar_t cls[64] = {};
  // The class name is checked before the user data is read, because a window of another class may
  // keep something quite different there and the cast would be wrong. A null or dead handle also
  // ends here.
  if (!editor || !GetClassNameW(editor, cls, 64) || std::wstring_view(cls) != kEditorWindowClass) return nullptr;
  auto* impl = reinterpret_cast<EditorWindowImpl*>(GetWindowLongPtrW(editor, GWLP_USERDATA));
  return impl ? impl->outer_ : nullptr;
}

void OpenEditorOver(HINSTANCE instance, HWND dialog, const EditorWindowPaths& paths) {
  EditorWindowWin editor(instance, dialog, paths);
  editor.RunModal();
}

// ---- the window ----

EditorWindowImpl::EditorWindowImpl(HINSTANCE instance, HWND owner, const EditorWindowPaths& paths)
    : instance_(instance), owner_(owner), paths_(paths) {
  // The order matters: RunView takes a reference to the session, and the settings are read through
  // it. ask_ must already point at an object here, since it is dereferenced.
  session_ = std::make_unique<EditorSession>(*this, *ask_, paths_.iniPath, paths_.dataDir);
  runView_ = std::make_unique<RunView>(*session_, *this);
  settings_ = session_->readSettings(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

EditorWindowImpl::~EditorWindowImpl() {
  // The run is told of the closing and detached from the session while the window still exists.
  // The fonts are deleted last, after the controls that may be drawing with them are gone.
  if (run_) run_->WindowClosing();
  session_->attachRun(nullptr);
  if (hwnd_) DestroyWindow(hwnd_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (font_) DeleteObject(font_);
  if (gridFont_) DeleteObject(gridFont_);
}

void EditorWindowImpl::setAsk(EditorAsk* ask) {
  // Null goes back to the window's own dialogs, so ask_ does not become null here and the session
  // can be given a reference.
  ask_ = ask ? ask : &ownAsk_;
  session_->setAsk(*ask_);
}

void EditorWindowImpl::RunModal() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  RegisterWindowClass(instance_, kEditorWindowClass, WindowProc, ProgramIcon(instance_));
  RegisterWindowClass(instance_, kEditorPaneClass, PaneProc);

  // Made where section Edit puts it at 96 dpi, then sized for the dpi of the monitor it lies on
  // (section Edit keeps 96-dpi sizes) and brought wholly onto a work area.
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const std::vector<WindowRect> areas = MonitorWorkAreas();
  const WindowRect first = EditorWindowPlace(settings_.Left, settings_.Top, settings_.Width, settings_.Height, 96, areas);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kEditorWindowClass, WideFromUtf8(editor_text::kCaptionNew).c_str(), style,
                          first.left, first.top, first.width, first.height, owner_, nullptr, instance_, this);
  if (!hwnd_) return;
  dpi_ = WindowDpi(hwnd_);
  const WindowRect shown = EditorWindowPlace(first.left, first.top, settings_.Width, settings_.Height, dpi_, areas);
  SetWindowPos(hwnd_, nullptr, shown.left, shown.top, shown.width, shown.height, SWP_NOZORDER | SWP_NOACTIVATE);
  ownAsk_.setOwner(hwnd_);
  FormCreate();
  if (owner_) EnableWindow(owner_, FALSE);
  ShowWindow(hwnd_, settings_.Max ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  if (!activated_ && GetActiveWindow() == hwnd_) FormActivate();

  MSG msg;
  int quit = -1;
  while (!done_ && IsWindow(hwnd_)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = static_cast<int>(msg.wParam);
      break;
    }
    if (got < 0) break;
    if (IsEditorHelpMessage(&msg)) continue;  // keys in the help viewer
    if (preTranslate(msg)) continue;
    if (accelerators_ && TranslateAcceleratorW(hwnd_, accelerators_, &msg)) continue;
    if (IsDialogMessageW(hwnd_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (owner_) EnableWindow(owner_, TRUE);
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  if (quit >= 0) PostQuitMessage(quit);  // the caller's loop ends as well
}

void EditorWindowImpl::FormCreate() {
  buildControls();
  buildMenus();
  run_ = std::make_unique<EditorRun>(session_->editableList(), preview_.burstSlots(), preview_.context(),
                                     preview_.random(), *runView_, &session_->PlayRow);
  session_->attachRun(run_.get());
  timeline_.create(instance_, hwnd_, idPnlTimeline, *session_, *run_,
                   [this] { return POINT{preview_.width() / 2, preview_.height() / 2}; }, font_);
  ConnectRunControls(*run_, RunControls{&runBar_, &timeBar_, &preview_, [this](const std::string& readout) {
                                          setStatusPanel(stbMain, 1, WideFromSjis(readout), true);
                                        }});
  preview_.setSounds(session_->launchSounds());
  if (sound_) preview_.setSoundPort(sound_);
  const int mode = settings_.ScreenMode >= 0 && settings_.ScreenMode < kScreenSizeCount ? settings_.ScreenMode : -1;
  SendMessageW(cmbSize, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
  SendMessageW(chkFire, BM_SETCHECK, settings_.DragFire ? BST_CHECKED : BST_UNCHECKED, 0);
  setStatusPanel(stbMain, 0, WideFromUtf8("停止"), true);
  setStatusPanel(stbMain, 1, L"0 x 0", true);
  session_->opened();
  dock();
}

// Once, when the window has been shown and first becomes active.
void EditorWindowImpl::FormActivate() {
  // Set before anything else, so that an activation arriving during the setup below does not start
  // it again.
  activated_ = true;
  preview_.random().seedFromClock();
  preview_.setCurrentScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // With nothing chosen in the combo box CB_GETCURSEL gives -1, so the preview receives the same
  // "no mode" value that FormCreate uses.
  preview_.setScreenMode(static_cast<int>(SendMessageW(cmbSize, CB_GETCURSEL, 0, 0)));
  session_->firstActivated();
  dock();
  // The row was shown before the window could take the focus: the Time field takes it now.
  if (HWND focus = GetFocus(); !focus || !IsChild(hwnd_, focus)) {
    // EN_SETFOCUS arrives while SetFocus is still running. The raised counter makes onCommand skip
    // fieldEntered, so the session does not take this for the user entering the field.
    ++programFocus_;
    SetFocus(fields[0]);
    SendMessageW(fields[0], EM_SETSEL, 0, -1);
    --programFocus_;
  }
  if (shown_) PostMessageW(hwnd_, WM_APP + 1, 0, 0);  // the test's drive, from inside the loop
}

void EditorWindowImpl::onClose() {
  // The session can refuse the close; nothing has been changed at that point and the editor
  // carries on.
  if (!session_->FormCloseQuery()) return;
  if (run_) run_->WindowClosing();
  // The window is only hidden here. RunModal sees done_ once the message has been handled and
  // destroys the window itself, so no handler runs on a destroyed window.
  done_ = true;
  if (owner_) EnableWindow(owner_, TRUE);  // before the window goes, so the owner gets the focus
  ShowWindow(hwnd_, SW_HIDE);
}

int EditorWindowImpl::fieldColumn(HWND control) const {
  for (int c = 0; c < 5; ++c) {
    // IsChild covers a combo box whose focus sits in a window inside it; such a child counts as
    // its combo's column.
    if (control && (control == fields[static_cast<std::size_t>(c)] || IsChild(fields[static_cast<std::size_t>(c)], control)))
      return c;
  }
  return -1;
}

// Counts from 1, with 0 for no field: focus in fields[3] gives 4, and fieldColumn's -1 gives 0.
int EditorWindowImpl::focusedFieldNumber() const { return fieldColumn(GetFocus()) + 1; }

// Ctrl+Z in a line being typed into (a numeric field, the banner line) takes back the line's own
// typing first, as a text box does, and only then reaches the list's undo (the accelerator).
// The line's undo is emptied once used: a second Ctrl+Z would only bring the typing back.
bool EditorWindowImpl::lineTakesUndo(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != 'Z' || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) < 0)
    return false;
  HWND line = msg.hwnd;
  if (line != fields[0] && line != fields[3] && line != fields[4] && line != edtText) return false;
  if (!SendMessageW(line, EM_CANUNDO, 0, 0)) return false;
  SendMessageW(line, EM_UNDO, 0, 0);
  SendMessageW(line, EM_EMPTYUNDOBUFFER, 0, 0);
  return true;
}

// Up and Down (FormKeyDown, FormKeyUp) on the window and the controls they are attached to.
bool EditorWindowImpl::preTranslate(MSG& msg) {
  if (lineTakesUndo(msg)) return true;
  if ((msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) || (msg.wParam != VK_UP && msg.wParam != VK_DOWN))
    return false;
  HWND to = msg.hwnd;
  const bool field = to == fields[0] || to == fields[3] || to == fields[4];
  const bool down = msg.message == WM_KEYDOWN;
  if (!(to == hwnd_ || field || to == chkFire || to == sgdList || (down && to == edtText))) return false;
  const int key = static_cast<int>(msg.wParam);
  if (down) {
    const int next = upDown_.keyDown(key, session_->list().rowCount(), session_->currentRow(), focusedFieldNumber(),
                                     to == sgdList);
    if (next >= 0) session_->setCurrentCell(next, session_->currentColumn());
  } else if (const int number = upDown_.keyUp(key)) {
    SetFocus(sgdList);
    SetFocus(fields[static_cast<std::size_t>(number - 1)]);
  }
  // The key goes on to the control; the check box and the window have nothing more to do with
  // it (the dialog manager would move the focus on from the check box).
  return to == chkFire || to == hwnd_;
}

LRESULT CALLBACK EditorWindowImpl::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &EditorWindowImpl::hwnd_, &EditorWindowImpl::handle);
}

// Bars hand their controls' notifications to the window; the preview's panel is black.
LRESULT CALLBACK EditorWindowImpl::PaneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Forwarding comes first; a message it has taken must not reach the default handling as well.
  if (LRESULT result = 0; ForwardToTopLevel(hwnd, msg, wp, lp, result)) return result;
  if (msg == WM_ERASEBKGND && GetDlgCtrlID(hwnd) == idPnlScreen) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Nonzero tells Windows that the background is done, so the class brush is not painted over
    // the black.
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The three numeric fields take only what the key filter lets pass; a paste into them or into
// the banner line is refused whole when it holds what the list file cannot keep.
LRESULT CALLBACK EditorWindowImpl::FieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  return reinterpret_cast<EditorWindowImpl*>(self)->fieldMessage(hwnd, msg, wp, lp);
}

LRESULT EditorWindowImpl::fieldMessage(HWND field, UINT msg, WPARAM wp, LPARAM lp) {
  // The banner line is no field and gives -1, so the numeric checks are skipped for it.
  const int column = fieldColumn(field);
  const bool numeric = column >= 0 && IsNumericField(column);
  switch (msg) {
    case WM_CHAR:
      if (numeric) {
        DWORD from = 0, to = 0;
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const std::u16string typed(1, static_cast<char16_t>(wp));
        // The selected characters are passed along because typing replaces them: with 5 characters
        // and positions 3 to 5 selected, the filter gets length 5 and selection 2. Returning 0
        // drops the character before the edit control sees it.
        if (!FieldTypingAccepted(column, GetWindowTextLengthW(field), static_cast<int>(to - from), typed)) return 0;
      }
      break;
    case WM_PASTE: {
      const std::u16string text = U16(ClipboardText(hwnd_));
      // The clipboard is judged before the control pastes. Returning without DefSubclassProc
      // leaves the field's text as it was.
      if (numeric && !FieldTextAcceptable(text)) return 0;
      if (field == edtText && !BannerTextAcceptable(text)) return 0;
      break;
    }
    case WM_GETDLGCODE:
      // Tab and Shift+Tab go on to the next field, as the dialog manager moves them.
      break;
    default:
      break;
  }
  return DefSubclassProc(field, msg, wp, lp);
}

LRESULT EditorWindowImpl::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      onCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
    case WM_DRAWITEM:
      return drawToolButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)) ? TRUE : FALSE;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        // The control with the focus gets it back when the window is active again (after a
        // message box or a file dialog): no entering of a field.
        if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
        return 0;
      }
      if (!activated_ && IsWindowVisible(hwnd_)) FormActivate();
      if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_)) {
        ++programFocus_;
        SetFocus(lastFocus_);
        --programFocus_;
        return 0;
      }
      if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus)) return 0;  // a field has it already
      break;
    case WM_SIZE:
      dock();
      return 0;
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      mm->ptMinTrackSize.x = S(320);
      mm->ptMinTrackSize.y = S(240);
      return 0;
    }
    case WM_INITMENUPOPUP:
      refreshMenus();
      return 0;
    case WM_APP + 1:
      if (shown_) {
        auto shown = std::move(shown_);
        shown_ = nullptr;
        shown(hwnd_);
      }
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_NCDESTROY:
      return ForgetWindowAtNcDestroy(hwnd_, wp, lp);
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void EditorWindowImpl::onCommand(int id, int code, HWND control) {
  if (id >= idMnuNew && id <= idMnuLast && (code == 0 || code == 1) && !control) return onMenuCommand(id);
  if (id == IDCANCEL && !control) return;  // Esc in the dialog manager: nothing
  if (id > idSbnType0 && id <= idSbnType0 + 10 && code == BN_CLICKED) return session_->sbnTypeClick(id - idSbnType0);
  if (id > idSbnColor0 && id <= idSbnColor0 + 10 && code == BN_CLICKED)
    return session_->sbnColorClick(id - idSbnColor0);
  if (control && control == edtText && code == EN_CHANGE) return session_->bannerEdited();
  const int column = fieldColumn(control);
  if (column >= 0) {
    const bool combo = column == 1 || column == 2;
    if (!combo && code == EN_CHANGE) return session_->fieldEdited(column, U16(TextOf(control)));
    if (combo && code == CBN_SELCHANGE) {
      return session_->comboChosen(column, static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
    }
    if ((!combo && code == EN_SETFOCUS) || (combo && code == CBN_SETFOCUS)) {
      // Entering a field selects its whole text (also after the click that placed the caret).
      if (!combo) PostMessageW(control, EM_SETSEL, 0, -1);
      if (programFocus_ == 0) session_->fieldEntered(column);
    }
    return;
  }
  if (id == idCmbSize && code == CBN_SELCHANGE) {
    preview_.setScreenMode(static_cast<int>(SendMessageW(cmbSize, CB_GETCURSEL, 0, 0)));
  }
}

// ---- what the run asks of the window ----

bool EditorWindowImpl::RunView::dragFireAllowed() const {
  return SendMessageW(w_.chkFire, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EditorWindowImpl::RunView::setStatusWord(const std::string& sjis) {
  w_.setStatusPanel(w_.stbMain, 0, WideFromSjis(sjis), true);
}

void EditorWindowImpl::RunView::setMessage(const std::string& sjis) { w_.showPanelMessage(sjis); }

void EditorWindowImpl::RunView::showTimeBar(int maximum, int position, const std::string& now, const std::string& max) {
  w_.timeBar_.show(maximum, position, now, max);
}

void EditorWindowImpl::RunView::setButtons(const RunButtons& down) { w_.runBar_.setDown(down); }

// The argument is not used; refreshMenus works out the menu state anew.
void EditorWindowImpl::RunView::setPauseChecked(bool) { w_.refreshMenus(); }

void EditorWindowImpl::RunView::setTimerOn(bool on) { w_.preview_.setTimerOn(on); }

void EditorWindowImpl::RunView::clearPreview() { w_.preview_.clearToBlack(); }

void EditorWindowImpl::RunView::framePainted() {
  w_.preview_.flush();
  w_.timeline_.runTicked();
}

}  // namespace tv::win32
