#include "ConfigDialogWindow.h"

#include "DialogTexts.h"
#include "Settings.h"
#include "WindowsFontChoice.h"
#include "SjisText.h"
#include "WinText.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace tv::win32 {

namespace {

int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) {
  if (lf->lfFaceName[0] != L'@')  // the vertical twins of the Japanese faces are not offered
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(SjisFromWide(lf->lfFaceName));
  return 1;
}

// The screen's font names (Shift-JIS), with the settings' two defaults always (WindowsDialogFontNames).
std::vector<std::string> ScreenFontNames(HWND hwnd) {
  std::vector<std::string> names;
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  HDC dc = GetDC(hwnd);
  EnumFontFamiliesExW(dc, &all, CollectFace, reinterpret_cast<LPARAM>(&names), 0);
  ReleaseDC(hwnd, dc);
  return WindowsDialogFontNames(std::move(names));
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND button, bool on) { SendMessageW(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
int Position(HWND slider) { return static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)); }
void SetPosition(HWND slider, int p) { SendMessageW(slider, TBM_SETPOS, TRUE, p); }
int Selected(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
void Select(HWND combo, int i) { SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0); }

}  // namespace

// Sections Status, Sound and Display to the controls (before the first showing) and back
// (IniRecord), through the plain rules of DialogControls.
void ConfigDialogWindow::FormActivate() {
  activated_ = true;
  RECT outer;
  GetWindowRect(hwnd_, &outer);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
  const int32_t centredLeft = CentredEdge(mi.rcMonitor.right - mi.rcMonitor.left, outer.right - outer.left);
  const int32_t centredTop = CentredEdge(mi.rcMonitor.bottom - mi.rcMonitor.top, outer.bottom - outer.top);
  const DialogSettings s = ReadDialogSettings(paths_.iniPath, paths_.dataDir, centredLeft, centredTop);
  fontNames_ = ScreenFontNames(hwnd_);
  applyControls(ControlsFromSettings(s, fontNames_));
}

void ConfigDialogWindow::setFieldText(int id, std::string& loaded, const std::string& sjis) {
  loaded = sjis;
  settingField_ = true;  // the text read, shown as it is: no typing limit applies to it
  SetWindowTextW(item(id), WideFromSjis(sjis).c_str());
  settingField_ = false;
}

std::string ConfigDialogWindow::fieldBytes(int id, const std::string& loaded) const {
  HWND field = item(id);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
  return FieldBytes(loaded, std::u16string(text.begin(), text.end()));
}

void ConfigDialogWindow::applyControls(const DialogControls& c) {
  // The stored place; one that lies on no monitor opens on the nearest one's work area.
  RECT outer;
  GetWindowRect(hwnd_, &outer);
  RECT at{c.left, c.top, c.left + (outer.right - outer.left), c.top + (outer.bottom - outer.top)};
  if (!MonitorFromRect(&at, MONITOR_DEFAULTTONULL)) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& work = mi.rcWork;
    const LONG w = at.right - at.left, h = at.bottom - at.top;
    at.left = std::max(work.left, std::min(at.left, work.right - w));
    at.top = std::max(work.top, std::min(at.top, work.bottom - h));
  }
  SetWindowPos(hwnd_, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  setFieldText(idEdtPath, loadedPath_, c.path);
  setFieldText(idEdtText, loadedText_, c.text);
  setFieldText(idEdtSpecial, loadedSpecial_, c.special);
  Check(item(idRdoRandom), c.launch.random);
  Check(item(idRdoFile), c.launch.file);
  Check(item(idRdoNone), c.launch.none);
  Check(item(idChkText), c.chkText);
  Check(item(idRdoMouse), c.rdoMouse);
  Check(item(idRdoNormal), !c.rdoMouse);
  SetPosition(item(idTrbSpeed), c.trbSpeed);
  colorChoice_ = c.colorChoice;
  SetPosition(item(idTrbTime), c.trbTime);
  SetPosition(item(idTrbText), c.trbText);
  SetPosition(item(idTrbLine), c.trbLine);
  trbTimeChange();
  trbTextChange();
  trbLineChange();
  Select(item(idCmbTextColor), c.cmbTextColor);
  for (int k = 1; k <= 9; ++k) {
    setFieldText(idEdtSound0 + k, loadedSound_[static_cast<std::size_t>(k)], c.sound[static_cast<std::size_t>(k)]);
    setDown(sbnType_[static_cast<std::size_t>(k)], c.typeDown[static_cast<std::size_t>(k)]);
  }
  Check(item(idChkSound), c.chkSound);
  Check(item(idChkMusic), c.chkMusic);
  monitorsRead_ = c.monitorsRead;
  scaleRead_ = c.scaleRead;
  Select(item(idCmbMonitors), c.cmbMonitors);
  Select(item(idCmbScale), c.cmbScale);

  HWND fonts = item(idCmbFont);
  SendMessageW(fonts, CB_RESETCONTENT, 0, 0);
  for (const std::string& name : fontNames_)
    SendMessageW(fonts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromSjis(name).c_str()));
  Select(fonts, c.cmbFont);
  if (c.pressedColor >= 0 && c.pressedColor < kColorCodes) {
    for (int k = 0; k < kColorCodes; ++k) setDown(sbnColor_[static_cast<std::size_t>(k)], k == c.pressedColor);
  }
  cmbFontChange();
  rdoFileClick();
}

