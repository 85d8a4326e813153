#include "DialogControls.h"

#include "DialogTexts.h"
#include "FileIo.h"
#include "SjisText.h"

#include <algorithm>

namespace tv {
namespace {

// (v + 3) div 4 held to [lo, hi]; 64-bit so that values near the 32-bit ends do not overflow.
int QuarterPosition(int32_t v, int lo, int hi) {
  const int64_t p = (static_cast<int64_t>(v) + 3) / 4;  // truncates toward zero
  return static_cast<int>(std::clamp<int64_t>(p, lo, hi));
}

int Held(int32_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

}  // namespace

int SpeedPosition(int32_t randSpeed) { return QuarterPosition(randSpeed, kSpeedMin, kSpeedMax); }
int32_t RandSpeedFromPosition(int position) { return 4 * position - 3; }

int WaitPosition(int32_t textTime) { return QuarterPosition(textTime, kWaitMin, kWaitMax); }
int32_t TextTimeFromPosition(int position) { return std::max(0, 4 * position - 3); }

int NumberPosition(int32_t textNumber) { return Held(textNumber, kNumberMin, kNumberMax); }
int LinePosition(int32_t textLine) { return Held(textLine, kLineMin, kLineMax); }

int ColorListIndex(int32_t textColor) { return (textColor >= 0 && textColor < kColorCodes) ? textColor : -1; }
int ColorButtonFor(int32_t colorChoice) { return ColorListIndex(colorChoice); }

LaunchButtons LaunchButtonsFor(bool noneFlag, bool randFlag, bool fileFlag) {
  LaunchButtons b;
  if (noneFlag) b = {false, false, true};
  if (randFlag) b = {true, false, false};
  if (fileFlag) b = {false, true, false};
  return b;
}

LaunchPanel LaunchPanelFor(const LaunchButtons& b) {
  if (b.random) return LaunchPanel::Random;
  if (b.file) return LaunchPanel::File;
  return LaunchPanel::None;
}

int FontIndexFor(const std::vector<std::string>& fontNames, const std::string& name) {
  if (fontNames.empty()) return -1;
  for (std::size_t i = fontNames.size(); i-- > 0;) {
    if (fontNames[i] == name) return static_cast<int>(i);
  }
  return 0;
}

DialogControls ControlsFromSettings(const DialogSettings& s, const std::vector<std::string>& fontNames) {
  DialogControls c;
  c.left = std::max<int32_t>(0, s.Left);
  c.top = std::max<int32_t>(0, s.Top);
  c.path = s.FileName;
  c.text = s.TextName;
  c.special = s.Special;
  c.launch = LaunchButtonsFor(s.NoneFlag, s.RandFlag, s.FileFlag);
  c.chkText = s.TextFlag;
  c.rdoMouse = s.MouseFlag;
  c.trbSpeed = SpeedPosition(s.RandSpeed);
  c.colorChoice = s.RandColor;
  if (ColorButtonFor(s.RandColor) >= 0) c.pressedColor = ColorButtonFor(s.RandColor);
  c.trbTime = WaitPosition(s.TextTime);
  c.trbText = NumberPosition(s.TextNumber);
  c.trbLine = LinePosition(s.TextLine);
  c.cmbTextColor = ColorListIndex(s.TextColor);
  c.cmbFont = FontIndexFor(fontNames, s.Font);
  c.fontName = c.cmbFont >= 0 ? fontNames[static_cast<std::size_t>(c.cmbFont)] : std::string();
  for (int t = 1; t <= 9; ++t) {
    c.sound[t] = s.sound.pyrolan[t];
    c.typeDown[t] = s.sound.play[t];
  }
  c.chkSound = s.sound.next;
  c.chkMusic = s.sound.music;
  c.monitorsRead = s.display.Monitors;
  c.scaleRead = s.display.Scale;
  c.cmbMonitors = static_cast<int>(MonitorModeOf(s.display.Monitors));
  c.cmbScale = DisplayScaleOf(s.display.Scale);
  return c;
}

DialogSettings SettingsFromControls(const DialogControls& c) {
  DialogSettings s;
  s.Left = c.left;
  s.Top = c.top;
  s.FileName = c.path;
  s.TextName = c.text;
  s.Special = c.special;
  s.Font = c.fontName;
  s.RandFlag = c.launch.random;
  s.FileFlag = c.launch.file;
  s.NoneFlag = c.launch.none;
  s.TextFlag = c.chkText;
  s.MouseFlag = c.rdoMouse;
  s.RandSpeed = RandSpeedFromPosition(c.trbSpeed);
  s.RandColor = c.colorChoice;
  s.TextTime = TextTimeFromPosition(c.trbTime);
  s.TextNumber = c.trbText;
  s.TextLine = c.trbLine;
  s.TextColor = c.cmbTextColor;
  for (int t = 1; t <= 9; ++t) {
    s.sound.pyrolan[t] = c.sound[t];
    s.sound.play[t] = c.typeDown[t];
  }
  s.sound.next = c.chkSound;
  s.sound.music = c.chkMusic;
  const bool monitorsAsRead = c.cmbMonitors == static_cast<int>(MonitorModeOf(c.monitorsRead));
  s.display.Monitors = monitorsAsRead ? c.monitorsRead : c.cmbMonitors;
  s.display.Scale = c.cmbScale == DisplayScaleOf(c.scaleRead) ? c.scaleRead : c.cmbScale;
  return s;
}

std::string FieldBytes(const std::string& loadedSjis, const std::u16string& fieldText) {
  if (SjisToUtf16(loadedSjis) == fieldText) return loadedSjis;
  return Utf16ToSjis(fieldText);
}

bool FitsSjisBytes(const std::u16string& text, std::size_t maxBytes) { return Utf16ToSjis(text).size() <= maxBytes; }

std::vector<std::string> SortedFontNames(std::vector<std::string> names) {
  auto lower = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u + 32 : u;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

int32_t CentredEdge(int32_t screen, int32_t outer) { return (screen - outer) / 2; }

bool ListenPlays(const std::string& sjisPath) { return !sjisPath.empty() && PathExists(sjisPath); }

std::string WriteFailedMessage(const WriteOutcome& outcome, const std::string& iniPath) {
  return Utf8ToSjis(dialogtext::kWriteFailed) + "\n\n" + (outcome.file.empty() ? iniPath : outcome.file);
}

std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& pipeFilter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = pipeFilter.find('|', start);
    parts.push_back(pipeFilter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

std::vector<std::string> NameFilters(const std::string& pipeFilter) {
  std::vector<std::string> filters;
  for (const auto& [desc, pattern] : FilterPairs(pipeFilter)) {
    std::string patterns = pattern;
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    const std::string tail = "(" + patterns + ")";
    const bool hasTail = desc.size() >= tail.size() && desc.compare(desc.size() - tail.size(), tail.size(), tail) == 0;
    filters.push_back(hasTail ? desc : desc + " (" + patterns + ")");
  }
  return filters;
}

}  // namespace tv
