#include "ShowWindowWin.h"

#include "ListFile.h"
#include "ShowCanvasWin.h"
#include "ScreenSaverServices.h"
#include "ShowTexts.h"
#include "WinAppPaths.h"
#include "WinSoundPort.h"
#include "WinText.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace tv::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TarvelleShowWindow";
constexpr UINT kRelayoutMessage = WM_APP + 1;
constexpr int kTicksBetweenMonitorLooks = 20;
// A tick that has run this long lets waiting input that would end the show cut it short.
constexpr std::chrono::milliseconds kTickSlice{40};

PixelRect PixelRectOf(const RECT& r) { return PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

MouseButton ButtonOf(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: return MouseButton::Left;
    case WM_RBUTTONDOWN: return MouseButton::Right;
    case WM_MBUTTONDOWN: return MouseButton::Middle;
    default: return MouseButton::Other;
  }
}

// GetDpiForMonitor of shcore.dll (Windows 8.1 on), looked up so the program also starts without it.
double MonitorScale(HMONITOR monitor) {
  static HMODULE shcore = LoadLibraryW(L"shcore.dll");
  if (!shcore) return 1.0;
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpi =
      reinterpret_cast<GetDpi>(reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
  UINT x = 96, y = 96;
  if (!getDpi || getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y) != S_OK || y == 0) return 1.0;
  return y / 96.0;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<Monitor>*>(data)->push_back(
        {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0, MonitorScale(monitor)});
  }
  return TRUE;
}

// The system's password check, with the pointer as the show's mode has it.
class SystemGate : public PasswordGate {
 public:
  explicit SystemGate(HWND hwnd) : hwnd_(hwnd) {}
  bool passwordInUse() override { return ScreenSaverPasswordInUse(); }
  bool verifyPassword() override { return VerifyScreenSaverPassword(reinterpret_cast<uintptr_t>(hwnd_)); }
  void setPointerVisible(bool visible) override { ShowCursor(visible ? TRUE : FALSE); }

 private:
  HWND hwnd_;
};

void RegisterShowClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(instance, kWindowClass, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
}

}  // namespace

std::vector<Monitor> SystemMonitors() {
  std::vector<Monitor> out;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&out));
  if (out.empty()) {
    out.push_back({RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true, 1.0});
  }
  return out;
}

std::vector<PlacedWindow> PlaceShowWindows(const std::vector<Monitor>& monitors, const DisplaySettings& display) {
  // The plan speaks device-independent pixels; a monitor's device pixels are its area here.
  std::vector<MonitorArea> areas;
  for (const Monitor& m : monitors) {
    const double dpr = m.devicePixelRatio > 0 ? m.devicePixelRatio : 1.0;
    const PixelRect a = PixelRectOf(m.area);
    areas.push_back({PixelRect{a.x, a.y, static_cast<int>(std::lround(a.w / dpr)), static_cast<int>(std::lround(a.h / dpr))},
                     m.primary, dpr});
  }
  std::vector<PlacedWindow> out;
  for (const WindowPlan& plan : PlanShowWindows(areas, display)) {
    PlacedWindow p{plan, {}};
    if (plan.screen >= 0) {
      p.area = monitors[static_cast<size_t>(plan.screen)].area;
    } else {
      // Over several monitors: the bounding box of those with area.
      bool first = true;
      for (const Monitor& m : monitors) {
        if (m.area.right <= m.area.left || m.area.bottom <= m.area.top) continue;
        if (first) {
          p.area = m.area;
          first = false;
        } else {
          UnionRect(&p.area, &p.area, &m.area);
        }
      }
    }
    out.push_back(p);
  }
  return out;
}

// One window: a show (canvas, fonts, random source, session) or a black monitor's window.
struct ShowDeskWin::Window {
  ShowDeskWin* desk = nullptr;
  HWND hwnd = nullptr;
  WindowPlan plan;
  RECT area{};
  std::unique_ptr<ShowCanvasWin> canvas;  // null for a black window
  std::unique_ptr<ShowSession> session;
  std::unique_ptr<SystemGate> gate;
  BlackWindowInput blackInput;
  int scale() const { return std::max(plan.scale, 1); }
};

