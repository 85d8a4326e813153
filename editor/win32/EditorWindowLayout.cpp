#include "EditorWindowImpl.h"

#include "EditorLayout.h"
#include "EditorTexts.h"
#include "ListFile.h"
#include "PixelPictures.h"
#include "PreviewGeometry.h"
#include "WinText.h"
#include "WinWindowKit.h"

#include <commctrl.h>

#include <algorithm>

namespace tv::win32 {

using namespace editor_layout;

int EditorWindowImpl::S(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }

HWND EditorWindowImpl::make(const wchar_t* cls, const std::wstring& text, DWORD style, HWND parent, int x, int y, int w,
                            int h, int id, DWORD exStyle) {
  HWND c = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, S(x), S(y), S(w), S(h), parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return c;
}

HWND EditorWindowImpl::pane(HWND parent, int id) {
  HWND p = CreateWindowExW(WS_EX_CONTROLPARENT, kEditorPaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN |
                           WS_CLIPSIBLINGS, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance_, nullptr);
  return p;
}

void EditorWindowImpl::hint(HWND control, const char* utf8) { AddHint(tooltip_, hwnd_, control, utf8); }

// The window's and the grid's fonts at the window's dpi (the window's font is as high as the grid's).
void EditorWindowImpl::makeFonts() {
  auto font = [this](const char* faceUtf8) {
    LOGFONTW lf{};
    lf.lfHeight = -S(editor_text::kGridFontPixels);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    const std::wstring face = WideFromUtf8(faceUtf8);
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
  };
  font_ = font(editor_text::kWindowFont);
  gridFont_ = font(editor_text::kGridFont);
}

void EditorWindowImpl::buildControls() {
  dpi_ = WindowDpi(hwnd_);
  makeFonts();
  tooltip_ = MakeToolTips(instance_, hwnd_, font_);
  // Made in the order Tab goes through them: the banner line, the five fields, the grid, the size bar.
  buildTextBar();
  buildListPane();
  buildToolBar();
  buildPreviewAndTimeBar();
  buildStatusBars();
}

namespace {

struct FontSwap {
  HFONT from[2];
  HFONT to[2];
};

BOOL CALLBACK SwapFont(HWND w, LPARAM swapParam) {
  const auto& swap = *reinterpret_cast<const FontSwap*>(swapParam);
  const auto now = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0));
  for (int i = 0; i < 2; ++i) {
    if (now && now == swap.from[i]) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(swap.to[i]), FALSE);
  }
  return TRUE;
}

}  // namespace

// Moved to a monitor of another dpi (or its dpi changed): the same controls, laid out again at
// the new dpi with fonts made for it, so that the list, the fields, the run and the preview keep
// their state; the window takes the rectangle the system suggests.
void EditorWindowImpl::onDpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0 || dpi == dpi_ || !hwnd_ || !pnlText) return;
  const HFONT oldFont = font_, oldGridFont = gridFont_;
  dpi_ = dpi;
  makeFonts();
  FontSwap swap{{oldFont, oldGridFont}, {font_, gridFont_}};
  EnumChildWindows(hwnd_, SwapFont, reinterpret_cast<LPARAM>(&swap));
  if (tooltip_) SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  DeleteObject(oldFont);
  DeleteObject(oldGridFont);
  runBar_.setDpi(dpi_);
  timeBar_.setDpi(dpi_, font_);
  grid_->setDpi(dpi_, gridFont_);
  grid_->fitColumnTo(1, WideFromUtf8(editor_text::kLongestTypeName));
  placeFieldBar();
  placeSizeBar();
  placeToolBar();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  dock();  // also when the size stayed
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void EditorWindowImpl::buildTextBar() {
  pnlText = pane(hwnd_, idPnlText);
  edtText = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, pnlText, 0, 2, 100, 21, idEdtText, WS_EX_CLIENTEDGE);
}

void EditorWindowImpl::buildListPane() {
  pnlLeft = pane(hwnd_, idPnlLeft);
  runBar_.create(instance_, pnlLeft, RunBarIds{idPnlRun, {idSbnBegin, idSbnRec, idSbnPlay, idSbnEnd, idSbnStay, idSbnStop}},
                 0, 0, S(kListPaneWidth), dpi_);
  pnlList = pane(pnlLeft, idPnlList);
  buildFieldBar();
  grid_ = std::make_unique<ListGridWin>([this] { return session_->list().rowCount(); },
                                        [this](int row, int column) {
                                          const auto& rows = session_->list().rows;
                                          if (row < 0 || row >= static_cast<int>(rows.size())) return std::wstring();
                                          return WideFromSjis(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
                                        });
  grid_->onCellMoved = [this] {
    session_->gridCellMoved();
    timeline_.selectionChanged();
  };
  sgdList = grid_->Create(instance_, pnlList, idSgdList, gridFont_, dpi_);
  grid_->fitColumnTo(1, WideFromUtf8(editor_text::kLongestTypeName));
  stbList = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 0,
                            10, 10, pnlList, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idStbList)), instance_,
                            nullptr);
  SendMessageW(stbList, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  buildSizeBar();
}

