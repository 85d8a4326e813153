#include "ShowSession.h"

#include "ListFile.h"
#include "SjisText.h"

#include <algorithm>
#include <optional>

namespace tv {
namespace {

// Row messages of list playback; the row's 1-based number goes in front.
constexpr const char* kMsgNoBanner = " 発目 不発（文字が入力されていません。）";
constexpr const char* kMsgBadCell = " 発目 不発 (記述に誤りがあります。)";
constexpr int kMessageX = 0;
constexpr int kMessageY = 20;
constexpr int kPassPause = 30;  // ticks from the last banner character to the next pass

int32_t NextCount(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }

}  // namespace

ShowSettings ReadShowWindowSettings(const std::string& iniPath, const std::string& exeDir) {
  ShowSettings s = ReadShowSettings(iniPath, exeDir);
  SwitchOffMissingSounds(s.sound);
  return s;
}

int ChooseFontIndex(const std::vector<std::string>& names, const std::string& font) {
  int chosen = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == font) chosen = static_cast<int>(i);
  }
  return chosen;
}

bool ShowPlaysListMusic(const ShowSettings& s) {
  return s.FileFlag && !s.RandFlag && s.sound.music && !s.FileName.empty();
}

bool IsShowSwitch(const std::string& firstArg) {
  std::string a = firstArg;
  for (char& c : a) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return a == "/s" || a == "-s";
}

ShowSession::ShowSession(ShowSettings settings, ShowEnvironment env, int width, int height)
    : settings_(std::move(settings)), slots_(ctx_), width_(width), height_(height) {
  ctx_.canvas = env.canvas;
  ctx_.random = env.random;
  ctx_.sound = env.sound;
  ctx_.raster = env.raster;
  ctx_.variant = EngineVariant::Show;
  ctx_.diagnosticMode = false;
  for (int t = 1; t <= 9; ++t) {
    ctx_.sounds.file[t] = settings_.sound.pyrolan[t];
    ctx_.sounds.on[t] = settings_.sound.play[t];
  }
  ctx_.sounds.wait = settings_.sound.next;
}

void ShowSession::Activate(bool closeLock) {
  ctx_.random->seedFromClock();
  ResetShow();
  BannerPos = 1;
  BannerWait = settings_.TextTime;
  BannerTicks = 0;
  CloseLocked = closeLock;
}

bool ShowSession::LoadList(const ShowListLoader& loader) {
  if (!settings_.FileFlag) return false;
  // Load into a fresh list so that a failed read leaves the one empty row of the hidden grid.
  ProgramList loaded;
  if (loader(settings_.FileName, loaded)) return true;
  if (loaded.rows.empty()) loaded.rows.resize(1);
  list_ = std::move(loaded);
  return false;
}

void ShowSession::ResetShow() {
  FrameStarted = false;
  ListTicks = 0;
  ListRow = 0;
  ListCharCount = 0;
  slots_.ResetSlots();
  MouseHeld = false;
}

bool ShowSession::interrupted() {
  if (!cutShort_ && tickInterrupt_ && tickInterrupt_()) cutShort_ = true;
  return cutShort_;
}

void ShowSession::TimFireTimer() {
  cutShort_ = false;
  FrameStarted = true;
  ListSteps steps;
  if (listClock_ && !settings_.RandFlag && settings_.FileFlag) {
    steps = listClock_();
    if (steps.newPass) {
      ListTicks = 0;
      ListRow = 0;
      ListCharCount = 0;
    }
  }
  if (settings_.RandFlag) {
    LaunchRandom();
  } else if (settings_.FileFlag) {
    for (int step = 0; step < steps.ticks; ++step) {
      if (step > 0) ListTicks = NextCount(ListTicks);
      PlayListRows();
      if (cutShort_) return;
    }
  }
  if (cutShort_) return;
  if (settings_.TextFlag) LaunchBanner();
  if (steps.ticks > 0) ListTicks = NextCount(ListTicks);
  bool idle = false;
  if (tickInterrupt_) {
    idle = slots_.AdvanceBursts([this] { return interrupted(); });
    if (cutShort_) return;
  } else {
    idle = slots_.AdvanceBursts();
  }
  // To music the list starts again with the music; without it (or while the music has stopped)
  // when it has run out and nothing burns.
  if (idle && ListRow == list_.rowCount() && !steps.toMusic) {
    // The list starts again. The show has been running all along, so input keeps counting: a list
    // that restarts in every tick (every row a misfire) must not make the keyboard useless.
    const bool started = FrameStarted;
    ResetShow();
    FrameStarted = started;
  }
}

