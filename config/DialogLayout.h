#pragma once
// Where the configuration dialog's controls sit, in pixels at design (96 dpi), for both faces.
// Page coordinates are relative to a tab's page; controls inside a group box or a panel are
// relative to it. A label is placed by its top-left corner and sized to its text by the face.
namespace tv::layout {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr int right() const { return x + w; }  // first pixel past the right edge
  constexpr int bottom() const { return y + h; }
};
struct Point {
  int x = 0, y = 0;
};

inline constexpr int kClientWidth = 362;   // design client area; its height is corrected by LongHeight
inline constexpr int kClientHeight = 341;
inline constexpr int kTabWidth = 88;       // every tab of pclMain
inline constexpr int kBelowCloseButton = 2;  // the client area ends this far below btnScreen

inline constexpr Rect pclMain{4, 4, kClientWidth - 8, 302};
inline constexpr Rect Button1{8, 311, 136, 25};
inline constexpr Rect btnScreen{kClientWidth - 8 - 84, 311, 84, 25};
// The client height after the correction: 2 pixels below btnScreen.
inline constexpr int kCorrectedClientHeight = btnScreen.bottom() + kBelowCloseButton;

// "全般"
inline constexpr Rect grpMouse{6, 4, 336, 38};
inline constexpr Rect rdoMouse{10, 9, 170, 22};   // in grpMouse
inline constexpr Rect rdoNormal{190, 9, 140, 22};
inline constexpr Rect grpRadio{6, 46, 336, 148};
inline constexpr Rect rdoRandom{6, 9, 116, 22};   // in grpRadio
inline constexpr Rect rdoFile{122, 9, 116, 22};
inline constexpr Rect rdoNone{238, 9, 96, 22};
inline constexpr Rect launchPanel{6, 36, 324, 104};  // pnlRandom, pnlFile, pnlNone, in grpRadio
inline constexpr Rect trbSpeed{8, 18, 308, 30};      // in pnlRandom
inline constexpr Point lblFlashy{8, 52};             // under the slider's left end
inline constexpr int kTastefulRight = 316;            // "風情" ends here, under the right end
inline constexpr int kSliderLabelsY = 52;
inline constexpr Point lblChooseList{6, 14};  // in pnlFile
inline constexpr Rect edtPath{6, 36, 250, 24};
inline constexpr Rect btnOpen{262, 35, 58, 26};
inline constexpr Point lblNothing{6, 10};  // in pnlNone
inline constexpr Point lblMouseOnly{6, 42};
inline constexpr Point lblTextOnly{6, 62};
inline constexpr Rect grpSpecial{6, 198, 336, 44};
inline constexpr Rect edtSpecial{10, 12, 36, 24};  // in grpSpecial
inline constexpr Point lblSpecial{52, 17};
// Section Display, in the strip below grpSpecial: label, list, label, list, each 6 pixels apart
// where the list follows its label.
inline constexpr Point lblMonitors{10, 251};
inline constexpr Rect cmbMonitors{52, 247, 112, 22};
inline constexpr Point lblScale{182, 251};
inline constexpr int kScaleListWidth = 72, kListTop = 247, kListHeight = 22, kLabelGap = 6;

// "色": ten rows, one per colour code.
inline constexpr Rect ColorButton(int code) { return {12, 6 + code * 26, 26, 24}; }
inline constexpr Point ColorLabel(int code) { return {46, 6 + code * 26 + 5}; }

// "音": a label, nine rows (burst types 1..9), a label and the check box.
inline constexpr Point lblSoundsAbove{8, 5};
inline constexpr int SoundRowTop(int type) { return 22 + (type - 1) * 24; }
inline constexpr Rect TypeButton(int type) { return {8, SoundRowTop(type), 26, 23}; }
inline constexpr Rect SoundField(int type) { return {38, SoundRowTop(type), 222, 23}; }
inline constexpr Rect SoundBrowse(int type) { return {264, SoundRowTop(type), 44, 23}; }
inline constexpr Rect ListenButton(int type) { return {312, SoundRowTop(type), 26, 23}; }
inline constexpr Point lblSoundsBelow{8, 240};
// The page has no room below: the music switch ends the check box's line, its meaning in its hint.
inline constexpr Rect chkSound{8, 256, 280, 20};
inline constexpr Rect chkMusic{288, 256, 54, 20};

// "文字"
inline constexpr Rect chkText{8, 6, 200, 20};
inline constexpr Rect pnlText{0, 30, 346, 240};
inline constexpr Point lblWriteText{8, 2};  // in pnlText
inline constexpr Rect edtText{8, 20, 330, 24};
// A slider row: position label (right-aligned), "/max", the slider, its caption.
inline constexpr int kWaitRowTop = 70, kPerLineRowTop = 104, kLinesRowTop = 138;
inline constexpr Rect RowPosition(int top) { return {4, top + 6, 22, 16}; }
inline constexpr Point RowMaximum(int top) { return {28, top + 6}; }
inline constexpr Rect RowSlider(int top) { return {56, top, 142, 28}; }
inline constexpr Point RowCaption(int top) { return {204, top + 6}; }
inline constexpr Point lblSmall{58, 54};  // over trbTime's left end
inline constexpr int kLargeRight = 196;    // "大" ends here, over its right end
inline constexpr int kSmallLargeY = 54;
// Font and colour lists: label, 6 pixels, list; the colour label 9 pixels past the font list,
// the colour list reaching to kListsRight.
inline constexpr Point lblFont{8, 188};
inline constexpr int kFontListWidth = 168, kTextListsTop = 184, kTextListsHeight = 24, kTextLabelsY = 188;
inline constexpr int kColorLabelGap = 9, kListsRight = 338;

}  // namespace tv::layout
