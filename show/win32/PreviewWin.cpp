#include "PreviewWin.h"

#include "GdiText.h"
#include "ListFile.h"
#include "MtRandom.h"
#include "PixelCanvas.h"
#include "PreviewGeometry.h"
#include "WinAppPaths.h"

#include <algorithm>

namespace tv::win32 {
namespace {

constexpr UINT kFrameMs = 50;
constexpr UINT_PTR kFrameTimer = 1;
constexpr int kGlyphFontPixels = 12;
constexpr const char* kCanvasFontFace = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ Ｐゴシック
constexpr wchar_t kPreviewClass[] = L"TarvellePreviewWindow";

}  // namespace

struct PreviewWin::Parts {
  std::unique_ptr<MemoryBitmap> dib;
  std::unique_ptr<GdiCanvasFace> face;
  std::unique_ptr<PixelCanvas> canvas;
  std::unique_ptr<GdiGlyphRaster> raster;
  MtRandom random;
};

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

  parts_ = std::make_unique<Parts>();
  parts_->dib = std::make_unique<MemoryBitmap>(width_, height_);
  if (!parts_->dib->ok()) return false;
  parts_->dib->fill(0);
  // The preview's rules: coordinates scaled from the screen, the glyph font from the preview's size.
  const PreviewScale scale = ComputePreviewScale(width_, height_, screenWidth_, screenHeight_);
  HDC screen = GetDC(nullptr);
  fontPixels_ = std::max(1, MulDiv(scale.fontPoints, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  parts_->face = std::make_unique<GdiCanvasFace>(kCanvasFontFace, fontPixels_);
  parts_->canvas = std::make_unique<PixelCanvas>(*parts_->face);
  parts_->canvas->attach(PixelBuffer{parts_->dib->bits(), width_, height_, width_});
  parts_->canvas->layoutTiles();
  parts_->raster = std::make_unique<GdiGlyphRaster>(settings_.Font, kGlyphFontPixels);
  // Silent: no sound port.
  session_ = std::make_unique<ShowSession>(
      settings_, ShowEnvironment{parts_->canvas.get(), &parts_->random, nullptr, parts_->raster.get()}, screenWidth_,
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

void PreviewWin::run() {
  MSG msg;
  while (!done_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PreviewWin::tick() {
  if (done_) return;
  if (!IsWindow(parent_)) {
    done_ = true;
    PostQuitMessage(0);
    return;
  }
  session_->TimFireTimer();
  const std::vector<PixelRect> rects = parts_->canvas->takeDirtyRects();
  if (rects.empty() || !IsWindow(hwnd_)) return;
  GdiFlush();
  HDC dc = GetDC(hwnd_);
  for (const PixelRect& r : rects) BitBlt(dc, r.x, r.y, r.w, r.h, parts_->dib->dc(), r.x, r.y, SRCCOPY);
  ReleaseDC(hwnd_, dc);
}

std::vector<uint32_t> PreviewWin::pixels() const {
  if (!parts_ || !parts_->dib) return {};
  GdiFlush();
  std::vector<uint32_t> out(parts_->dib->bits(), parts_->dib->bits() + static_cast<size_t>(width_) * height_);
  for (uint32_t& p : out) p |= 0xFF000000u;
  return out;
}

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
      GdiFlush();
      const RECT& r = ps.rcPaint;
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, p->parts_->dib->dc(), r.left, r.top, SRCCOPY);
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
