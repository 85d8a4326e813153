#include "ConfigDialogWindow.h"

#include "ConfigControlNames.h"
#include "DialogTexts.h"
#include "GdiText.h"
#include "WinText.h"
#include "WinWindowKit.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <algorithm>

namespace tv::win32 {

namespace {

constexpr layout::Point At(layout::Rect r) { return {r.x, r.y}; }

// A check box's box and the gap before its caption, at design.
constexpr int kCheckBoxRoom = 20;

// The music switch's hint on Windows.
constexpr const char* kMusicOnLinuxHint =
    "花火リストに付いている音楽は Linux 版で鳴ります（Windows 版では鳴りません）";

std::wstring WindowText(HWND w) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

void FillList(HWND combo, const auto& utf8Items) {
  for (const char* itemText : utf8Items)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(itemText).c_str()));
}

}  // namespace

// Tab "全般": mouse or plain saver, the launch mode (random at a speed, a list file, none), the
// special firework's character, the monitors and the display scale.
void ConfigDialogWindow::buildMainTab(HWND page) {
  using namespace layout;
  make(L"BUTTON", L"", BS_GROUPBOX | WS_GROUP, page, grpMouse, idGrpMouse);
  make(L"BUTTON", WideFromUtf8(dialogtext::kMouse), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, page, rdoMouse,
       idRdoMouse, 0, At(grpMouse));
  make(L"BUTTON", WideFromUtf8(dialogtext::kNormal), BS_AUTORADIOBUTTON, page, rdoNormal, idRdoNormal, 0, At(grpMouse));
  SendMessageW(item(idRdoMouse), BM_SETCHECK, BST_CHECKED, 0);

  make(L"BUTTON", L"", BS_GROUPBOX | WS_GROUP, page, grpRadio, idGrpRadio);
  make(L"BUTTON", WideFromUtf8(dialogtext::kRandom), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, page, rdoRandom,
       idRdoRandom, 0, At(grpRadio));
  make(L"BUTTON", WideFromUtf8(dialogtext::kFile), BS_AUTORADIOBUTTON, page, rdoFile, idRdoFile, 0, At(grpRadio));
  make(L"BUTTON", WideFromUtf8(dialogtext::kNone), BS_AUTORADIOBUTTON, page, rdoNone, idRdoNone, 0, At(grpRadio));
  SendMessageW(item(idRdoRandom), BM_SETCHECK, BST_CHECKED, 0);
  {
    // The three as wide as their texts (the round box and its gap before each), spread over the
    // row inside the group with equal gaps between them, so that no text runs up to the next box;
    // the row keeps as far from the group's right border as the first radio from its left one.
    // Where the texts need more than the row, the gaps go first, then each radio gives up its share.
    const int ids[3] = {idRdoRandom, idRdoFile, idRdoNone};
    const char* texts[3] = {dialogtext::kRandom, dialogtext::kFile, dialogtext::kNone};
    int widths[3] = {}, total = 0;
    for (int i = 0; i < 3; ++i) {
      widths[i] = static_cast<int>(TextExtent(hwnd_, font_, WideFromUtf8(texts[i])).cx) + S(18);
      total += widths[i];
    }
    const int left = S(grpRadio.x + rdoRandom.x), right = S(grpRadio.x + grpRadio.w - rdoRandom.x);
    const int room = right - left;
    if (total > room) {
      for (int& w : widths) w = w * room / total;
      total = widths[0] + widths[1] + widths[2];
    }
    const int gap = (room - total) / 2;
    for (int i = 0, x = left; i < 3; x += widths[i] + gap, ++i)
      SetWindowPos(item(ids[i]), nullptr, x, S(grpRadio.y + rdoRandom.y), widths[i], S(rdoRandom.h),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }

  HWND random = pane(page, launchPanel, idPnlRandom, At(grpRadio));
  SetWindowLongPtrW(random, GWL_STYLE, GetWindowLongPtrW(random, GWL_STYLE) | WS_GROUP);
  slider(random, idTrbSpeed, kSpeedMin, kSpeedMax, 6, trbSpeed);
  label(random, dialogtext::kFlashy, lblFlashy);
  rightLabel(random, dialogtext::kTasteful, kTastefulRight, kSliderLabelsY);

  HWND file = pane(page, launchPanel, idPnlFile, At(grpRadio));
  label(file, dialogtext::kChooseList, lblChooseList, true);
  make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, file, edtPath, idEdtPath, WS_EX_CLIENTEDGE);
  HWND open = make(L"BUTTON", WideFromUtf8(dialogtext::kBrowse), WS_TABSTOP | BS_PUSHBUTTON, file, btnOpen, idBtnOpen);
  hint(open, dialogtext::kBrowse);

  HWND none = pane(page, launchPanel, idPnlNone, At(grpRadio));
  label(none, dialogtext::kNothing, lblNothing);
  label(none, dialogtext::kMouseOnly, lblMouseOnly, true);
  label(none, dialogtext::kTextOnly, lblTextOnly, true);

  make(L"BUTTON", L"", BS_GROUPBOX | WS_GROUP, page, grpSpecial, idGrpSpecial);
  make(L"EDIT", L"", WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, page, edtSpecial, idEdtSpecial, WS_EX_CLIENTEDGE,
       At(grpSpecial));
  label(page, dialogtext::kSpecial, lblSpecial, false, At(grpSpecial));

  label(page, dialogtext::kMonitors, lblMonitors);
  constexpr int kDropDown = 120;  // the drop-down list's height below the field
  HWND monitors = make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, page,
                       {cmbMonitors.x, cmbMonitors.y, cmbMonitors.w, cmbMonitors.h + kDropDown}, idCmbMonitors);
  FillList(monitors, dialogtext::kMonitorItems);
  HWND scaleLabel = label(page, dialogtext::kScale, lblScale);
  HWND scale = make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, page,
                    {labelRight(scaleLabel) + kLabelGap, kListTop, kScaleListWidth, kListHeight + kDropDown}, idCmbScale);
  FillList(scale, dialogtext::kScaleItems);
  SendMessageW(monitors, CB_SETCURSEL, 0, 0);
  SendMessageW(scale, CB_SETCURSEL, 0, 0);
  rdoFileClick();
}

