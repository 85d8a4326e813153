#pragma once
// The three windows' settings in "Tarvelle.ini" (sections Status, Sound, Edit, Display), each key declared
// once with its type and default in Settings.cpp, read and written in the windows' exact orders.
// Texts and paths are Shift-JIS bytes.
#include <array>
#include <cstdint>
#include <string>

namespace tv {

// Section Sound, indexed by burst type 1..9 (index 0 unused).
struct SoundSettings {
  std::array<std::string, 10> pyrolan{};  // sound file paths
  std::array<bool, 10> play{};            // Play1..Play9
  bool next = false;                      // Next: a cue waits for a playing sound
  bool music = true;                      // MusicFlag: a played list's music plays with the show
};
SoundSettings DefaultSoundSettings(const std::string& exeDir);
// Section Sound alone, as stored (the editor reads it after section Edit).
SoundSettings ReadSoundSettings(const std::string& iniPath, const std::string& exeDir);
// Play switches off (in memory) whose file or folder does not exist.
void SwitchOffMissingSounds(SoundSettings& sounds);

// Section Display: how the show uses the monitors and their pixel density. Read after section
// Sound by the show window and the dialog, written by the dialog after section Sound.
enum class MonitorMode : int32_t {
  EachMonitor = 0,  // every monitor plays its own show
  Spanning = 1,     // one show over the bounding box of the desktop
  PrimaryOnly = 2,  // the primary monitor plays, the others stay black
};
struct DisplaySettings {
  int32_t Monitors = 0;  // a MonitorMode as stored; other values read as 0 by MonitorModeOf
  int32_t Scale = 0;     // 1..4: canvas pixel shown as Scale x Scale pixels; 0 (and others) automatic
};
inline constexpr int32_t kMaxDisplayScale = 4;
// The stored Monitors value as a mode; values outside 0..2 give EachMonitor.
MonitorMode MonitorModeOf(int32_t monitors);
// The stored Scale value: 1..4 as it is, anything else 0 (automatic).
int32_t DisplayScaleOf(int32_t scale);
DisplaySettings ReadDisplaySettings(const std::string& iniPath);

// Section Status, then section Sound, as the show window reads them (stored values: the caller
// switches off missing sounds).
struct ShowSettings {
  std::string FileName;
  bool RandFlag = true;
  bool FileFlag = false;
  bool NoneFlag = false;
  bool TextFlag = false;
  int32_t RandColor = 0;
  bool MouseFlag = true;
  int32_t RandSpeed = 16;
  std::string Special;   // default "☆"
  std::string TextName;  // default "Velyra　スクリーンセーバー２"
  int32_t TextTime = 20;
  int32_t TextNumber = 5;
  int32_t TextLine = 4;
  int32_t TextColor = 0;
  std::string Font;  // default "ＭＳ ゴシック"
  SoundSettings sound;
  DisplaySettings display;  // read after section Sound
};
ShowSettings DefaultShowSettings(const std::string& exeDir);
ShowSettings ReadShowSettings(const std::string& iniPath, const std::string& exeDir);

// Sections Status and Sound as the configuration dialog reads and writes them.
struct DialogSettings {
  int32_t Left = 0, Top = 0;  // negative values read become 0
  std::string FileName, TextName, Special, Font;
  bool NoneFlag = false, RandFlag = true, FileFlag = false, TextFlag = false, MouseFlag = true;
  int32_t RandSpeed = 16, RandColor = 0, TextTime = 20, TextNumber = 5, TextLine = 4, TextColor = 0;
  SoundSettings sound;
  DisplaySettings display;  // read after section Sound, written after it
};
// defaultLeft/defaultTop: the centred position the dialog uses when the file has none.
DialogSettings ReadDialogSettings(const std::string& iniPath, const std::string& exeDir, int32_t defaultLeft,
                                  int32_t defaultTop);

// Section Edit.
struct EditSettings {
  int32_t Left = 0, Top = 0, Width = 800, Height = 600;
  bool Max = false;
  int32_t ScreenMode = 0;
  bool DragFire = true, RunButton = true, ProgramList = true, Status = true, ToolButton = true, TimeBar = true,
       TextBar = true;
};
// screenWidth/Height give the centred defaults (screen - 800) div 2, (screen - 600) div 2.
EditSettings ReadEditSettings(const std::string& iniPath, int32_t screenWidth, int32_t screenHeight);

// Section Timeline: the editor's timeline under the preview, kept apart from section Edit.
struct TimelineSettings {
  bool Shown = true;  // the view menu's "タイムライン"
  bool Snap = false;  // its "拍に合わせる" toggle
  friend bool operator==(const TimelineSettings&, const TimelineSettings&) = default;
};
TimelineSettings ReadTimelineSettings(const std::string& iniPath);

// A write sequence stops at the first key that cannot be written; the keys before it stay written.
struct WriteOutcome {
  bool failed = false;
  std::string file;  // the settings file, Shift-JIS, for the error report
};
// IniRecord's order: Status keys, then Sound keys, then Display keys.
WriteOutcome WriteDialogSettings(const std::string& iniPath, const DialogSettings& s);
// The editor's close: bounds by the closing rule (maximised: the stored bounds, defaulting to the
// present ones, are written back), then Max and the view options.
WriteOutcome WriteEditSettings(const std::string& iniPath, const EditSettings& present);
WriteOutcome WriteTimelineSettings(const std::string& iniPath, const TimelineSettings& s);

}  // namespace tv