ShowDeskWin::ShowDeskWin(HINSTANCE instance, ShowSettings settings, std::string firstArg,
                         std::vector<Monitor> monitors)
    : instance_(instance),
      settings_(std::move(settings)),
      firstArg_(std::move(firstArg)),
      monitors_(std::move(monitors)),
      sound_(std::make_unique<WinSoundPort>()) {}

ShowDeskWin::~ShowDeskWin() {
  // FormDestroy of every show: sounds stopped, pointer back, the running flag cleared.
  for (auto& w : windows_) {
    if (w->hwnd) KillTimer(w->hwnd, kFrameTimer);
    if (w->session) w->session->FormDestroy();
  }
  for (auto& w : retired_)
    if (w->session) w->session->FormDestroy();
  sound_->stopAll();
  if (pointerHidden_) ShowCursor(TRUE);
  for (auto& w : windows_) {
    if (w->hwnd && IsWindow(w->hwnd)) {
      SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, 0);
      DestroyWindow(w->hwnd);
    }
  }
  if (started_) SetScreenSaverRunning(false);
}

HWND ShowDeskWin::windowAt(size_t i) const { return i < windows_.size() ? windows_[i]->hwnd : nullptr; }
const WindowPlan& ShowDeskWin::planAt(size_t i) const { return windows_.at(i)->plan; }
ShowSession* ShowDeskWin::sessionAt(size_t i) const { return i < windows_.size() ? windows_[i]->session.get() : nullptr; }

std::vector<uint32_t> ShowDeskWin::canvasPixels(size_t i) const {
  if (i >= windows_.size() || !windows_[i]->canvas) return {};
  return windows_[i]->canvas->pixels();
}

std::unique_ptr<ShowDeskWin::Window> ShowDeskWin::createWindow(const PlacedWindow& placed) {
  auto w = std::make_unique<Window>();
  w->desk = this;
  w->plan = placed.plan;
  w->area = placed.area;
  if (!placed.plan.black()) {
    w->canvas = std::make_unique<ShowCanvasWin>(placed.plan.canvasWidth, placed.plan.canvasHeight, kCanvasFontPixels,
                                                settings_.Font);
    if (!w->canvas->ok()) return nullptr;  // no memory for this monitor's canvas: it stays without a window
    ShowCanvasWin& c = *w->canvas;
    w->session = std::make_unique<ShowSession>(
        settings_, ShowEnvironment{&c.canvas(), &c.random(), sound_.get(), &c.raster()}, placed.plan.canvasWidth,
        placed.plan.canvasHeight);
  }
  const RECT& a = placed.area;
  w->hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, WideFromUtf8(kProgramCaption).c_str(),
                            WS_POPUP, a.left, a.top, a.right - a.left, a.bottom - a.top, nullptr, nullptr, instance_,
                            nullptr);
  if (!w->hwnd) return nullptr;
  SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w.get()));
  if (w->session) {
    HWND hwnd = w->hwnd;
    w->gate = std::make_unique<SystemGate>(hwnd);
    w->session->setCloseHook([hwnd] { SendMessageW(hwnd, WM_CLOSE, 0, 0); });
    ShowSession* session = w->session.get();
    w->session->setTickInterrupt([this, session, calls = 0]() mutable {
      // Peeked, not taken: the input is handled after the tick as any input is.
      if (++calls % 64 != 0) return false;
      if (std::chrono::steady_clock::now() - tickStart_ < kTickSlice) return false;
      MSG m;
      if (PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE | PM_NOYIELD) &&
          (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN))
        return session->InputWouldClose(ShowSession::InputKind::Key);
      if (PeekMessageW(&m, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_NOREMOVE | PM_NOYIELD) ||
          PeekMessageW(&m, nullptr, WM_MBUTTONDOWN, WM_MBUTTONDOWN, PM_NOREMOVE | PM_NOYIELD))
        return true;
      return false;
    });
  }
  return w;
}

bool ShowDeskWin::start() {
  if (started_) return !windows_.empty();
  started_ = true;
  SetScreenSaverRunning(true);
  RegisterShowClass(instance_, &ShowDeskWin::WndProc);
  for (const PlacedWindow& placed : PlaceShowWindows(monitors_, settings_.display))
    if (auto w = createWindow(placed)) windows_.push_back(std::move(w));
  for (auto& w : windows_) ShowWindow(w->hwnd, SW_SHOWNORMAL);
  takeKeyboard();
  return !windows_.empty();
}

