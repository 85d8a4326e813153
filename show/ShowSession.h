#pragma once
// The screen-saver show without its window: settings in memory, the slot table, the four launch
// sources (random, list playback, banner text, mouse play), the tick, and the rules by which input
// ends the show. TfrmScreen (FScreen) owns one and forwards its handlers; tests and the headless
// renderer drive it directly. All times are ticks (1/20 s); coordinates are window pixels.
#include "BurstContext.h"
#include "BurstSlots.h"
#include "MusicListClock.h"
#include "ProgramList.h"
#include "Settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

// The show window's settings as it takes them when created: the file's keys (defaults for what
// cannot be read), then the play switch of every sound whose file does not exist turned off.
ShowSettings ReadShowWindowSettings(const std::string& iniPath, const std::string& exeDir);

// The glyph font's entry in the screen font list: the last entry equal to `font` byte for byte,
// else 0.
int ChooseFontIndex(const std::vector<std::string>& names, const std::string& font);

// Whether a show with these settings plays its list's music (the list's sidecar): a list played
// (not random launches) and MusicFlag on.
bool ShowPlaysListMusic(const ShowSettings& settings);

// True for "/s" and "-s" (ASCII letters folded): the show switch that locks the window's close.
bool IsShowSwitch(const std::string& firstArg);

enum class MouseButton { Left, Right, Middle, Other };

// What closing the show may need from the platform: the screen-saver password and the pointer.
class PasswordGate {
 public:
  virtual ~PasswordGate() = default;
  virtual bool passwordInUse() = 0;
  // Shows the platform's password dialog; true when the close may go ahead.
  virtual bool verifyPassword() = 0;
  virtual void setPointerVisible(bool visible) = 0;
};

// The show's engine parts, owned by the caller.
struct ShowEnvironment {
  Canvas* canvas = nullptr;
  RandomSource* random = nullptr;
  SoundPort* sound = nullptr;  // null: silent
  GlyphRaster* raster = nullptr;
};

// Loads a fireworks list into the show's grid; true when it FAILED (LoadShowList's contract).
using ShowListLoader = std::function<bool(const std::string& sjisPath, ProgramList& list)>;

class ShowSession {
 public:
  ShowSession(ShowSettings settings, ShowEnvironment env, int width, int height);
  ShowSession(const ShowSession&) = delete;
  ShowSession& operator=(const ShowSession&) = delete;

  // --- Window handlers' work -------------------------------------------------------------------
  // The once-only part of activation after the pointer: seed, ResetShow, banner state, close lock.
  void Activate(bool closeLock);
  // Loads FileName into the hidden grid when FileFlag is set. Returns true when the load FAILED;
  // the caller then shows its error box and calls ListLoadFailed().
  bool LoadList(const ShowListLoader& loader);
  // After the failed load's error box: random launches instead.
  void ListLoadFailed() { settings_.RandFlag = true; }

  // One tick: FrameStarted, random or list launches, banner, ListTicks, advance (and the restart
  // at the end of the list).
  void TimFireTimer();

  // Input. Each may ask to close through the close hook (CloseLocked is cleared first); the
  // mouse handlers then go on with the mouse-play launches.
  void FormKeyDown();
  void FormMouseDown(MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  // Whether a close request may go ahead. Refused while CloseLocked; elsewhere the password path.
  bool FormCloseQuery(PasswordGate& gate);
  // Sounds stopped (the window shows the pointer and clears the running flag).
  void FormDestroy();

  // Called when an input handler asks the window to close (after CloseLocked is cleared).
  void setCloseHook(std::function<void()> hook) { closeHook_ = std::move(hook); }

  // A tick of a huge list can run for seconds; input that would end the show must not wait for it.
  // `stop` is asked between launches and between burst advances; when it answers true the tick
  // ends where it is (tickCutShort() is then true until the next tick) and the waiting input is
  // handled after it, as input always is.
  void setTickInterrupt(std::function<bool()> stop) { tickInterrupt_ = std::move(stop); }
  bool tickCutShort() const { return cutShort_; }

  // A list played to music: each tick asks the clock how many list ticks the music has made due
  // (MusicListClock), runs that many steps of the list (none when the music has not moved on a
  // tick, a few when the show is behind it) and starts the list again when the music does,
  // instead of at the end of the list. No clock: one list step a tick, as ever.
  void setListClock(std::function<ListSteps()> clock) { listClock_ = std::move(clock); }
  enum class InputKind { Key, MouseDown, MouseMove };
  // Whether input of this kind, handled now, would ask to close (the rules of the handlers below;
  // a plain-mode move after the first counts as one to another pixel).
  bool InputWouldClose(InputKind kind, MouseButton button = MouseButton::Other) const;

  // --- Sources and reset (public for the tick's parts to be driven one by one) ------------------
  void LaunchRandom();
  void PlayListRows();
  void LaunchBanner();
  void ResetShow();

  // --- State ----------------------------------------------------------------------------------
  const ShowSettings& settings() const { return settings_; }
  bool mousePlay() const { return settings_.MouseFlag; }
  TBurstSlots& burstSlots() { return slots_; }
  const TBurstSlots& burstSlots() const { return slots_; }
  BurstContext& context() { return ctx_; }
  ProgramList& list() { return list_; }  // the hidden grid sgdList and banner field edtText
  int width() const { return width_; }
  int height() const { return height_; }
  // The window's new size (hack mode follows its window): random launches and the banner grid use
  // it from the next tick; the bursts under way go on where they are.
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  bool FrameStarted = false;
  bool CloseLocked = false;
  int32_t FirstPointerX = -1, FirstPointerY = -1;
  int32_t ListTicks = 0, ListRow = 0, ListCharCount = 0;
  int32_t BannerPos = 1, BannerWait = 0, BannerTicks = 0;
  bool MouseHeld = false;

  // Called with every launch (slot index after its cells are filled); for renderers and tests.
  std::function<void(int slot)> onLaunch;

 private:
  void askToClose();
  int drawType();
  int drawClickColor();
  int drawDragColor();
  void launchAtPointer(int x, int y, bool drag);
  void fill(int i, int type, int color, int x, int y, std::string glyph);
  void rowMessage(int rowNumber, const char* utf8Text);

  ShowSettings settings_;
  BurstContext ctx_;
  TBurstSlots slots_;
  ProgramList list_;
  int width_, height_;
  bool interrupted();

  std::function<void()> closeHook_;
  std::function<bool()> tickInterrupt_;
  std::function<ListSteps()> listClock_;
  bool cutShort_ = false;
};

}  // namespace tv
