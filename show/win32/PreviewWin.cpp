#include "PreviewWin.h"

#include "ListFile.h"
#include "PreviewGeometry.h"
#include "ShowCanvasWin.h"
#include "WinAppPaths.h"

#include <algorithm>

namespace tv::win32 {
namespace {

constexpr wchar_t kPreviewClass[] = L"TarvellePreviewWindow";

}  // namespace

PreviewWin::PreviewWin(HINSTANCE instance, HWND parent, ShowSettings settings, int screenWidth, int screenHeight)
    : instance_(instance),
      parent_(parent),
      settings_(std::move(settings)),
      screenWidth_(std::max(screenWidth, 1)),
      screenHeight_(std::max(screenHeight, 1)) {}

PreviewWin::~PreviewWin() {
  if (hwnd_ && IsWindow(hwnd_)) {
    KillTimer(hwnd_, kFrameTimer);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool PreviewWin::start() {
  if (!parent_ || !IsWindow(parent_)) return false;
  RECT client{};
  GetClientRect(parent_, &client);
  width_ = std::max<int>(client.right - client.left, 1);
  height_ = std::max<int>(client.bottom - client.top, 1);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(instance_, kPreviewClass, &wc)) {
    wc.lpfnWndProc = &PreviewWin::WndProc;
    wc.hInstance = instance_;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kPreviewClass;
    RegisterClassExW(&wc);
  }

  // The preview's rules: coordinates scaled from the screen, the glyph font from the preview's size.
  const PreviewScale scale = ComputePreviewScale(width_, height_, screenWidth_, screenHeight_);
  HDC screen = GetDC(nullptr);
  fontPixels_ = std::max(1, MulDiv(scale.fontPoints, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  canvas_ = std::make_unique<ShowCanvasWin>(width_, height_, fontPixels_, settings_.Font);
  if (!canvas_->ok()) return false;
  // Silent: no sound port.
  session_ = std::make_unique<ShowSession>(
      settings_, ShowEnvironment{&canvas_->canvas(), &canvas_->random(), nullptr, &canvas_->raster()}, screenWidth_,
      screenHeight_);
  BurstContext& ctx = session_->context();
  ctx.variant = EngineVariant::Editor;
  ctx.scaleX = scale.scaleX;
  ctx.scaleY = scale.scaleY;

  // No caption: the preview is no copy of the program that a show started beside it would find.
  hwnd_ = CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, width_, height_, parent_,
                          nullptr, instance_, nullptr);
  if (!hwnd_) return false;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  session_->Activate(false);
  if (session_->LoadList(&LoadShowList)) session_->ListLoadFailed();  // no box in the little screen
  SetTimer(hwnd_, kFrameTimer, kFrameMs, nullptr);
  return true;
}

void PreviewWin::run() { RunMessageLoop(done_); }

void PreviewWin::tick() {
  if (done_) return;
  if (!IsWindow(parent_)) {
    done_ = true;
    PostQuitMessage(0);
    return;
  }
  session_->TimFireTimer();
  if (hwnd_) canvas_->presentDirty(hwnd_, 1);
}

std::vector<uint32_t> PreviewWin::pixels() const { return canvas_ ? canvas_->pixels() : std::vector<uint32_t>(); }

LRESULT CALLBACK PreviewWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* p = reinterpret_cast<PreviewWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!p) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_TIMER:
      if (wp == kFrameTimer) p->tick();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      p->canvas_->paint(dc, ps.rcPaint, 1);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      // The parent went and took its children along.
      if (!p->done_) {
        p->done_ = true;
        PostQuitMessage(0);
      }
      p->hwnd_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RunPreview(HINSTANCE instance, HWND parent) {
  PreviewWin preview(instance, parent, ReadShowWindowSettings(SettingsPath(), DataDir()),
                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (!preview.start()) return;
  preview.run();
}

}  // namespace tv::win32