// The keyboard goes to the first show (the primary monitor's).
void ShowDeskWin::takeKeyboard() {
  for (auto& w : windows_) {
    if (!w->session) continue;
    SetForegroundWindow(w->hwnd);
    SetFocus(w->hwnd);
    break;
  }
}

void ShowDeskWin::relayout(std::vector<Monitor> monitors) {
  if (!started_ || closed_) return;
  const std::vector<PlacedWindow> placed = PlaceShowWindows(monitors, settings_.display);
  if (placed.empty()) return;  // no monitor for now: keep what there is
  monitors_ = std::move(monitors);
  for (auto& w : windows_) KillTimer(w->hwnd, kFrameTimer);
  std::vector<std::unique_ptr<Window>> old = std::move(windows_);
  windows_.clear();
  std::vector<Window*> created;
  for (const PlacedWindow& p : placed) {
    const auto same = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<Window>& w) {
      return w && w->plan == p.plan && EqualRect(&w->area, &p.area);
    });
    if (same != old.end()) {
      windows_.push_back(std::move(*same));
    } else if (auto w = createWindow(p)) {
      created.push_back(w.get());
      windows_.push_back(std::move(w));
    }
  }
  // Windows of monitors that went: hidden and destroyed; their parts stay until the desk ends, as
  // this may run inside one of their own handlers.
  for (auto& w : old) {
    if (!w) continue;
    SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(w->hwnd);
    w->hwnd = nullptr;
    retired_.push_back(std::move(w));
  }
  HWND keyboard = nullptr;
  for (auto& w : windows_)
    if (w->session && !keyboard) keyboard = w->hwnd;
  for (Window* w : created) {
    ShowWindow(w->hwnd, SW_SHOWNORMAL);
    // A window that comes while the show runs starts at once, without the list's error box.
    if (activated_ && w->session) {
      w->session->Activate(IsShowSwitch(firstArg_));
      if (w->session->LoadList(&LoadShowList)) w->session->ListLoadFailed();
    }
  }
  takeKeyboard();
  if (activated_ && keyboard) SetTimer(keyboard, kFrameTimer, kFrameMs, nullptr);
}

void ShowDeskWin::activate() {
  if (activated_ || closed_) return;
  activated_ = true;
  if (!settings_.MouseFlag && !pointerHidden_) {
    ShowCursor(FALSE);
    pointerHidden_ = true;
  }
  std::vector<ShowSession*> failed;
  HWND keyboard = nullptr;
  for (auto& w : windows_) {
    if (!w->session) continue;
    if (!keyboard) keyboard = w->hwnd;
    w->session->Activate(IsShowSwitch(firstArg_));
    if (w->session->LoadList(&LoadShowList)) failed.push_back(w->session.get());
  }
  if (!failed.empty()) {
    // One box for every show that plays the same list.
    MessageBoxW(keyboard, WideFromUtf8(kListOpenFailedText).c_str(), WideFromUtf8(kProgramCaption).c_str(),
                MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
    for (ShowSession* s : failed) s->ListLoadFailed();
    if (keyboard && IsWindow(keyboard)) {
      SetForegroundWindow(keyboard);
      SetFocus(keyboard);
    }
  }
  if (keyboard && !closed_) SetTimer(keyboard, kFrameTimer, kFrameMs, nullptr);
}

void ShowDeskWin::run() { RunMessageLoop(closed_); }

void ShowDeskWin::tick() {
  if (closed_ || inTick_) return;
  inTick_ = true;
  for (auto& w : windows_) {
    if (closed_) break;
    if (!w->session) continue;
    tickStart_ = std::chrono::steady_clock::now();
    w->session->TimFireTimer();
    w->canvas->presentDirty(w->hwnd, w->scale());
  }
  inTick_ = false;
  // Monitors that come or go: not every system tells a tool window (WM_DISPLAYCHANGE), so the
  // list is looked at once a second as well.
  if (followSystemMonitors_ && !closed_ && ++ticksSinceMonitorLook_ >= kTicksBetweenMonitorLooks) {
    ticksSinceMonitorLook_ = 0;
    std::vector<Monitor> now = SystemMonitors();
    const auto same = [](const Monitor& x, const Monitor& y) {
      return EqualRect(&x.area, &y.area) && x.primary == y.primary && x.devicePixelRatio == y.devicePixelRatio;
    };
    if (!std::equal(now.begin(), now.end(), monitors_.begin(), monitors_.end(), same)) relayout(std::move(now));
  }
}

ShowSession* ShowDeskWin::keyboardSession() const {
  for (const auto& w : windows_)
    if (w->session) return w->session.get();
  return nullptr;
}

bool ShowDeskWin::queryClose(Window& asking) {
  if (closed_) return true;
  ShowSession* session = asking.session ? asking.session.get() : keyboardSession();
  if (!session) return true;
  PasswordGate* gate = gate_;
  if (!gate) {
    for (auto& w : windows_)
      if (w->gate) {
        gate = w->gate.get();
        break;
      }
  }
  if (!gate) return true;
  std::vector<ShowSession*> sessions;
  for (auto& w : windows_)
    if (w->session) sessions.push_back(w->session.get());
  return QueryDeskClose(*session, *gate, sessions);
}

void ShowDeskWin::closeAll() {
  if (closed_) return;
  closed_ = true;
  for (auto& w : windows_) {
    KillTimer(w->hwnd, kFrameTimer);
    ShowWindow(w->hwnd, SW_HIDE);
  }
  PostQuitMessage(0);
}

LRESULT CALLBACK ShowDeskWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* w = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!w) return DefWindowProcW(hwnd, msg, wp, lp);
  return w->desk->handle(*w, msg, wp, lp);
}

