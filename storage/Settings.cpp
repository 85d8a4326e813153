#include "Settings.h"

#include "FileIo.h"
#include "Profile.h"
#include "SjisText.h"

#include <string_view>

namespace tv {
namespace {

// ---- every key of "Tarvelle.ini", declared once with its section, type and default ----------------

struct StringKey {
  std::string_view section, name;
  std::string_view defaultUtf8;  // converted to Shift-JIS when used
};
struct IntKey {
  std::string_view section, name;
  int32_t def;
};
struct BoolKey {
  std::string_view section, name;
  bool def;
};

constexpr std::string_view kStatus = "Status";
constexpr std::string_view kSound = "Sound";
constexpr std::string_view kEdit = "Edit";
constexpr std::string_view kDisplay = "Display";
constexpr std::string_view kTimeline = "Timeline";

// Status. Left and Top default to the dialog's centred position, which only the dialog knows.
constexpr IntKey kDialogLeft{kStatus, "Left", 0};
constexpr IntKey kDialogTop{kStatus, "Top", 0};
constexpr StringKey kFileName{kStatus, "FileName", ""};
constexpr StringKey kTextName{kStatus, "TextName", "Velyra　スクリーンセーバー２"};
constexpr StringKey kSpecial{kStatus, "Special", "☆"};
constexpr StringKey kFont{kStatus, "Font", "ＭＳ ゴシック"};
constexpr BoolKey kNoneFlag{kStatus, "NoneFlag", false};
constexpr BoolKey kRandFlag{kStatus, "RandFlag", true};
constexpr BoolKey kFileFlag{kStatus, "FileFlag", false};
constexpr BoolKey kTextFlag{kStatus, "TextFlag", false};
constexpr BoolKey kMouseFlag{kStatus, "MouseFlag", true};
constexpr IntKey kRandSpeed{kStatus, "RandSpeed", 16};  // one launch in RandSpeed ticks
constexpr IntKey kRandColor{kStatus, "RandColor", 0};   // 0 random, 1..9 colour code
constexpr IntKey kTextTime{kStatus, "TextTime", 20};    // ticks between banner characters
constexpr IntKey kTextNumber{kStatus, "TextNumber", 5};
constexpr IntKey kTextLine{kStatus, "TextLine", 4};
constexpr IntKey kTextColor{kStatus, "TextColor", 0};

// Sound, per burst type 1..9 (index 0 unused). The sound paths default to the executable's folder
// followed by the file name here.
constexpr std::array<std::string_view, 10> kPyrolanNames = {"",         "pyrolan1", "pyrolan2", "pyrolan3", "pyrolan4",
                                                            "pyrolan5", "pyrolan6", "pyrolan7", "pyrolan8", "pyrolan9"};
constexpr std::array<std::string_view, 10> kPlayNames = {"",      "Play1", "Play2", "Play3", "Play4",
                                                         "Play5", "Play6", "Play7", "Play8", "Play9"};
constexpr bool kPlayDefault = true;
constexpr BoolKey kNext{kSound, "Next", false};
// A fireworks list's music (its sidecar) plays with the show; the dialog writes it last of all.
constexpr BoolKey kMusicFlag{kSound, "MusicFlag", true};
std::string_view PyrolanDefaultFile(int type) { return type == 1 ? "BigFire.wav" : "Tarvelle.wav"; }
StringKey PyrolanKey(int type) { return {kSound, kPyrolanNames[static_cast<std::size_t>(type)], ""}; }
BoolKey PlayKey(int type) { return {kSound, kPlayNames[static_cast<std::size_t>(type)], kPlayDefault}; }

// Edit. Left and Top default to the centred 800 x 600 window.
constexpr int32_t kEditDefaultWidth = 800;
constexpr int32_t kEditDefaultHeight = 600;
constexpr IntKey kEditLeft{kEdit, "Left", 0};
constexpr IntKey kEditTop{kEdit, "Top", 0};
constexpr IntKey kEditWidth{kEdit, "Width", kEditDefaultWidth};
constexpr IntKey kEditHeight{kEdit, "Height", kEditDefaultHeight};
constexpr BoolKey kEditMax{kEdit, "Max", false};
constexpr IntKey kScreenMode{kEdit, "ScreenMode", 0};  // preview preset 0..5
constexpr BoolKey kDragFire{kEdit, "DragFire", true};
constexpr BoolKey kRunButton{kEdit, "RunButton", true};
constexpr BoolKey kProgramList{kEdit, "ProgramList", true};
constexpr BoolKey kStatusBar{kEdit, "Status", true};
constexpr BoolKey kToolButton{kEdit, "ToolButton", true};
constexpr BoolKey kTimeBar{kEdit, "TimeBar", true};
constexpr BoolKey kTextBar{kEdit, "TextBar", true};

// Timeline.
constexpr BoolKey kTimelineShown{kTimeline, "Shown", true};
constexpr BoolKey kTimelineSnap{kTimeline, "Snap", false};

// Display: monitors and display scale of the show.
constexpr IntKey kMonitors{kDisplay, "Monitors", static_cast<int32_t>(MonitorMode::EachMonitor)};
constexpr IntKey kScale{kDisplay, "Scale", 0};  // 0 automatic, 1..4 pixels per canvas pixel

// ---- one key at a time -------------------------------------------------------------------------

// An empty path reads every key as its default: that is how the defaults are made.
std::string Read(const ProfileReader& ini, const StringKey& k) {
  return ini.readString(k.section, k.name, Sjis(k.defaultUtf8));
}
std::string Read(const ProfileReader& ini, const StringKey& k, const std::string& def) {
  return ini.readString(k.section, k.name, def);
}
int32_t Read(const ProfileReader& ini, const IntKey& k) { return ini.readInteger(k.section, k.name, k.def); }
int32_t Read(const ProfileReader& ini, const IntKey& k, int32_t def) { return ini.readInteger(k.section, k.name, def); }
bool Read(const ProfileReader& ini, const BoolKey& k) { return ini.readBool(k.section, k.name, k.def); }

int32_t NotNegative(int32_t v) { return v < 0 ? 0 : v; }

// A write sequence: stops at the first key that cannot be written, keeping those before it; the
// file is rewritten once, when the outcome is asked for.
class SequenceWriter {
 public:
  explicit SequenceWriter(const std::string& path) : ini_(path) {}
  void put(const StringKey& k, const std::string& v) { ini_.writeString(k.section, k.name, v); }
  void put(const IntKey& k, int32_t v) { ini_.writeInteger(k.section, k.name, v); }
  void put(const BoolKey& k, bool v) { ini_.writeBool(k.section, k.name, v); }
  WriteOutcome outcome() {
    const bool failed = !ini_.finish();
    return {failed, failed ? ini_.path() : std::string()};
  }

