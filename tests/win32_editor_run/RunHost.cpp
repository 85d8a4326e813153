// A small host for the Win32 editor's run components, for looking at them under wine:
//   win32_editor_run_host [run [play|record]]   the run bar, the preview (640 x 480 preset) and the
//                                               time bar over a built-in list, wired to EditorRun;
//                                               "play" presses play, "record" records a few clicks
//   win32_editor_run_host help | finder [WORD]  the help viewer on its contents or its finder
//   win32_editor_run_host about                 the about box
//   win32_editor_run_host missing-help          the error box of a help file that is not there
#include "AboutBoxWin.h"
#include "EditorPreviewWin.h"
#include "GdiText.h"
#include "HelpViewerWin.h"
#include "RunBarWin.h"
#include "RunControlsWin.h"
#include "RunTestView.h"
#include "SjisText.h"
#include "TimeBarWin.h"
#include "WinText.h"

#include <windows.h>

#include <memory>
#include <string>

namespace {

using namespace tv;
using namespace tv::win32;

// Shows one scene, picked by the first argument, on a plain top-level window and, for scenes that
// stay open, pumps messages until that window is destroyed. In the run scene gRun points at one
// RunWindow shared by the window procedure, the status timer and the one-shot Start callback, and
// stays null in the others. BuildRun has to finish before Layout runs, since Layout moves the
// controls that BuildRun creates.
constexpr int kWidth = 720, kHeight = 460;

// Members are destroyed in reverse order, so run goes before the view it was built on, and view
// before the list and controls it holds references to. Keep run last of these and view after the
// controls.
struct RunWindow {
  ProgramList list;
  RunBarWin bar;
  TimeBarWin time;
  EditorPreviewWin preview;
  std::unique_ptr<test::RunTestView> view;
  std::unique_ptr<EditorRun> run;
  HWND status = nullptr;
  std::string readout = "0 x 0";
};

RunWindow* gRun = nullptr;
std::string gMode;

void ShowStatus() {
  // view is not tested here: BuildRun starts the timer that leads here as its last step, when view
  // already exists.
  if (!gRun || !gRun->status) return;
  SetWindowTextW(gRun->status, (WideFromSjis(gRun->view->statusWord) + L"   " + WideFromSjis(gRun->readout) + L"   " +
                                WideFromSjis(gRun->view->message))
                                   .c_str());
}

void Layout(HWND hwnd) {
  if (!gRun) return;
  RECT c;
  GetClientRect(hwnd, &c);
  const int w = c.right, h = c.bottom;
  gRun->bar.move(0, 0, 194);
  // The bottom 20 pixels are the status line, with the time bar just above. A client width of 700
  // leaves the preview 506 beside the 194-wide run bar.
  gRun->preview.move(194, 0, w - 194, h - kTimeBarHeight - 20);
  gRun->time.move(0, h - kTimeBarHeight - 20, w);
  MoveWindow(gRun->status, 0, h - 20, w, 20, TRUE);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      Layout(hwnd);
      return 0;
    case WM_TIMER:
      if (gRun && wp == 1) ShowStatus();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

HWND MakeHost(const wchar_t* caption) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"TarvelleRunHost";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, L"TarvelleRunHost", caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, kWidth, kHeight,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

std::string HelpDir() {
  wchar_t full[MAX_PATH];
  GetFullPathNameW(WideFromUtf8(TARVELLE_HELP_FILE).c_str(), MAX_PATH, full, nullptr);
  std::wstring dir(full);
  // Keeps the trailing separator: in C:\help\x.hlp the last one is at index 7, so 8 characters
  // remain, C:\help\.
  dir.resize(dir.find_last_of(L"\\/") + 1);
  return SjisFromWide(dir);
}

void BuildRun(HWND host, RunWindow& r) {
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  // Positions given at creation are provisional; Layout sets the real ones.
  r.bar.create(inst, host, RunBarIds{600, {601, 602, 603, 604, 605, 606}}, 0, 0, 194);
  r.time.create(inst, host, TimeBarIds{700, 701, 702, 703, 704}, 0, 300, kWidth);
  r.preview.create(inst, host, 500, 194, 0, 400, 300);
  r.status = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 0, 0, 10, 10, host, nullptr, inst, nullptr);
  // Static because WM_SETFONT does not hand the font over to the control, so it must outlive this
  // function.
  static GdiFont font(Sjis("ＭＳ Ｐゴシック"), 12, DEFAULT_QUALITY);  // the editor window's font
  SendMessageW(r.status, WM_SETFONT, reinterpret_cast<WPARAM>(font.handle()), FALSE);
  r.preview.setCurrentScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  r.preview.setScreenMode(1);  // 640 x 480
  r.preview.setSoundPort(nullptr);
  const char* types[] = {"牡丹", "菊", "一尺玉", "千輪", "蝶", "柳", "火柱", "閃光", "文字"};
  const char* colors[] = {"赤", "緑", "青", "黄", "紫", "水色", "白", "虹", "赤"};
  r.list.rows.clear();
  for (int i = 0; i < 18; ++i) {
    // Row 5 gets 485 % 480 = 5 and 305 % 300 = 5, so 85 and 85. Stepping colours by 4 through nine
    // entries reaches each before repeating.
    r.list.rows.push_back({i == 0 ? "0" : "6", Sjis(types[i % 9]), Sjis(colors[(i * 4) % 9]),
                           std::to_string(80 + (i * 97) % 480), std::to_string(80 + (i * 61) % 300)});
  }
  r.list.banner = Sjis("花火");
  r.view = std::make_unique<test::RunTestView>(r.list, r.bar, r.time, r.preview);
  r.run = std::make_unique<EditorRun>(r.list, r.preview.burstSlots(), r.preview.context(), r.preview.random(), *r.view);
  // View and run refer to each other, so the link back is set only once run exists; until then the
  // view skips its calls to run.
  r.view->run = r.run.get();
  ConnectRunControls(*r.run, RunControls{&r.bar, &r.time, &r.preview, [&r](const std::string& t) { r.readout = t; }});
  r.run->ResetRun();
  r.view->setStatusWord(Sjis("停止"));
  r.run->refreshTimeBar();
  SetTimer(host, 1, 100, nullptr);  // the status line
}

void CALLBACK Start(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until killed, so this comes first to make Start run once.
  KillTimer(nullptr, id);
  if (!gRun) return;
  if (gMode == "play") SendMessageW(gRun->bar.button(RunButton::Play), BM_CLICK, 0, 0);
  if (gMode == "record") {
    SendMessageW(gRun->bar.button(RunButton::Stop), BM_CLICK, 0, 0);
    SendMessageW(gRun->bar.button(RunButton::Rec), BM_CLICK, 0, 0);
    HWND p = gRun->preview.window();
    for (int i = 0; i < 4; ++i) {
      // Client coordinates of the preview: (60,60), (150,100), (240,140), (330,180).
      const LPARAM at = MAKELPARAM(60 + i * 90, 60 + i * 40);
      SendMessageW(p, WM_MOUSEMOVE, 0, at);
      SendMessageW(p, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageW(p, WM_LBUTTONUP, 0, at);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "run";
  gMode = argc > 2 ? argv[2] : "";
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  HWND host = MakeHost(L"run components");
  if (what == "run") {
    static RunWindow run;
    gRun = &run;
    BuildRun(host, run);
    ShowWindow(host, SW_SHOWNORMAL);
    Layout(host);
    // With no window the system picks the id, which Start receives; it fires only once the loop
    // below dispatches messages.
    SetTimer(nullptr, 0, 400, Start);
  } else if (what == "help" || what == "finder") {
    ShowWindow(host, SW_SHOWNORMAL);
    HelpViewerWin* v = OpenEditorHelpWin(inst, host, HelpDir(), what == "help" ? HelpRequest::Contents : HelpRequest::Finder);
    if (!v) return 1;
    if (what == "finder" && argc > 2) SetDlgItemTextW(v->window(), kHelpQueryId, WideFromUtf8(argv[2]).c_str());
  } else if (what == "about") {
    ShowWindow(host, SW_SHOWNORMAL);
    ShowAboutBoxWin(host);
    return 0;
  } else if (what == "missing-help") {
    ShowWindow(host, SW_SHOWNORMAL);
    // Success is reversed here: exit code 0 means the viewer did not open.
    return OpenEditorHelpWin(inst, host, "C:\\no-such-folder\\", HelpRequest::Contents) ? 1 : 0;
  } else {
    return 2;
  }
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on error, so both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsEditorHelpMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