int ShowSession::drawType() {
  int t = ctx_.random->between(1, 9);
  if (t == 1) t = ctx_.random->between(1, 9);
  return t;
}

int ShowSession::drawClickColor() {
  int c = ctx_.random->between(1, 8);
  if (c == 8) c = ctx_.random->between(1, 8);
  if (c == 8) c = 9;
  return c;
}

int ShowSession::drawDragColor() {
  int c = ctx_.random->between(1, 8);
  if (c == 8) {
    c = 9;
    if (ctx_.random->between(0, 9) >= 2) c = ctx_.random->between(1, 7);
  }
  return c;
}

void ShowSession::fill(int i, int type, int color, int x, int y, std::string glyph) {
  const auto s = static_cast<size_t>(i);
  slots_.BurstType[s] = type;
  slots_.Color[s] = color;
  slots_.X[s] = x;
  slots_.Y[s] = y;
  slots_.Glyph[s] = std::move(glyph);
  if (onLaunch) onLaunch(i);
}

void ShowSession::LaunchRandom() {
  // One chance in RandSpeed per tick; a hand-edited value below 1 launches on every tick as 1 does.
  const int r = ctx_.random->uniform(std::max<int32_t>(1, settings_.RandSpeed));
  if (r >= 1) return;
  const int i = slots_.ClaimFreeSlot();
  if (i < 0) return;  // the table could not grow: the launch is dropped
  const int type = drawType();
  const int color = settings_.RandColor != 0 ? settings_.RandColor : drawClickColor();
  const int x = ctx_.random->uniform(width_);
  const int y = ctx_.random->uniform(height_);
  fill(i, type, color, x, y, settings_.Special);
}

void ShowSession::rowMessage(int rowNumber, const char* utf8Text) {
  ctx_.canvas->setFontColor(kWhite);
  ctx_.canvas->textOut(kMessageX, kMessageY, std::to_string(rowNumber) + Sjis(utf8Text));
}

void ShowSession::PlayListRows() {
  for (bool first = true;; first = false) {
    if (ListRow < 0 || ListRow >= list_.rowCount()) return;
    if (!first && interrupted()) return;
    const ListCells& row = list_.rows[static_cast<size_t>(ListRow)];
    const std::optional<int32_t> time = ParseListInt(row[kColTime]);
    std::optional<int32_t> type, color, left, top;
    bool bad = !time;
    if (!bad) {
      if (*time != ListTicks) return;
      type = ParseListInt(row[kColType]);
      color = ParseListInt(row[kColColor]);
      left = ParseListInt(row[kColLeft]);
      top = ParseListInt(row[kColTop]);
      bad = !type || !color || !left || !top;
    }
    if (bad) {
      // The row is used up without a launch; the next row waits for the next tick.
      rowMessage(ListRow + 1, kMsgBadCell);
      ListTicks = 0;
      ListRow += 1;
      return;
    }
    const int i = slots_.ClaimFreeSlot();
    std::string glyph;
    if (*type == 9) {
      const std::string& banner = list_.banner;
      if (banner.empty()) {
        rowMessage(ListRow + 1, kMsgNoBanner);
        glyph = Sjis("？");
      } else {
        const auto offset = static_cast<size_t>((2 * int64_t{ListCharCount}) % static_cast<int64_t>(banner.size()));
        glyph = banner.substr(offset, 2);
      }
      ListCharCount = NextCount(ListCharCount);
    }
    if (i >= 0) fill(i, *type, *color, *left, *top, std::move(glyph));
    ListTicks = 0;
    ListRow += 1;
  }
}