void ConfigDialogWindow::rdoFileClick() {
  const LaunchPanel shown = LaunchPanelFor({SendMessageW(item(idRdoRandom), BM_GETCHECK, 0, 0) == BST_CHECKED,
                                            SendMessageW(item(idRdoFile), BM_GETCHECK, 0, 0) == BST_CHECKED,
                                            SendMessageW(item(idRdoNone), BM_GETCHECK, 0, 0) == BST_CHECKED});
  ShowWindow(item(idPnlRandom), shown == LaunchPanel::Random ? SW_SHOW : SW_HIDE);
  ShowWindow(item(idPnlFile), shown == LaunchPanel::File ? SW_SHOW : SW_HIDE);
  ShowWindow(item(idPnlNone), shown == LaunchPanel::None ? SW_SHOW : SW_HIDE);
  if (!activated_) return;
  if (shown == LaunchPanel::File) SetFocus(item(idEdtPath));
  if (shown == LaunchPanel::None) SetFocus(item(idPnlNone));
}

void ConfigDialogWindow::btnOpenClick() {
  std::string dir = paths_.dataDir;
  while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  std::string chosen;
  if (runOpenDialog(dialogtext::kListFilter, dir, chosen)) SetWindowTextW(item(idEdtPath), WideFromSjis(chosen).c_str());
}

// A change the user makes to edtSpecial is kept when the text then fits into two Shift-JIS bytes
// (one double-byte character), else undone, as the Qt face's validator refuses it. A text the
// dialog sets itself (the one read, which may be longer) is shown as it is.
void ConfigDialogWindow::edtSpecialChange() {
  HWND field = item(idEdtSpecial);
  const std::wstring text = WindowText(field);
  if (settingField_ || FitsSjisBytes(std::u16string(text.begin(), text.end()), 2)) {
    specialShown_ = text;
    return;
  }
  settingField_ = true;  // the undo sends EN_CHANGE again
  SetWindowTextW(field, specialShown_.c_str());
  settingField_ = false;
  SendMessageW(field, EM_SETSEL, specialShown_.size(), specialShown_.size());
  MessageBeep(MB_OK);
}

// Tab "色": the ten colour choices (random, eight colours, rainbow), one of them down.
void ConfigDialogWindow::buildFireTab(HWND page) {
  for (int k = 0; k < kColorCodes; ++k) {
    sbnColor_[static_cast<std::size_t>(k)] =
        speedButton(page, idSbnColor0 + k, dialogtext::kColorHints[static_cast<std::size_t>(k)], layout::ColorButton(k));
    label(page, dialogtext::kColorLabels[static_cast<std::size_t>(k)], layout::ColorLabel(k));
  }
  setDown(sbnColor_[0], true);
}

void ConfigDialogWindow::sbnColor0Click(int code) {
  for (int k = 0; k < kColorCodes; ++k) setDown(sbnColor_[static_cast<std::size_t>(k)], k == code);
  colorChoice_ = code;
}

