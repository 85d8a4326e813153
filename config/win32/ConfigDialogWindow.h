#pragma once
// The Win32 configuration dialog's window: one class, its definitions cut as the Qt form's are:
//   ConfigDialogWindow.cpp   creation, the tabs and buttons, the message loop, keys, closing
//   ConfigDialogPages.cpp    the four tabs' controls ("全般", "色", "音", "文字")
//   ConfigDialogSettings.cpp the controls from the settings and back (IniRecord)
// The rules live in the core (DialogControls); this class owns the windows and forwards.
#include "ConfigDialogWin.h"
#include "DialogControls.h"
#include "DialogLayout.h"
#include "PixelPictures.h"

#include <windows.h>

#include <array>
#include <string>
#include <vector>

namespace tv::win32 {

// Window ids, named after the controls they are.
enum ControlId : int {
  idPclMain = 1000, idButton1, idBtnScreen, idTbsMain, idTbsFire, idTbsSound, idTbsString,
  idGrpMouse, idRdoMouse, idRdoNormal, idGrpRadio, idRdoRandom, idRdoFile, idRdoNone,
  idPnlRandom, idPnlFile, idPnlNone, idTrbSpeed, idEdtPath, idBtnOpen, idGrpSpecial, idEdtSpecial,
  idCmbMonitors, idCmbScale, idChkSound, idChkMusic, idChkText, idPnlText, idEdtText, idTrbTime, idTrbText,
  idTrbLine, idLblTime, idLblText, idLblLine, idCmbFont, idCmbTextColor,
  idSbnColor0 = 1100,  // + colour code 0..9
  idSbnType0 = 1200,   // + burst type 1..9
  idEdtSound0 = 1210,
  idBtnSound0 = 1220,
  idSbnSound0 = 1230,
  idLabel = 1300,      // the fixed labels share one id
};

// Window property set on a speed button that is down.
inline constexpr wchar_t kDownProperty[] = L"TarvelleDown";

// The control of that id anywhere in the dialog (its pages and panels included), null when none.
HWND FindControlById(HWND dialog, int id);

class ConfigDialogWindow {
 public:
  ConfigDialogWindow(HINSTANCE instance, HWND owner, const ConfigDialogPaths& paths, OpenEditorHook openEditor);
  ~ConfigDialogWindow();
  ConfigDialogWindow(const ConfigDialogWindow&) = delete;
  ConfigDialogWindow& operator=(const ConfigDialogWindow&) = delete;

  // Creates, shows and runs the dialog until it is closed.
  void Run();

 private:
  static LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void onCommand(int id, int code, HWND control);
  void onScroll(HWND control);
  bool onDrawItem(const DRAWITEMSTRUCT& d);
  LRESULT onColorStatic(HDC dc, HWND control);

  // ConfigDialogWindow.cpp: pieces every tab uses. Rects are at design and relative to `parent`'s
  // design origin `origin` (a group box's controls are the page's children).
  int S(int designPixels) const;  // scaled for the dialog's dpi
  HWND make(const wchar_t* cls, const std::wstring& text, DWORD style, HWND parent, layout::Rect r, int id,
            DWORD exStyle = 0, layout::Point origin = {});
  HWND pane(HWND parent, layout::Rect r, int id, layout::Point origin = {});
  HWND label(HWND parent, const char* utf8, layout::Point at, bool maroon = false, layout::Point origin = {});
  HWND rightLabel(HWND parent, const char* utf8, int right, int y, layout::Point origin = {});
  int labelRight(HWND label) const;  // its right edge at design, in its parent's design coordinates
  HWND speedButton(HWND parent, int id, const char* hint, layout::Rect r);
  HWND slider(HWND parent, int id, int lo, int hi, int design, layout::Rect r, layout::Point origin = {});
  void hint(HWND control, const char* utf8);
  void FormCreate();
  void buildControls();
  void onDpiChanged(int dpi, const RECT& suggested);
  int LongHeight(bool long_) const;
  void showPage(int index);
  bool switchTabByKey(const MSG& msg);  // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown, Ctrl+PageUp
  void btnScreenClick();
  void Button1Click();
  void FormCloseQuery();
  bool runOpenDialog(const char* filterUtf8, const std::string& initialDir, std::string& chosenSjis);
  void setDown(HWND button, bool down);

  // ConfigDialogPages.cpp
  void buildMainTab(HWND page);
  void buildFireTab(HWND page);
  void buildSoundTab(HWND page);
  void buildStringTab(HWND page);
  void rdoFileClick();
  void btnOpenClick();
  void sbnColor0Click(int code);
  void btnSound1Click(int row);
  void sbnSound1Click(int row);
  void trbTimeChange();
  void trbTextChange();
  void trbLineChange();
  void cmbFontChange();
  void edtSpecialChange();
  void drawSpeedButton(const DRAWITEMSTRUCT& d);

  // ConfigDialogSettings.cpp
  void FormActivate();
  void applyControls(const DialogControls& c);
  DialogControls Controls() const;
  bool IniRecord();
  std::string fieldBytes(int id, const std::string& loaded) const;
  void setFieldText(int id, std::string& loaded, const std::string& sjis);

  HWND item(int id) const;

  HINSTANCE instance_;
  HWND owner_;
  ConfigDialogPaths paths_;
  OpenEditorHook openEditor_;
  HWND hwnd_ = nullptr;
  int dpi_ = 96;
  HFONT font_ = nullptr, textFont_ = nullptr;
  HWND tooltip_ = nullptr;
  bool activated_ = false;
  int32_t colorChoice_ = 0;  // ColorChoice
  int32_t monitorsRead_ = 0, scaleRead_ = 0;
  std::vector<std::string> fontNames_;  // cmbFont's entries, Shift-JIS
  std::string loadedPath_, loadedText_, loadedSpecial_;
  std::array<std::string, 10> loadedSound_{};
  // edtSpecial's text before the user's last change: what was read, or a text that fitted its two bytes
  std::wstring specialShown_;
  bool settingField_ = false;  // a field's text is being set by the dialog itself, not typed
  std::vector<HWND> maroon_;
  std::array<HWND, 4> pages_{};
  std::array<HWND, 10> sbnColor_{}, sbnType_{}, sbnSound_{};
};

}  // namespace tv::win32