 private:
  ProfileWriter ini_;
};

SoundSettings ReadSound(const ProfileReader& ini, const std::string& exeDir) {
  SoundSettings s;
  for (int t = 1; t <= 9; ++t)
    s.pyrolan[static_cast<std::size_t>(t)] = Read(ini, PyrolanKey(t), exeDir + std::string(PyrolanDefaultFile(t)));
  for (int t = 1; t <= 9; ++t) s.play[static_cast<std::size_t>(t)] = Read(ini, PlayKey(t));
  s.next = Read(ini, kNext);
  s.music = Read(ini, kMusicFlag);
  return s;
}

DisplaySettings ReadDisplay(const ProfileReader& ini) {
  DisplaySettings s;
  s.Monitors = Read(ini, kMonitors);
  s.Scale = Read(ini, kScale);
  return s;
}

ShowSettings ReadShow(const ProfileReader& ini, const std::string& exeDir) {
  ShowSettings s;
  s.FileName = Read(ini, kFileName);
  s.RandFlag = Read(ini, kRandFlag);
  s.FileFlag = Read(ini, kFileFlag);
  s.NoneFlag = Read(ini, kNoneFlag);
  s.TextFlag = Read(ini, kTextFlag);
  s.RandColor = Read(ini, kRandColor);
  s.MouseFlag = Read(ini, kMouseFlag);
  s.RandSpeed = Read(ini, kRandSpeed);
  s.Special = Read(ini, kSpecial);
  s.TextName = Read(ini, kTextName);
  s.TextTime = Read(ini, kTextTime);
  s.TextNumber = Read(ini, kTextNumber);
  s.TextLine = Read(ini, kTextLine);
  s.TextColor = Read(ini, kTextColor);
  s.Font = Read(ini, kFont);
  s.sound = ReadSound(ini, exeDir);
  s.display = ReadDisplay(ini);
  return s;
}

}  // namespace

MonitorMode MonitorModeOf(int32_t monitors) {
  switch (monitors) {
    case static_cast<int32_t>(MonitorMode::Spanning): return MonitorMode::Spanning;
    case static_cast<int32_t>(MonitorMode::PrimaryOnly): return MonitorMode::PrimaryOnly;
    default: return MonitorMode::EachMonitor;
  }
}

int32_t DisplayScaleOf(int32_t scale) { return scale >= 1 && scale <= kMaxDisplayScale ? scale : 0; }

DisplaySettings ReadDisplaySettings(const std::string& iniPath) { return ReadDisplay(ProfileReader(iniPath)); }

SoundSettings DefaultSoundSettings(const std::string& exeDir) { return ReadSound(ProfileReader(""), exeDir); }

SoundSettings ReadSoundSettings(const std::string& iniPath, const std::string& exeDir) {
  return ReadSound(ProfileReader(iniPath), exeDir);
}

void SwitchOffMissingSounds(SoundSettings& sounds) {
  for (int t = 1; t <= 9; ++t) {
    auto i = static_cast<std::size_t>(t);
    if (sounds.play[i] && !PathExists(sounds.pyrolan[i])) sounds.play[i] = false;
  }
}

ShowSettings DefaultShowSettings(const std::string& exeDir) { return ReadShow(ProfileReader(""), exeDir); }

ShowSettings ReadShowSettings(const std::string& iniPath, const std::string& exeDir) {
  return ReadShow(ProfileReader(iniPath), exeDir);
}

DialogSettings ReadDialogSettings(const std::string& iniPath, const std::string& exeDir, int32_t defaultLeft,
                                  int32_t defaultTop) {
  ProfileReader ini(iniPath);
  DialogSettings s;
  s.Left = Read(ini, kDialogLeft, defaultLeft);
  s.Top = Read(ini, kDialogTop, defaultTop);
  s.FileName = Read(ini, kFileName);
  s.TextName = Read(ini, kTextName);
  s.Special = Read(ini, kSpecial);
  s.NoneFlag = Read(ini, kNoneFlag);
  s.RandFlag = Read(ini, kRandFlag);
  s.FileFlag = Read(ini, kFileFlag);
  s.TextFlag = Read(ini, kTextFlag);
  s.MouseFlag = Read(ini, kMouseFlag);
  s.RandSpeed = Read(ini, kRandSpeed);
  s.RandColor = Read(ini, kRandColor);
  s.TextTime = Read(ini, kTextTime);
  s.TextNumber = Read(ini, kTextNumber);
  s.TextLine = Read(ini, kTextLine);
  s.TextColor = Read(ini, kTextColor);
  s.Font = Read(ini, kFont);
  s.sound = ReadSound(ini, exeDir);
  s.display = ReadDisplay(ini);
  s.Left = NotNegative(s.Left);
  s.Top = NotNegative(s.Top);
  return s;
}

EditSettings ReadEditSettings(const std::string& iniPath, int32_t screenWidth, int32_t screenHeight) {
  ProfileReader ini(iniPath);
  EditSettings s;
  s.Left = Read(ini, kEditLeft, (screenWidth - kEditDefaultWidth) / 2);
  s.Top = Read(ini, kEditTop, (screenHeight - kEditDefaultHeight) / 2);
  s.Width = Read(ini, kEditWidth);
  s.Height = Read(ini, kEditHeight);
  s.Max = Read(ini, kEditMax);
  s.ScreenMode = Read(ini, kScreenMode);
  s.DragFire = Read(ini, kDragFire);
  s.RunButton = Read(ini, kRunButton);
  s.ProgramList = Read(ini, kProgramList);
  s.Status = Read(ini, kStatusBar);
  s.ToolButton = Read(ini, kToolButton);
  s.TimeBar = Read(ini, kTimeBar);
  s.TextBar = Read(ini, kTextBar);
  s.Left = NotNegative(s.Left);
  s.Top = NotNegative(s.Top);
  return s;
}

WriteOutcome WriteDialogSettings(const std::string& iniPath, const DialogSettings& s) {
  SequenceWriter w(iniPath);
  w.put(kFileName, s.FileName);
  w.put(kTextName, s.TextName);
  w.put(kSpecial, s.Special);
  w.put(kFont, s.Font);
  w.put(kRandFlag, s.RandFlag);
  w.put(kFileFlag, s.FileFlag);
  w.put(kNoneFlag, s.NoneFlag);
  w.put(kTextFlag, s.TextFlag);
  w.put(kMouseFlag, s.MouseFlag);
  w.put(kDialogLeft, s.Left);
  w.put(kDialogTop, s.Top);
  w.put(kRandSpeed, s.RandSpeed);
  w.put(kRandColor, s.RandColor);
  w.put(kTextTime, s.TextTime);
  w.put(kTextNumber, s.TextNumber);
  w.put(kTextLine, s.TextLine);
  w.put(kTextColor, s.TextColor);
  for (int t = 1; t <= 9; ++t) w.put(PyrolanKey(t), s.sound.pyrolan[static_cast<std::size_t>(t)]);
  for (int t = 1; t <= 9; ++t) w.put(PlayKey(t), s.sound.play[static_cast<std::size_t>(t)]);
  w.put(kNext, s.sound.next);
  w.put(kMonitors, s.display.Monitors);
  w.put(kScale, s.display.Scale);
  w.put(kMusicFlag, s.sound.music);
  return w.outcome();
}

WriteOutcome WriteEditSettings(const std::string& iniPath, const EditSettings& present) {
  int32_t left = present.Left, top = present.Top, width = present.Width, height = present.Height;
  if (present.Max) {
    // The bounds of the normal window survive the time spent maximised: write back what is stored,
    // and the present (maximised) bounds only for keys that are missing.
    ProfileReader ini(iniPath);
    left = Read(ini, kEditLeft, left);
    top = Read(ini, kEditTop, top);
    width = Read(ini, kEditWidth, width);
    height = Read(ini, kEditHeight, height);
  }
  SequenceWriter w(iniPath);
  w.put(kEditLeft, left);
  w.put(kEditTop, top);
  w.put(kEditWidth, width);
  w.put(kEditHeight, height);
  w.put(kEditMax, present.Max);
  w.put(kScreenMode, present.ScreenMode);
  w.put(kDragFire, present.DragFire);
  w.put(kRunButton, present.RunButton);
  w.put(kProgramList, present.ProgramList);
  w.put(kStatusBar, present.Status);
  w.put(kToolButton, present.ToolButton);
  w.put(kTimeBar, present.TimeBar);
  w.put(kTextBar, present.TextBar);
  return w.outcome();
}

TimelineSettings ReadTimelineSettings(const std::string& iniPath) {
  ProfileReader ini(iniPath);
  TimelineSettings s;
  s.Shown = Read(ini, kTimelineShown);
  s.Snap = Read(ini, kTimelineSnap);
  return s;
}

WriteOutcome WriteTimelineSettings(const std::string& iniPath, const TimelineSettings& s) {
  SequenceWriter w(iniPath);
  w.put(kTimelineShown, s.Shown);
  w.put(kTimelineSnap, s.Snap);
  return w.outcome();
}

}  // namespace tv
