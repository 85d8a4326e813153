#pragma once
// The three windows' settings in "Tarvelle.ini" (sections Status, Sound, Edit), each key declared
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
};
SoundSettings DefaultSoundSettings(const std::string& exeDir);
// Section Sound alone, as stored (the editor reads it after section Edit).
SoundSettings ReadSoundSettings(const std::string& iniPath, const std::string& exeDir);
// Play switches off (in memory) whose file or folder does not exist.
void SwitchOffMissingSounds(SoundSettings& sounds);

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

// A write sequence stops at the first key that cannot be written; the keys before it stay written.
struct WriteOutcome {
  bool failed = false;
  std::string file;  // the settings file, Shift-JIS, for the error report
};
// IniRecord's order: Status keys, then Sound keys.
WriteOutcome WriteDialogSettings(const std::string& iniPath, const DialogSettings& s);
// The editor's close: bounds by the closing rule (maximised: the stored bounds, defaulting to the
// present ones, are written back), then Max and the view options.
WriteOutcome WriteEditSettings(const std::string& iniPath, const EditSettings& present);

}  // namespace tv
