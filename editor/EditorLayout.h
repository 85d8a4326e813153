#pragma once
// The editor window's layout at design, in pixels, for both faces: the heights of its bars, where
// the buttons and fields sit in them, the grid's cells and the status panels. The list pane's
// width is kListPaneWidth (EditorViewRules.h).
#include <array>

namespace tv::editor_layout {

struct Place {
  int x = 0, y = 0, width = 0, height = 0;
};

// Bar heights, top to bottom: text bar, run bar, field bar, the list's status bar, size bar;
// on the right the tool bar; under everything the time bar and the main status bar.
inline constexpr int kTextBarHeight = 25;  // the banner line inside with 2 px above and below
inline constexpr int kRunBarHeight = 30;
inline constexpr int kFieldBarHeight = 35;
inline constexpr int kListStatusHeight = 19;
inline constexpr int kSizeBarHeight = 45;
inline constexpr int kToolBarHeight = 30;
inline constexpr int kTimeBarHeight = 27;
inline constexpr int kTimeScrollHeight = 12;  // the scroll bar over the three labels
inline constexpr int kMainStatusHeight = 19;

// The small buttons of the run bar and the tool bar.
inline constexpr int kButtonWidth = 23;
inline constexpr int kButtonHeight = 22;
inline constexpr int kButtonIcon = 16;
inline constexpr int kButtonY = 4;
// Run bar: begin, record, play, end, pause, stop.
inline constexpr std::array<int, 6> kRunButtonX = {8, 32, 56, 80, 104, 128};
// Tool bar by code ([1]..[9], [10] random; [0] unused).
inline constexpr std::array<int, 11> kTypeButtonX = {0, 9, 33, 57, 81, 105, 129, 153, 177, 200, 224};
inline constexpr std::array<int, 11> kColorButtonX = {0, 265, 289, 313, 337, 361, 385, 409, 433, 456, 480};

// Field bar by column (Time, Type, Color, Left, Top): the heading at (x, 2), the field below it.
inline constexpr int kHeadingY = 2;
inline constexpr std::array<int, 5> kHeadingX = {2, 34, 74, 106, 138};
inline constexpr std::array<Place, 5> kFieldPlaces = {{{0, 12, 33, 20}, {32, 12, 38, 20}, {68, 12, 34, 20},
                                                       {101, 12, 34, 20}, {134, 12, 35, 20}}};

// Size bar: the label "画面サイズ", the size list, the drag switch.
inline constexpr Place kSizeLabel = {6, 6, 0, 0};
inline constexpr Place kSizeList = {66, 2, 122, 20};
inline constexpr Place kDragSwitch = {6, 24, 0, 0};

// The grid: fixed cells, no headings.
inline constexpr int kGridColumnWidth = 32;
inline constexpr int kGridRowHeight = 12;

// Status panels: the list's "row/count"; the main bar's run state word and pointer position (the
// message panel takes the rest).
inline constexpr int kRowStatusWidth = 90;
inline constexpr int kStateWordWidth = 60;
inline constexpr int kPointerWidth = 70;

}  // namespace tv::editor_layout
