#pragma once
// pbxScreen of the Win32 editor: the black preview child window. It owns the canvas the editor's
// burst routines draw on (a DIB section over PixelCanvas, as the show's windows have), their slot
// table and drawing context (always erasing, points scaled to the preview by PreviewGeometry),
// the glyph raster of character bursts, the launch sounds' port (PlaySoundW) and the frame timer
// TimFire. The pointer and the left button are reported in preview pixels through callbacks.
#include "BurstContext.h"
#include "BurstSlots.h"
#include "MtRandom.h"
#include "PreviewGeometry.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv {
class PixelCanvas;
}

namespace tv::win32 {

class ShowCanvasWin;
class WinSoundPort;

inline constexpr wchar_t kEditorPreviewClass[] = L"TarvelleEditorPreview";
inline constexpr UINT_PTR kEditorFrameTimer = 1;  // TimFire, on the preview window

class EditorPreviewWin {
 public:
  EditorPreviewWin();
  ~EditorPreviewWin();
  EditorPreviewWin(const EditorPreviewWin&) = delete;
  EditorPreviewWin& operator=(const EditorPreviewWin&) = delete;

  // The child window `id` of parent at x, y, width x height; false when it could not be made.
  // The current screen's size (preset 0) is the primary monitor's until setCurrentScreenSize.
  bool create(HINSTANCE instance, HWND parent, int id, int x, int y, int width, int height);
  HWND window() const { return hwnd_; }

  // What EditorRun draws into and launches through; valid from construction on (the canvas
  // only until the preview's next change of size or glyph font: the context follows it).
  TBurstSlots& burstSlots() { return slots_; }
  BurstContext& context() { return ctx_; }
  RandomSource& random() { return random_; }
  PixelCanvas& canvas();

  // The launch sounds (the editor's copy of section Sound). The preview plays them through its
  // own WinSoundPort unless another port is set (tests: a fake; null: silent).
  void setSounds(const BurstSounds& sounds) { ctx_.sounds = sounds; }
  void setSoundPort(SoundPort* sound) { ctx_.sound = sound; }

  // Preset 0 takes this size (the current screen's, in pixels); with preset 0 chosen the scale
  // follows at once.
  void setCurrentScreenSize(int width, int height);
  // cmbSizeChange: the chosen preset (a stored mode outside 0..5 counts as 0); the factors and
  // the glyph font are recomputed and the preview is cleared to black.
  void setScreenMode(int mode);
  int screenMode() const { return mode_; }
  int presetWidth() const;
  int presetHeight() const;

  int scaleX() const { return ctx_.scaleX; }          // PreviewScaleX, percent
  int scaleY() const { return ctx_.scaleY; }          // PreviewScaleY, percent
  int glyphPointSize() const { return fontPoints_; }  // points, at most 10
  int width() const { return width_; }
  int height() const { return height_; }

  // Moves and sizes the child; the canvas follows the new size and the factors and the font are
  // recomputed without clearing (what was drawn stays where it fits).
  void move(int x, int y, int width, int height);
  // Recomputes factors and font for the present size without clearing.
  void updateScale();
  void clearToBlack();
  // Repaints the parts the last frames drew on.
  void flush();

  // TimFire: 50 ms (EditorRun::kTimerIntervalMs) or off; each expiry calls onFrameTimer.
  void setTimerOn(bool on);
  bool timerOn() const { return timerOn_; }

  // Pointer readout for the main status bar, "0 x 0" until the pointer moves.
  const std::string& pointerText() const { return pointerText_; }
  // The preview's pixels, 0xFFRRGGBB rows of width() x height().
  std::vector<uint32_t> pixels() const;

  // Pointer events in preview pixels. Only the left button is reported (down and up); moves are
  // reported with the new readout, whichever buttons are held.
  std::function<void(int x, int y)> onLeftButtonDown;
  std::function<void(int x, int y, const std::string& readout)> onPointerMoved;
  std::function<void(int x, int y)> onLeftButtonUp;
  std::function<void()> onFrameTimer;
  std::function<void(int scaleX, int scaleY, int fontPoints)> onScaleChanged;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void remakeCanvas();

  HWND hwnd_ = nullptr;
  std::unique_ptr<ShowCanvasWin> surface_;
  std::unique_ptr<WinSoundPort> sound_;
  MtRandom random_;
  BurstContext ctx_;
  TBurstSlots slots_;
  int screenWidth_ = 640, screenHeight_ = 480;
  int mode_ = 0;
  int fontPoints_ = 1;
  int fontPixels_ = 0;  // of the surface's canvas font
  int width_ = 1, height_ = 1;
  bool timerOn_ = false;
  bool leftDown_ = false;
  std::string pointerText_ = "0 x 0";
};

}  // namespace tv::win32