LRESULT ShowDeskWin::handle(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  ShowSession* own = w.session.get();
  const int s = w.scale();
  switch (msg) {
    case WM_TIMER:
      if (wp == kFrameTimer) tick();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w.hwnd, &ps);
      if (w.canvas) {
        w.canvas->paint(dc, ps.rcPaint, s);
      } else {
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      EndPaint(w.hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (own) {
        own->FormKeyDown();
      } else if (ShowSession* k = keyboardSession()) {
        w.blackInput.key(*k);
      }
      return 0;
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
      return 0;  // no menu, no beep
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (own) {
        own->FormMouseDown(ButtonOf(msg), GET_X_LPARAM(lp) / s, GET_Y_LPARAM(lp) / s);
      } else if (ShowSession* k = keyboardSession()) {
        w.blackInput.mouseDown(*k, ButtonOf(msg));
      }
      return 0;
    case WM_MOUSEMOVE:
      if (own) {
        own->FormMouseMove(GET_X_LPARAM(lp) / s, GET_Y_LPARAM(lp) / s);
      } else if (ShowSession* k = keyboardSession()) {
        w.blackInput.mouseMove(*k, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (own) own->FormMouseUp();
      return 0;
    case WM_CLOSE:
      if (queryClose(w)) closeAll();
      return 0;
    case WM_QUERYENDSESSION: {
      // Asked before the session logs off or shuts down: no, while the show holds its close lock.
      ShowSession* k = own ? own : keyboardSession();
      return k && k->CloseLocked ? FALSE : TRUE;
    }
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_SCREENSAVE) return 0;  // the show already runs
      break;
    case WM_DISPLAYCHANGE:
      // Sent to every window, and possibly while a tick peeks for input: the new layout is made
      // once, from the message loop.
      if (!relayoutPosted_) {
        relayoutPosted_ = true;
        PostMessageW(w.hwnd, kRelayoutMessage, 0, 0);
      }
      break;
    case kRelayoutMessage:
      relayoutPosted_ = false;
      if (followSystemMonitors_) relayout(SystemMonitors());
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(w.hwnd, msg, wp, lp);
}

void RunShow(HINSTANCE instance, const std::string& firstArg) {
  ShowDeskWin desk(instance, ReadShowWindowSettings(SettingsPath(), DataDir()), firstArg, SystemMonitors());
  desk.followSystemMonitors();
  if (!desk.start()) return;
  desk.activate();
  desk.run();
}

}  // namespace tv::win32