DialogControls ConfigDialogWindow::Controls() const {
  DialogControls c;
  RECT outer;
  GetWindowRect(hwnd_, &outer);
  c.left = outer.left;
  c.top = outer.top;
  c.path = fieldBytes(idEdtPath, loadedPath_);
  c.text = fieldBytes(idEdtText, loadedText_);
  c.special = fieldBytes(idEdtSpecial, loadedSpecial_);
  c.launch = {Checked(item(idRdoRandom)), Checked(item(idRdoFile)), Checked(item(idRdoNone))};
  c.chkText = Checked(item(idChkText));
  c.rdoMouse = Checked(item(idRdoMouse));
  c.trbSpeed = Position(item(idTrbSpeed));
  c.trbTime = Position(item(idTrbTime));
  c.trbText = Position(item(idTrbText));
  c.trbLine = Position(item(idTrbLine));
  c.colorChoice = colorChoice_;
  c.pressedColor = -1;
  for (int k = 0; k < kColorCodes; ++k) {
    if (GetPropW(sbnColor_[static_cast<std::size_t>(k)], kDownProperty)) c.pressedColor = k;
  }
  c.cmbTextColor = Selected(item(idCmbTextColor));
  c.cmbFont = Selected(item(idCmbFont));
  if (c.cmbFont >= 0 && c.cmbFont < static_cast<int>(fontNames_.size()))
    c.fontName = fontNames_[static_cast<std::size_t>(c.cmbFont)];
  for (int k = 1; k <= 9; ++k) {
    const auto i = static_cast<std::size_t>(k);
    c.sound[i] = fieldBytes(idEdtSound0 + k, loadedSound_[i]);
    c.typeDown[i] = GetPropW(sbnType_[i], kDownProperty) != nullptr;
  }
  c.chkSound = Checked(item(idChkSound));
  c.chkMusic = Checked(item(idChkMusic));
  c.cmbMonitors = Selected(item(idCmbMonitors));
  c.cmbScale = Selected(item(idCmbScale));
  c.monitorsRead = monitorsRead_;
  c.scaleRead = scaleRead_;
  return c;
}

bool ConfigDialogWindow::IniRecord() {
  const WriteOutcome out = WriteDialogSettings(paths_.iniPath, SettingsFromControls(Controls()));
  if (!out.failed) return true;
  MessageBoxW(hwnd_, WideFromSjis(WriteFailedMessage(out, paths_.iniPath)).c_str(),
              WideFromUtf8(dialogtext::kCaption).c_str(), MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace tv::win32