void ShowSession::LaunchBanner() {
  if (BannerWait > BannerTicks) {
    BannerTicks += 1;
    return;
  }
  // A hand-edited grid below one column or line is taken as one.
  const int64_t n = std::max<int32_t>(1, settings_.TextNumber);
  const int64_t m = std::max<int32_t>(1, settings_.TextLine);
  const std::string& text = settings_.TextName;
  const auto length = static_cast<int64_t>(text.size());
  do {
    const int i = slots_.ClaimFreeSlot();
    if (i >= 0) {
      const int color = settings_.TextColor != 0 ? settings_.TextColor : ctx_.random->between(1, 7);
      const int64_t k = (BannerPos % (2 * n * m)) / 2;  // character index modulo the cell count
      const int64_t column = k % n;
      const int64_t line = k / n;
      const auto x = static_cast<int>((width_ / (n + 1)) * (column + 1));
      const auto y = static_cast<int>((height_ / (m + 1)) * (line + 1));
      const int64_t start = int64_t{BannerPos} - 1;
      std::string glyph = start < length ? text.substr(static_cast<size_t>(start), 2) : std::string();
      fill(i, 9, color, x, y, std::move(glyph));
    }
    if (int64_t{BannerPos} + 2 <= length) {
      BannerPos += 2;
      BannerWait = settings_.TextTime;
    } else {
      BannerPos = 1;
      BannerWait = kPassPause;
    }
    BannerTicks = 0;
  } while (BannerWait <= 0);
  BannerTicks += 1;
}

void ShowSession::askToClose() {
  CloseLocked = false;
  if (closeHook_) closeHook_();
}

bool ShowSession::InputWouldClose(InputKind kind, MouseButton button) const {
  switch (kind) {
    case InputKind::Key:
      return FrameStarted;
    case InputKind::MouseDown:
      return button == MouseButton::Right || button == MouseButton::Middle ||
             (button == MouseButton::Left && !mousePlay() && FrameStarted);
    case InputKind::MouseMove:
      return !mousePlay() && FrameStarted && !(FirstPointerX == -1 && FirstPointerY == -1);
  }
  return false;
}

void ShowSession::FormKeyDown() {
  if (FrameStarted) askToClose();
}

void ShowSession::launchAtPointer(int x, int y, bool drag) {
  const int i = slots_.ClaimFreeSlot();
  if (i < 0) return;
  const int type = drawType();
  int color = settings_.RandColor;
  if (color == 0) color = drag ? drawDragColor() : drawClickColor();
  fill(i, type, color, x, y, settings_.Special);
}

void ShowSession::FormMouseDown(MouseButton button, int x, int y) {
  switch (button) {
    case MouseButton::Right:
    case MouseButton::Middle:
      askToClose();
      return;
    case MouseButton::Left:
      if (!mousePlay() && FrameStarted) askToClose();
      launchAtPointer(x, y, false);
      MouseHeld = true;
      return;
    case MouseButton::Other:
      return;
  }
}

void ShowSession::FormMouseMove(int x, int y) {
  if (!mousePlay()) {
    if (FirstPointerX == -1 && FirstPointerY == -1) {
      FirstPointerX = x;
      FirstPointerY = y;
    } else if ((x != FirstPointerX || y != FirstPointerY) && FrameStarted) {
      askToClose();
    }
  }
  if (MouseHeld) launchAtPointer(x, y, true);
}

void ShowSession::FormMouseUp() { MouseHeld = false; }

bool ShowSession::FormCloseQuery(PasswordGate& gate) {
  if (CloseLocked) return false;
  if (!gate.passwordInUse()) return true;
  if (!mousePlay()) gate.setPointerVisible(true);
  const bool allowed = gate.verifyPassword();
  if (!mousePlay()) gate.setPointerVisible(false);
  if (!allowed) {
    CloseLocked = true;
    FrameStarted = false;
    return false;
  }
  return true;
}

void ShowSession::FormDestroy() {
  if (ctx_.sound) ctx_.sound->stopAll();
}

}  // namespace tv