// Tab "音": per firework type a switch, its sound file, a browse button and a listen button; and
// whether a sound waits for the one playing.
void ConfigDialogWindow::buildSoundTab(HWND page) {
  label(page, dialogtext::kSoundsAbove, layout::lblSoundsAbove, true);
  for (int k = 1; k <= 9; ++k) {
    const auto i = static_cast<std::size_t>(k);
    sbnType_[i] = speedButton(page, idSbnType0 + k, dialogtext::kTypeHints[i], layout::TypeButton(k));
    setDown(sbnType_[i], true);
    HWND field = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, page, layout::SoundField(k), idEdtSound0 + k,
                      WS_EX_CLIENTEDGE);
    hint(field, dialogtext::kSoundHint);
    HWND browse = make(L"BUTTON", WideFromUtf8(dialogtext::kBrowse), WS_TABSTOP | BS_PUSHBUTTON, page,
                       layout::SoundBrowse(k), idBtnSound0 + k);
    hint(browse, dialogtext::kSoundBrowseHint);
    sbnSound_[i] = speedButton(page, idSbnSound0 + k, dialogtext::kListenHint, layout::ListenButton(k));
  }
  label(page, dialogtext::kSoundsBelow, layout::lblSoundsBelow, true);
  // The check box takes the whole line, its caption measured; the music switch ends the label's
  // line above it. Windows plays no list music: the switch is shown greyed, keeping MusicFlag as
  // read, and its hint (on the page, as a greyed control gets no mouse) says where music plays.
  const int checkBox = S(kCheckBoxRoom);
  const int pageRight = S(layout::ListenButton(1).right());
  const SIZE wait = TextExtent(hwnd_, font_, WideFromUtf8(dialogtext::kWaitForSound));
  HWND waitBox = CreateWindowExW(0, L"BUTTON", WideFromUtf8(dialogtext::kWaitForSound).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, S(layout::chkSound.x),
                                 S(layout::chkSound.y), std::max<int>(wait.cx + checkBox, pageRight - S(layout::chkSound.x)),
                                 S(layout::chkSound.h), page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idChkSound)),
                                 instance_, nullptr);
  SendMessageW(waitBox, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  const SIZE musicText = TextExtent(hwnd_, font_, WideFromUtf8(dialogtext::kMusic));
  const int musicWidth = musicText.cx + checkBox;
  const RECT musicAt{pageRight - musicWidth, S(layout::lblSoundsBelow.y - 3), pageRight,
                     S(layout::lblSoundsBelow.y - 3) + S(layout::chkMusic.h) - S(4)};
  HWND music = CreateWindowExW(0, L"BUTTON", WideFromUtf8(dialogtext::kMusic).c_str(),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_AUTOCHECKBOX, musicAt.left,
                               musicAt.top, musicAt.right - musicAt.left, musicAt.bottom - musicAt.top, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(idChkMusic)), instance_, nullptr);
  SendMessageW(music, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  AddAreaHint(tooltip_, page, musicAt, kMusicOnLinuxHint);
}

void ConfigDialogWindow::btnSound1Click(int row) {
  std::string chosen;
  if (runOpenDialog(dialogtext::kSoundFilter, {}, chosen))
    SetWindowTextW(item(idEdtSound0 + row), WideFromSjis(chosen).c_str());
}

void ConfigDialogWindow::sbnSound1Click(int row) {
  const std::string path = fieldBytes(idEdtSound0 + row, loadedSound_[static_cast<std::size_t>(row)]);
  if (!ListenPlays(path)) return;
  // sndPlaySound's own rule: asynchronous, cutting off what plays; a file that is no sound gives
  // the system's default sound.
  PlaySoundW(WideFromSjis(path).c_str(), nullptr, SND_ASYNC | SND_FILENAME);
}

// Tab "文字": the text to launch, its wait, characters per line and lines per screen, font and colour.
void ConfigDialogWindow::buildStringTab(HWND page) {
  using namespace layout;
  make(L"BUTTON", WideFromUtf8(dialogtext::kLaunchText), WS_TABSTOP | BS_AUTOCHECKBOX, page, layout::chkText,
       idChkText);
  HWND text = pane(page, layout::pnlText, idPnlText);
  label(text, dialogtext::kWriteText, lblWriteText, true);
  make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, text, layout::edtText, idEdtText, WS_EX_CLIENTEDGE);

  auto row = [&](int sliderId, int labelId, const char* max, const char* caption, int lo, int hi, int design, int y) {
    make(L"STATIC", L"", SS_RIGHT | SS_NOPREFIX, text, RowPosition(y), labelId);
    label(text, max, RowMaximum(y));
    slider(text, sliderId, lo, hi, design, RowSlider(y));
    label(text, caption, RowCaption(y));
  };
  row(idTrbTime, idLblTime, "/10", dialogtext::kWaitCaption, kWaitMin, kWaitMax, 5, kWaitRowTop);
  label(text, dialogtext::kSmall, lblSmall);
  rightLabel(text, dialogtext::kLarge, kLargeRight, kSmallLargeY);
  row(idTrbText, idLblText, "/20", dialogtext::kPerLineCaption, kNumberMin, kNumberMax, 5, kPerLineRowTop);
  row(idTrbLine, idLblLine, "/10", dialogtext::kLinesCaption, kLineMin, kLineMax, 4, kLinesRowTop);
  trbTimeChange();
  trbTextChange();
  trbLineChange();

  constexpr int kDropDown = 240;
  HWND fontLabel = label(text, dialogtext::kFontLabel, lblFont);
  const int fontX = labelRight(fontLabel) + kLabelGap;
  make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, text,
       {fontX, kTextListsTop, kFontListWidth, kTextListsHeight + kDropDown}, idCmbFont);
  HWND colorLabel = label(text, dialogtext::kColorLabel, {fontX + kFontListWidth + kColorLabelGap, kTextLabelsY});
  const int colorX = labelRight(colorLabel) + kLabelGap;
  HWND colors = make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, text,
                     {colorX, kTextListsTop, kListsRight - colorX, kTextListsHeight + kDropDown}, idCmbTextColor);
  FillList(colors, dialogtext::kColorHints);
  SendMessageW(colors, CB_SETCURSEL, 0, 0);
}

