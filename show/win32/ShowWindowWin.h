#pragma once
// TfrmScreen's Win32 face: the show on every monitor. Black, borderless, top-most windows without
// a task-bar button, placed by the monitor plan (section Display) over the monitors that
// EnumDisplayMonitors lists (again after WM_DISPLAYCHANGE: monitors that come or go gain or lose
// their window); one 50 ms WM_TIMER ticks every show (a late tick is not made up, as
// timer messages are not queued twice); each show's canvas is a top-down 32-bit DIB section that
// its PixelCanvas draws into, and only the tiles a tick drew on go to the screen. The rules are the
// ShowSession's; a window only forwards its messages to it.
#include "DeskRules.h"
#include "MonitorPlan.h"
#include "ShowSession.h"

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tv::win32 {

struct Monitor {
  RECT area{};  // device pixels of the virtual desktop
  bool primary = false;
  double devicePixelRatio = 1.0;  // the monitor's dots per inch / 96
};

// The monitors as the system lists them (EnumDisplayMonitors, GetDpiForMonitor where it exists).
std::vector<Monitor> SystemMonitors();

// The plan of the windows over `monitors`, each with the device-pixel rectangle it covers.
struct PlacedWindow {
  WindowPlan plan;
  RECT area{};
};
std::vector<PlacedWindow> PlaceShowWindows(const std::vector<Monitor>& monitors, const DisplaySettings& display);

class ShowDeskWin {
 public:
  // `settings` as ReadShowWindowSettings gives them; `firstArg` the command line's first argument
  // (its show switch locks the close).
  ShowDeskWin(HINSTANCE instance, ShowSettings settings, std::string firstArg, std::vector<Monitor> monitors);
  ~ShowDeskWin();
  ShowDeskWin(const ShowDeskWin&) = delete;
  ShowDeskWin& operator=(const ShowDeskWin&) = delete;

  // Creates and shows the windows and tells the system a screen saver runs; false when not one
  // window could be made.
  bool start();
  // The once-only activation of every show: pointer, reset, banner, list (its error box once for
  // all), then the frame timer.
  void activate();
  // Runs the message loop until the show has closed.
  void run();

  // Applies another monitor list (the system's after WM_DISPLAYCHANGE): windows whose place is
  // unchanged stay, the others are replaced; new shows start at once.
  void relayout(std::vector<Monitor> monitors);
  // From now on the desk follows the system's monitors (WM_DISPLAYCHANGE, and a look once a second).
  void followSystemMonitors() { followSystemMonitors_ = true; }

  // One tick of every show, and the tiles drawn on sent to the screen.
  void tick();
  bool closed() const { return closed_; }
  size_t windowCount() const { return windows_.size(); }
  HWND windowAt(size_t i) const;
  const WindowPlan& planAt(size_t i) const;
  // The show of window i (null for a black window).
  ShowSession* sessionAt(size_t i) const;
  // The canvas pixels of window i's show (0xFFRRGGBB rows; empty for a black window).
  std::vector<uint32_t> canvasPixels(size_t i) const;
  // A test seam: the password question of every close (not owned); null: the system's.
  void setPasswordGate(PasswordGate* gate) { gate_ = gate; }

 private:
  struct Window;
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(Window& w, UINT msg, WPARAM wp, LPARAM lp);
  ShowSession* keyboardSession() const;
  std::unique_ptr<Window> createWindow(const PlacedWindow& placed);
  void takeKeyboard();
  bool queryClose(Window& asking);
  void closeAll();

  HINSTANCE instance_;
  ShowSettings settings_;
  std::string firstArg_;
  std::vector<Monitor> monitors_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Window>> retired_;  // windows of monitors that went
  std::unique_ptr<SoundPort> sound_;
  PasswordGate* gate_ = nullptr;
  // When the running show's tick began, on the precise clock (the system's tick count moves in
  // steps of 10 to 16 ms, or later still when the machine is busy).
  std::chrono::steady_clock::time_point tickStart_;
  bool relayoutPosted_ = false;
  bool followSystemMonitors_ = false;
  int ticksSinceMonitorLook_ = 0;
  bool started_ = false, activated_ = false, closed_ = false, pointerHidden_ = false, inTick_ = false;
};

// "/s": the show by the settings of the program's data paths, until it ends.
void RunShow(HINSTANCE instance, const std::string& firstArg);

}  // namespace tv::win32