void EditorWindowImpl::buildFieldBar() {
  pnlTop = pane(pnlList, idPnlTop);
  constexpr int kFieldIds[5] = {idEdtTime, idCmbType, idCmbColor, idEdtWidth, idEdtHeight};
  constexpr int kHeadingIds[5] = {idLblTime, idLblType, idLblColor, idLblLeft, idLblTop};
  for (int c = 0; c < 5; ++c) {
    const bool combo = c == 1 || c == 2;
    if (combo) {
      fields[c] = make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | CBS_DROPDOWNLIST, pnlTop, 0, 0, 0,
                       0, kFieldIds[c]);
      // Entry 0 is the empty item, so that an item's index is the code.
      for (const std::string& name : c == 1 ? TypeNames() : ColorNames())
        SendMessageW(fields[c], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromSjis(name).c_str()));
    } else {
      fields[c] = make(L"EDIT", L"", WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, pnlTop, 0, 0, 0, 0, kFieldIds[c],
                       WS_EX_CLIENTEDGE);
    }
    SetWindowSubclass(fields[c], FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
    hint(fields[c], editor_text::kFields[c].hintUtf8);
  }
  // The headings over the fields' upper edge, drawn after them.
  for (int c = 0; c < 5; ++c) {
    headings[c] = make(L"STATIC", WideFromUtf8(editor_text::kFields[c].heading), SS_NOPREFIX | SS_NOTIFY, pnlTop, 0, 0,
                       0, 0, kHeadingIds[c]);
    hint(headings[c], editor_text::kFields[c].hintUtf8);
  }
  placeFieldBar();
}

// The fields where the design has them at the window's dpi; the headings as wide as their texts.
void EditorWindowImpl::placeFieldBar() {
  for (int c = 0; c < 5; ++c) {
    const Place& f = kFieldPlaces[static_cast<std::size_t>(c)];
    const bool combo = c == 1 || c == 2;
    SetWindowPos(fields[c], nullptr, S(f.x), S(f.y), S(f.width), S(combo ? 220 : f.height), SWP_NOZORDER | SWP_NOACTIVATE);
    if (combo) {
      SendMessageW(fields[c], CB_SETDROPPEDWIDTH, static_cast<WPARAM>(S(60)), 0);
      SendMessageW(fields[c], CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), S(f.height) - 6);
    }
  }
  for (int c = 0; c < 5; ++c) {
    const SIZE extent = TextExtent(hwnd_, font_, WideFromUtf8(editor_text::kFields[c].heading));
    // No wider than the text: a heading's background would hide the next one's first letter.
    SetWindowPos(headings[c], HWND_TOP, S(kHeadingX[static_cast<std::size_t>(c)]), S(kHeadingY), extent.cx,
                 std::max<int>(S(12), extent.cy), SWP_NOACTIVATE);
  }
}

void EditorWindowImpl::buildSizeBar() {
  pnlStatus = pane(pnlLeft, idPnlStatus);
  lblSize = make(L"STATIC", WideFromUtf8(editor_text::kSizeLabel), SS_NOPREFIX, pnlStatus, 0, 0, 0, 0, idLblSize);
  cmbSize = make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, pnlStatus, 0, 0, 0, 0, idCmbSize);
  for (const ScreenSize& size : ScreenSizes(0, 0))
    SendMessageW(cmbSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(size.itemUtf8).c_str()));
  chkFire = make(L"BUTTON", WideFromUtf8(editor_text::kDragFire), WS_TABSTOP | BS_AUTOCHECKBOX, pnlStatus, 0, 0, 0, 0,
                 idChkFire);
  placeSizeBar();
}