namespace {

void ShowPosition(HWND label, HWND slider) {
  const auto p = SendMessageW(slider, TBM_GETPOS, 0, 0);
  SetWindowTextW(label, std::to_wstring(p).c_str());
}

}  // namespace

void ConfigDialogWindow::trbTimeChange() { ShowPosition(item(idLblTime), item(idTrbTime)); }
void ConfigDialogWindow::trbTextChange() { ShowPosition(item(idLblText), item(idTrbText)); }
void ConfigDialogWindow::trbLineChange() { ShowPosition(item(idLblLine), item(idTrbLine)); }

void ConfigDialogWindow::cmbFontChange() {
  const auto i = SendMessageW(item(idCmbFont), CB_GETCURSEL, 0, 0);
  if (i < 0 || i >= static_cast<LRESULT>(fontNames_.size())) return;
  LOGFONTW lf{};
  lf.lfHeight = -S(12);
  lf.lfCharSet = DEFAULT_CHARSET;
  // The sample in the face that draws the name (a stand-in that writes Japanese where it is not installed).
  const std::wstring face = WideFromUtf8(InstalledFontFace(fontNames_[static_cast<std::size_t>(i)]));
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT f = CreateFontIndirectW(&lf);
  SendMessageW(item(idEdtText), WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  if (textFont_) DeleteObject(textFont_);
  textFont_ = f;
}

// A speed button: its picture on a face that is plainly sunken and tinted while down; a type
// button that is up shows its picture greyed.
void ConfigDialogWindow::drawSpeedButton(const DRAWITEMSTRUCT& d) {
  const int id = static_cast<int>(d.CtlID);
  const bool down = SpeedButtonDown(d.hwndItem) || (d.itemState & ODS_SELECTED);
  const COLORREF face = down ? RGB(0xA9, 0xC6, 0xEE) : RGB(0xF4, 0xF4, 0xF4);
  const COLORREF edge = down ? RGB(0x2A, 0x5D, 0xB0) : RGB(0x8A, 0x8A, 0x8A);
  HBRUSH faceBrush = CreateSolidBrush(face), edgeBrush = CreateSolidBrush(edge);
  FillRect(d.hDC, &d.rcItem, faceBrush);
  FrameRect(d.hDC, &d.rcItem, edgeBrush);
  DeleteObject(faceBrush);
  DeleteObject(edgeBrush);

  PixelPicture pic;
  if (id >= idSbnColor0 && id <= idSbnColor0 + 9) {
    pic = ColorSwatchPixels(id - idSbnColor0);
  } else if (id > idSbnType0 && id <= idSbnType0 + 9) {
    pic = FireworkPixels(id - idSbnType0);
    if (!SpeedButtonDown(d.hwndItem)) pic = DimmedPixels(pic);
  } else {
    pic = SpeakerPixels();
  }
  pic = OverBackground(pic, static_cast<uint32_t>(GetRValue(face)) << 16 | GetGValue(face) << 8 | GetBValue(face));
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = kPictureSize;
  bmi.bmiHeader.biHeight = -kPictureSize;  // rows from the top
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  const int side = S(kPictureSize);
  const int x = (d.rcItem.left + d.rcItem.right - side) / 2 + (down ? 1 : 0);
  const int y = (d.rcItem.top + d.rcItem.bottom - side) / 2 + (down ? 1 : 0);
  SetStretchBltMode(d.hDC, COLORONCOLOR);
  StretchDIBits(d.hDC, x, y, side, side, 0, 0, kPictureSize, kPictureSize, pic.argb.data(), &bmi, DIB_RGB_COLORS,
                SRCCOPY);
  if (d.itemState & ODS_FOCUS) {
    RECT focus = d.rcItem;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(d.hDC, &focus);
  }
}

}  // namespace tv::win32
