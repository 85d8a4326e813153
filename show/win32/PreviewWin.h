#pragma once
// "/p HWND": the show in the little screen of Windows' screen-saver settings. A child window that
// fills the given window's client area plays the show of the settings scaled down as the editor's
// preview is (coordinates by PreviewScaleX/Y of the screen size, the glyph font by the preview's
// size); silent, without input, and gone within a tick once its parent has gone.
#include "ShowSession.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tv::win32 {

class ShowCanvasWin;

class PreviewWin {
 public:
  // The show of `settings` as a screen of screenWidth x screenHeight would play it.
  PreviewWin(HINSTANCE instance, HWND parent, ShowSettings settings, int screenWidth, int screenHeight);
  ~PreviewWin();
  PreviewWin(const PreviewWin&) = delete;
  PreviewWin& operator=(const PreviewWin&) = delete;

  // False when the parent is no window or the child could not be made.
  bool start();
  // Runs the message loop until the parent or the child has gone.
  void run();
  void tick();

  HWND window() const { return hwnd_; }
  ShowSession* session() const { return session_.get(); }
  const BurstContext& context() const { return session_->context(); }
  int fontPixels() const { return fontPixels_; }
  // The preview's pixels, 0xFFRRGGBB rows of the client area's size.
  std::vector<uint32_t> pixels() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HINSTANCE instance_;
  HWND parent_;
  HWND hwnd_ = nullptr;
  ShowSettings settings_;
  int screenWidth_, screenHeight_;
  int width_ = 0, height_ = 0, fontPixels_ = 0;
  std::unique_ptr<ShowCanvasWin> canvas_;
  std::unique_ptr<ShowSession> session_;
  bool done_ = false;
};

// "/p": the preview in `parent` by the settings of the program's data paths, until it goes.
void RunPreview(HINSTANCE instance, HWND parent);

}  // namespace tv::win32