// The label as wide as its text in the window's font; the size list follows it (at the design's
// place where the text leaves room) and keeps its right edge; the drag switch as wide as its text.
void EditorWindowImpl::placeSizeBar() {
  const SIZE sizeExtent = TextExtent(hwnd_, font_, WideFromUtf8(editor_text::kSizeLabel));
  SetWindowPos(lblSize, nullptr, S(kSizeLabel.x), S(kSizeLabel.y), sizeExtent.cx, std::max<int>(sizeExtent.cy, S(14)),
               SWP_NOZORDER | SWP_NOACTIVATE);
  const int listLeft = std::max(S(kSizeList.x), S(kSizeLabel.x) + static_cast<int>(sizeExtent.cx) + S(3));
  const int listRight = S(kSizeList.x + kSizeList.width);
  SetWindowPos(cmbSize, nullptr, listLeft, S(kSizeList.y), listRight - listLeft, S(200), SWP_NOZORDER | SWP_NOACTIVATE);
  const int fireWidth =
      std::max<int>(S(180), TextExtent(hwnd_, font_, WideFromUtf8(editor_text::kDragFire)).cx + S(20));  // the box and its gap
  SetWindowPos(chkFire, nullptr, S(kDragSwitch.x), S(kDragSwitch.y), fireWidth, S(18), SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditorWindowImpl::buildToolBar() {
  pnlTool = pane(hwnd_, idPnlTool);
  for (int code = 1; code <= 10; ++code) {
    sbnType[code] = make(L"BUTTON", L"", BS_OWNERDRAW, pnlTool, 0, 0, 0, 0, SbnTypeId(code));
    hint(sbnType[code], editor_text::kTypeHints[static_cast<std::size_t>(code)]);
  }
  for (int code = 1; code <= 10; ++code) {
    sbnColor[code] = make(L"BUTTON", L"", BS_OWNERDRAW, pnlTool, 0, 0, 0, 0, SbnColorId(code));
    hint(sbnColor[code], editor_text::kColorHints[static_cast<std::size_t>(code)]);
  }
  placeToolBar();
}

void EditorWindowImpl::placeToolBar() {
  for (int code = 1; code <= 10; ++code) {
    SetWindowPos(sbnType[code], nullptr, S(kTypeButtonX[static_cast<std::size_t>(code)]), S(kButtonY), S(kButtonWidth),
                 S(kButtonHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(sbnColor[code], nullptr, S(kColorButtonX[static_cast<std::size_t>(code)]), S(kButtonY),
                 S(kButtonWidth), S(kButtonHeight), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void EditorWindowImpl::buildPreviewAndTimeBar() {
  pnlScreen = pane(hwnd_, idPnlScreen);
  preview_.create(instance_, pnlScreen, idPbxScreen, 0, 0, 10, 10);
  timeBar_.create(instance_, hwnd_, TimeBarIds{idPnlTime, idSlbTime, idLblOne, idLblNow, idLblMax}, 0, 0, 10, font_,
                   dpi_);
}

void EditorWindowImpl::repaintToolButtons() {
  for (int code = 1; code <= 10; ++code) {
    if (sbnType[code]) InvalidateRect(sbnType[code], nullptr, FALSE);
    if (sbnColor[code]) InvalidateRect(sbnColor[code], nullptr, FALSE);
  }
}

void EditorWindowImpl::buildStatusBars() {
  stbMain = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 0,
                            10, 10, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idStbMain)), instance_,
                            nullptr);
  SendMessageW(stbMain, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

// A panel's text; a centred one starts with a tab, as the status bar centres it then.
void EditorWindowImpl::setStatusPanel(HWND bar, int panel, const std::wstring& text, bool centred) {
  const std::wstring shown = centred ? L"\t" + text : text;
  SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(shown.c_str()));
}

// Docking as the form docks its panels: the text bar on top, the status bar and time bar at the
// bottom, the list pane at the left between them, the tool bar over the preview at the right.
void EditorWindowImpl::dock() {
  if (!hwnd_ || !pnlText) return;
  const ViewLayout& v = layout_;
  RECT client;
  GetClientRect(hwnd_, &client);
  int top = 0, bottom = client.bottom;
  const int width = client.right;
  auto place = [](HWND w, bool shown, int x, int y, int cx, int cy) {
    if (!w) return;
    if (shown && cx > 0 && cy > 0) {
      SetWindowPos(w, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(w, SW_SHOWNA);
    } else {
      ShowWindow(w, SW_HIDE);
    }
  };
  place(pnlText, v.showText, 0, top, width, S(kTextBarHeight));
  if (v.showText) top += S(kTextBarHeight);
  SetWindowPos(edtText, nullptr, 0, S(2), width, S(kTextBarHeight) - S(4), SWP_NOZORDER | SWP_NOACTIVATE);

  bottom -= S(kMainStatusHeight);
  place(stbMain, true, 0, bottom, width, S(kMainStatusHeight));
  const int mainParts[3] = {S(kStateWordWidth), S(kStateWordWidth + kPointerWidth), -1};
  SendMessageW(stbMain, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(mainParts));
  if (v.showTime) bottom -= S(kTimeBarHeight);
  place(timeBar_.window(), v.showTime, 0, bottom, width, S(kTimeBarHeight));
  if (v.showTime) timeBar_.move(0, bottom, width);

  const int leftWidth = S(v.listPaneWidth);
  place(pnlLeft, leftWidth > 0, 0, top, leftWidth, bottom - top);
  if (leftWidth > 0) {
    int y = 0, yEnd = bottom - top;
    place(runBar_.window(), v.showRun, 0, y, leftWidth, S(kRunBarHeight));
    if (v.showRun) y += S(kRunBarHeight);
    if (v.showStatus) yEnd -= S(kSizeBarHeight);
    place(pnlStatus, v.showStatus, 0, yEnd, leftWidth, S(kSizeBarHeight));
    const int listHeight = std::max(0, yEnd - y);
    place(pnlList, true, 0, y, leftWidth, listHeight);
    place(pnlTop, true, 0, 0, leftWidth, S(kFieldBarHeight));
    const int gridHeight = std::max(0, listHeight - S(kFieldBarHeight) - S(kListStatusHeight));
    SetWindowPos(sgdList, nullptr, 0, S(kFieldBarHeight), leftWidth, gridHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(stbList, nullptr, 0, S(kFieldBarHeight) + gridHeight, leftWidth, S(kListStatusHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const int listParts[2] = {S(kRowStatusWidth), -1};
    SendMessageW(stbList, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(listParts));
  }

  place(pnlTool, v.showTool, leftWidth, top, width - leftWidth, S(kToolBarHeight));
  const int screenTop = top + (v.showTool ? S(kToolBarHeight) : 0);
  // The timeline under the preview, as wide as it.
  const bool timelineShown = session_ && session_->timeline.Shown && timeline_.window();
  const int timelineHeight = timelineShown ? std::min(S(kTimelineHeight), std::max(0, bottom - screenTop)) : 0;
  place(timeline_.window(), timelineShown, leftWidth, bottom - timelineHeight, width - leftWidth, timelineHeight);
  bottom -= timelineHeight;
  const int screenHeight = std::max(0, bottom - screenTop);
  place(pnlScreen, true, leftWidth, screenTop, width - leftWidth, screenHeight);
  // The preview fills its panel; its factors and font follow the new size without clearing.
  if (preview_.window() && width - leftWidth > 0 && screenHeight > 0) preview_.move(0, 0, width - leftWidth, screenHeight);
}

bool EditorWindowImpl::drawToolButton(const DRAWITEMSTRUCT& d) {
  const int id = static_cast<int>(d.CtlID);
  const bool isType = id > idSbnType0 && id <= idSbnType0 + 10;
  const bool isColor = id > idSbnColor0 && id <= idSbnColor0 + 10;
  if (!isType && !isColor) return false;
  const int code = id - (isType ? idSbnType0 : idSbnColor0);
  const bool down = (isType ? chosenType_ : chosenColor_) == code || (d.itemState & ODS_SELECTED);
  const COLORREF face = down ? RGB(0xA9, 0xC6, 0xEE) : GetSysColor(COLOR_BTNFACE);
  HBRUSH faceBrush = CreateSolidBrush(face);
  FillRect(d.hDC, &d.rcItem, faceBrush);
  DeleteObject(faceBrush);
  if (down) {
    HBRUSH edge = CreateSolidBrush(RGB(0x2A, 0x5D, 0xB0));
    FrameRect(d.hDC, &d.rcItem, edge);
    DeleteObject(edge);
  }
  // Random is the colour swatch of code 0 (four colours); a random type is a question mark on the sky.
  PixelPicture pic = isColor ? ColorSwatchPixels(code == 10 ? 0 : code) : FireworkPixels(code == 10 ? 0 : code);
  pic = OverBackground(pic, static_cast<uint32_t>(GetRValue(face)) << 16 | GetGValue(face) << 8 | GetBValue(face));
  const int side = S(kPictureSize);
  const int x = (d.rcItem.left + d.rcItem.right - side) / 2 + (down ? 1 : 0);
  const int y = (d.rcItem.top + d.rcItem.bottom - side) / 2 + (down ? 1 : 0);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = kPictureSize;
  bmi.bmiHeader.biHeight = -kPictureSize;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(d.hDC, COLORONCOLOR);
  StretchDIBits(d.hDC, x, y, side, side, 0, 0, kPictureSize, kPictureSize, pic.argb.data(), &bmi, DIB_RGB_COLORS,
                SRCCOPY);
  if (isType && code == 10) {
    RECT r{x, y, x + side, y + side};
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, RGB(0xFF, 0xE0, 0x40));
    const HGDIOBJ old = SelectObject(d.hDC, font_);
    DrawTextW(d.hDC, L"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(d.hDC, old);
  }
  return true;
}

}  // namespace tv::win32
