#pragma once
// The configuration dialog's control values as plain data, and the rules that turn the settings
// of sections Status, Sound and Display into control values and back. No widgets here: TfrmMain copies
// these values into its controls and reads them out again.
#include "Settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tv {

// Slider ranges (positions).
inline constexpr int kSpeedMin = 1, kSpeedMax = 11;   // trbSpeed: 1 "派手" .. 11 "風情"
inline constexpr int kWaitMin = 0, kWaitMax = 10;     // trbTime
inline constexpr int kNumberMin = 1, kNumberMax = 20; // trbText: characters per line
inline constexpr int kLineMin = 1, kLineMax = 10;     // trbLine: lines per screen
inline constexpr int kColorCodes = 10;                // colour codes 0 (random) .. 9 (rainbow)

// RandSpeed (one launch in n ticks) <-> trbSpeed position. Stored values are 1, 5, 9, ..., 41.
int SpeedPosition(int32_t randSpeed);
int32_t RandSpeedFromPosition(int position);
// TextTime (ticks between banner characters) <-> trbTime position. Stored: 0, 1, 5, 9, ..., 37.
int WaitPosition(int32_t textTime);
int32_t TextTimeFromPosition(int position);
// TextNumber / TextLine are held to their slider's range.
int NumberPosition(int32_t textNumber);
int LinePosition(int32_t textLine);
// TextColor -> cmbTextColor item index; -1 (no item) outside 0..9.
int ColorListIndex(int32_t textColor);
// RandColor -> the colour button that is pressed, -1 when the code is outside 0..9 (the buttons
// then stay as they are).
int ColorButtonFor(int32_t colorChoice);

// The launch mode buttons after setting NoneFlag, RandFlag, FileFlag in this order, each true flag
// checking its own button and clearing the other two: FileFlag wins over RandFlag over NoneFlag.
struct LaunchButtons {
  bool random = false, file = false, none = false;
};
LaunchButtons LaunchButtonsFor(bool noneFlag, bool randFlag, bool fileFlag);

// Which of pnlRandom, pnlFile, pnlNone shows for the checked launch button (none checked: pnlNone).
enum class LaunchPanel { Random, File, None };
LaunchPanel LaunchPanelFor(const LaunchButtons& b);

// Index in the sorted font list: the last entry equal byte for byte to name, else 0 (-1 for an
// empty list).
int FontIndexFor(const std::vector<std::string>& fontNames, const std::string& name);

// Everything the dialog's controls hold. Texts are Shift-JIS bytes, as stored.
struct DialogControls {
  int32_t left = 0, top = 0;
  std::string path, text, special;   // edtPath, edtText, edtSpecial
  LaunchButtons launch;              // rdoRandom, rdoFile, rdoNone
  bool chkText = false;
  bool rdoMouse = true;              // rdoNormal is its opposite
  int trbSpeed = 6, trbTime = 5, trbText = 5, trbLine = 4;  // design positions
  int32_t colorChoice = 0;           // ColorChoice: RandColor as read, or the last colour button pressed
  int pressedColor = 0;              // sbnColor button that is down (0 at design)
  int cmbTextColor = 0;              // item index, -1 none
  int cmbFont = -1;                  // index in the font list, -1 none
  std::string fontName;              // name of the chosen font entry
  std::array<std::string, 10> sound{};  // edtSound1..9 (index 0 unused)
  std::array<bool, 10> typeDown{};      // sbnType1..9
  bool chkSound = false;
  bool chkMusic = true;              // MusicFlag
  // Section Display: cmbMonitors item = MonitorMode, cmbScale item = Scale (0 自動, 1..4). The
  // values as read are kept so that one the lists cannot show is written back while untouched.
  int cmbMonitors = 0, cmbScale = 0;
  int32_t monitorsRead = 0, scaleRead = 0;
};

// The controls as the dialog sets them from the settings it read (negative edges already become 0).
// Starts from the design state, so a colour code outside 0..9 leaves sbnColor0 down.
DialogControls ControlsFromSettings(const DialogSettings& s, const std::vector<std::string>& fontNames);
// The settings IniRecord writes from the controls.
DialogSettings SettingsFromControls(const DialogControls& c);

// The bytes to store for a text field: the bytes that were loaded into it when its text is still
// what they decoded to (so bytes that do not survive a round trip through Unicode are kept), else
// the field's text in Shift-JIS.
std::string FieldBytes(const std::string& loadedSjis, const std::u16string& fieldText);

// Whether a text fits into maxBytes Shift-JIS bytes (edtSpecial takes one double-byte character).
bool FitsSjisBytes(const std::u16string& text, std::size_t maxBytes);

// The screen's font names (Shift-JIS) as cmbFont lists them: sorted without regard to the case of
// the ASCII letters, each name once.
std::vector<std::string> SortedFontNames(std::vector<std::string> names);

// The centred edge of a window of the given outer size on a screen: (screen - outer) div 2.
int32_t CentredEdge(int32_t screen, int32_t outer);

// Whether a listen button plays its path: a file or folder of any attributes bears it.
bool ListenPlays(const std::string& sjisPath);

// The message of a settings write that failed, naming the file (Shift-JIS): its line, two line
// breaks, the path.
std::string WriteFailedMessage(const WriteOutcome& outcome, const std::string& iniPath);

// A file dialog filter of the form "desc|pattern|desc|pattern" as (description, pattern) pairs.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& pipeFilter);
// The same filter as Qt name filters; a description
// that already ends in "(pattern)" is kept as it is. UTF-8.
std::vector<std::string> NameFilters(const std::string& pipeFilter);

}  // namespace tv
