// The Win32 editor's run components under wine: the preview child window over its DIB section,
// the run bar, the time bar, their wiring to EditorRun, the help viewer and the about box. Driven
// by the window messages a user's input sends.
#include "AboutBoxWin.h"
#include "EditorPreviewWin.h"
#include "HelpViewerWin.h"
#include "ListFile.h"
#include "PixelCanvas.h"
#include "RunBarWin.h"
#include "RunControlsWin.h"
#include "RunTestView.h"
#include "SjisText.h"
#include "TestDoubles.h"
#include "TimeBarWin.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace tv::win32 {
namespace {

// Sends window messages to real windows and checks what they change. A test makes a Host, creates
// components inside it and uses SendMessageW, which returns only after the message is handled, so
// results can be read on the next line; timer ticks need a message loop, which Pump supplies.
// WiredRun joins the bars and the preview to one EditorRun, so a click or scroll travels through
// the component's callback into the run and comes back as button states, labels and pixels. Tests
// that open a modal box set gSeen and start the CloseBox timer first, because the call blocks
// until that timer closes the box.
constexpr int kPreviewId = 500;
// The bar is 600 and its buttons are 601 to 606 in the order of RunButton. The tests find a button
// as 601 + i, so the ids must stay consecutive.
const RunBarIds kRunBarIds{600, {601, 602, 603, 604, 605, 606}};
// The bar, its scroll bar, then the three labels: 702 shows the first row's "1", 703 the current
// row and 704 the last one.
const TimeBarIds kTimeBarIds{700, 701, 702, 703, 704};

// Runs a message loop for at least `ms` milliseconds. WM_TIMER reaches a window only through such
// a loop, so a test that waits with Sleep alone would see no tick. The queue is emptied before the
// clock is looked at, so even Pump(0) makes one pass, and a slow handler can stretch the wait
// beyond `ms`.
void Pump(int ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (GetTickCount64() < end);
}

// A plain top-level window to hold the components. Hidden: wine without a window manager waits
// two seconds for a shown window to go.
class Host {
 public:
  // Each Host registers the class again. From the second one on in the same process the
  // registration fails because the class exists, which is why its result is not checked:
  // CreateWindowExW finds the class either way.
  explicit Host(int width = 700, int height = 500) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TarvelleRunTestHost";
    RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, L"TarvelleRunTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                           width, height, nullptr, nullptr, wc.hInstance, nullptr);
  }
  // Takes the child windows and the windows owned by the host with it. A test that destroys the
  // host itself must set `hwnd` to null afterwards, so that this call does not reach a stale
  // handle.
  ~Host() { DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
};

// Counts the pixels that are not black. The top byte is masked off because it carries no colour:
// 0xFF000000 counts as black, 0x00000100 as lit.
size_t LitPixels(const std::vector<uint32_t>& pixels) {
  return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
}

// The child's outer rectangle in the parent's client coordinates. Passing 2 points converts both
// corners in one call. Right and bottom are exclusive, so right - left is the width.
RECT RectIn(HWND child, HWND parent) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The buffer has one character more than the reported length for the terminator. The second resize
// cuts it to what was really copied, so a window without text gives an empty string and no
// trailing zero.
std::wstring WindowText(HWND w) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

// --- preview ---

struct ScaleCase {
  // One preview size under one screen preset, with the percentages expected from it. `mode` is
  // what setScreenMode takes; 0 stands for the current screen's size.
  const char* name;
  int width, height, mode;
  int scaleX, scaleY, fontPoints;
};

class PreviewScale : public ::testing::TestWithParam<ScaleCase> {};

// The child starts at 200 x 100 and gets its real size only after the preset is chosen, so the
// scale has to be worked out again by move(). The screen size is set to 1600 x 900 by hand, which
// keeps the results for mode 0 independent of the machine.
TEST_P(PreviewScale, FollowsThePresetAndTheChildsSize) {
  const ScaleCase& c = GetParam();
  Host host;
  EditorPreviewWin preview;
  ASSERT_TRUE(preview.create(GetModuleHandleW(nullptr), host.hwnd, kPreviewId, 10, 10, 200, 100));
  preview.setCurrentScreenSize(1600, 900);
  preview.setScreenMode(c.mode);
  preview.move(10, 10, c.width, c.height);
  EXPECT_EQ(preview.width(), c.width);
  EXPECT_EQ(preview.pixels().size(), static_cast<size_t>(c.width) * c.height);
  EXPECT_EQ(preview.scaleX(), c.scaleX);
  EXPECT_EQ(preview.scaleY(), c.scaleY);
  EXPECT_EQ(preview.glyphPointSize(), c.fontPoints);
  EXPECT_EQ(preview.context().scaleX, c.scaleX);  // what the burst routines scale by
}

// The scale is the child's size in percent of the preset's, cut to a whole number: 320 of 640 is
// 50, 600 of 1024 is 58.6 and gives 58, 300 of 900 is 33.3 and gives 33. Mode 9 is no preset and
// gives the same numbers as mode 0.
INSTANTIATE_TEST_SUITE_P(Presets, PreviewScale,
                         ::testing::Values(ScaleCase{"Half640", 320, 240, 1, 50, 50, 4},
                                           ScaleCase{"Preview600x449On1024", 600, 449, 3, 58, 58, 7},
                                           ScaleCase{"CurrentScreen", 400, 300, 0, 25, 33, 5},
                                           ScaleCase{"StoredModeOutOfRangeIsTheScreen", 400, 300, 9, 25, 33, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorPreviewWin, BurstsDrawIntoItAndTheWindowShowsThemUntilItIsCleared) {
  Host host;
  EditorPreviewWin preview;
  ASSERT_TRUE(preview.create(GetModuleHandleW(nullptr), host.hwnd, kPreviewId, 0, 0, 320, 240));
  EXPECT_EQ(GetDlgCtrlID(preview.window()), kPreviewId);
  preview.setSoundPort(nullptr);
  preview.setScreenMode(1);  // 640 x 480 on 320 x 240: half
  EXPECT_EQ(LitPixels(preview.pixels()), 0u);

  // A burst is started by hand, without a run: claim a slot, fill in its type, colour and
  // position, then advance it. Six steps let it spread far enough to leave more than 20 lit
  // pixels.
  TBurstSlots& slots = preview.burstSlots();
  const int slot = slots.ClaimFreeSlot();
  ASSERT_GE(slot, 0);
  slots.BurstType[slot] = 3;  // peony
  slots.Color[slot] = 1;
  slots.X[slot] = 320;  // preset pixels: the preview's middle
  slots.Y[slot] = 240;
  for (int i = 0; i < 6; ++i) slots.AdvanceBursts();
  // GDI may hold drawing calls back in a batch, so the bits of a DIB section are to be read only
  // after a flush.
  preview.flush();
  const std::vector<uint32_t> px = preview.pixels();
  ASSERT_GT(LitPixels(px), 20u);
  // The burst stands around the preview's middle, (160, 120), not the preset's.
  long sumX = 0, sumY = 0, n = 0;
  // Averages the positions of the lit pixels. The rows follow each other without padding, so (x,
  // y) is at y * 320 + x. The assertion above has already ruled out an empty picture, so `n` is
  // not 0 in the divisions below.
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (px[static_cast<size_t>(y * 320 + x)] & 0xFFFFFF) {
        sumX += x;
        sumY += y;
        ++n;
      }
    }
  }
  EXPECT_NEAR(static_cast<double>(sumX) / n, 160.0, 20.0);
  EXPECT_NEAR(static_cast<double>(sumY) / n, 120.0, 20.0);

  // A resize keeps what was drawn where it fits; a new preset clears.
  preview.move(0, 0, 330, 250);
  // The child grew from 320 x 240 to 330 x 250, so the whole old picture fits. The rows are now
  // 330 pixels long and the index used above no longer holds; counting does not depend on it.
  EXPECT_GT(LitPixels(preview.pixels()), 20u);
  preview.clearToBlack();
  EXPECT_EQ(LitPixels(preview.pixels()), 0u);
}

// The callbacks get the child's own pixels, while the readout text is in preset pixels. At 50
// percent the pointer at (100, 60) reads "200 x 120" and (3, 5) reads "6 x 10".
TEST(EditorPreviewWin, PointerAndLeftButtonAreReportedInPreviewPixels) {
  Host host;
  EditorPreviewWin preview;
  ASSERT_TRUE(preview.create(GetModuleHandleW(nullptr), host.hwnd, kPreviewId, 0, 0, 320, 240));
  preview.setScreenMode(1);
  EXPECT_EQ(preview.pointerText(), "0 x 0");
  std::vector<std::string> events;
  preview.onLeftButtonDown = [&](int x, int y) { events.push_back("down " + std::to_string(x) + "," + std::to_string(y)); };
  preview.onPointerMoved = [&](int x, int y, const std::string& r) {
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " + r);
  };
  preview.onLeftButtonUp = [&](int x, int y) { events.push_back("up " + std::to_string(x) + "," + std::to_string(y)); };
  HWND w = preview.window();
  SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(100, 60));
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 60));
  SendMessageW(w, WM_RBUTTONUP, 0, MAKELPARAM(100, 60));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 61));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 5));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(4, 5));
  // The right button leaves no entry. Letting go at (4, 5) reports the button but does not touch
  // the readout, which otherwise would end as "8 x 10".
  EXPECT_EQ(events, (std::vector<std::string>{"move 100,60 200 x 120", "down 101,61", "move 3,5 6 x 10", "up 4,5"}));
  EXPECT_EQ(preview.pointerText(), "6 x 10");
}

TEST(EditorPreviewWin, TheFrameTimerTicksEveryFiftyMillisecondsWhileOn) {
  Host host;
  EditorPreviewWin preview;
  ASSERT_TRUE(preview.create(GetModuleHandleW(nullptr), host.hwnd, kPreviewId, 0, 0, 100, 100));
  int ticks = 0;
  preview.onFrameTimer = [&] { ++ticks; };
  // More than two intervals, long enough for a timer that was wrongly running to show itself.
  Pump(120);
  EXPECT_EQ(ticks, 0);  // off when the window opens
  preview.setTimerOn(true);
  EXPECT_TRUE(preview.timerOn());
  // Six ticks take at least five intervals (a loaded machine makes them late, never early).
  const ULONGLONG start = GetTickCount64();
  while (ticks < 6 && GetTickCount64() - start < 5000) Pump(10);
  // Only the lower bound is checked: six ticks span five intervals of 50 ms, less 20 ms for the
  // coarse clock, so 230 ms. The 5 second limit in the loop keeps a dead timer from hanging the
  // test.
  const ULONGLONG elapsed = GetTickCount64() - start;
  ASSERT_GE(ticks, 6);
  EXPECT_GE(elapsed, 5u * 50u - 20u);  // the tick counter's own granularity
  preview.setTimerOn(false);
  // The count is taken after the timer is switched off. The 200 ms that follow would hold about
  // four more ticks if it still ran.
  const int stopped = ticks;
  Pump(200);
  EXPECT_EQ(ticks, stopped);
}

// No window is created here: the sound settings and the context work on an EditorPreviewWin before
// create().
TEST(EditorPreviewWin, PlaysItsSoundsThroughItsOwnPortUnlessGivenAnother) {
  EditorPreviewWin preview;
  ASSERT_NE(preview.context().sound, nullptr);
  test::FakeSoundPort fake;
  preview.setSoundPort(&fake);
  BurstSounds sounds;
  // `file` and `on` are indexed by the burst type, so entry 3 is the one that PlayBurstSound looks
  // up for type 3.
  sounds.file[3] = "peony.wav";
  sounds.on[3] = true;
  preview.setSounds(sounds);
  PlayBurstSound(preview.context(), 3);
  ASSERT_EQ(fake.started.size(), 1u);
  EXPECT_EQ(fake.started[0], "peony.wav");
}

// --- run bar ---

TEST(RunBarWin, SixFlatButtonsWithTheirIdsAndHintsWhereTheBarHasThem) {
  Host host;
  RunBarWin bar;
  ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kRunBarIds, 0, 40, 194));
  EXPECT_EQ(GetDlgCtrlID(bar.window()), 600);
  RECT r;
  GetClientRect(bar.window(), &r);
  EXPECT_EQ(r.bottom, kRunBarHeight);
  // The buttons stand 24 pixels apart and are 23 wide, which leaves one pixel between neighbours:
  // 8 + 5 * 24 = 128 for the last.
  const int xs[] = {8, 32, 56, 80, 104, 128};
  const wchar_t* hints[] = {L"巻き戻し", L"録画", L"再生", L"早送り", L"一時停止", L"停止"};
  for (int i = 0; i < kRunButtonCount; ++i) {
    HWND b = GetDlgItem(bar.window(), 601 + i);
    ASSERT_EQ(b, bar.button(static_cast<RunButton>(i)));
    const RECT br = RectIn(b, bar.window());
    EXPECT_EQ(br.left, xs[i]);
    EXPECT_EQ(br.top, 4);
    EXPECT_EQ(br.right - br.left, 23);
    EXPECT_EQ(br.bottom - br.top, 22);
    EXPECT_EQ(WindowText(b), hints[i]);
  }
  // The stop button is down when the window opens; nothing else is.
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Stop)));
  for (RunButton b : {RunButton::Begin, RunButton::Rec, RunButton::Play, RunButton::End, RunButton::Stay}) {
    EXPECT_FALSE(IsRunButtonDown(bar.button(b)));
  }
}

TEST(RunBarWin, AtAnotherDpiTheBarAndItsButtonsScale) {
  Host host;
  RunBarWin bar;
  // 144 dpi is one and a half times 96: the width 194 becomes 291, the button's top 4 becomes 6
  // and its height 22 becomes 33.
  ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kRunBarIds, 0, 0, 291, 144));
  RECT r;
  GetClientRect(bar.window(), &r);
  EXPECT_EQ(r.bottom, 45);
  const RECT stop = RectIn(bar.button(RunButton::Stop), bar.window());
  EXPECT_EQ(stop.left, 192);  // 128 at 96 dpi
  EXPECT_EQ(stop.top, 6);
  EXPECT_EQ(stop.right - stop.left, 35);  // 34.5, rounded as MulDiv does
  EXPECT_EQ(stop.bottom - stop.top, 33);
  // move() takes only a position and a width, so the bar has to keep the height that belongs to
  // the dpi it was created with.
  bar.move(0, 0, 291);
  GetClientRect(bar.window(), &r);
  EXPECT_EQ(r.bottom, 45);
}

TEST(RunBarWin, AClickReportsItsButtonAndTheRunDecidesWhatIsDown) {
  Host host;
  RunBarWin bar;
  ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kRunBarIds, 0, 0, 194));
  std::vector<RunButton> clicks;
  bar.onClick = [&](RunButton b) { clicks.push_back(b); };
  // Clicked from the last to the first, so the reported order follows the clicks and not the order
  // in which the buttons stand.
  for (int i = kRunButtonCount - 1; i >= 0; --i) SendMessageW(GetDlgItem(bar.window(), 601 + i), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, (std::vector<RunButton>{RunButton::Stop, RunButton::Stay, RunButton::End, RunButton::Play,
                                            RunButton::Rec, RunButton::Begin}));
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Stop)));  // a click alone changes nothing shown

  // The mouse: pressed and let go over the button clicks; let go beside it does not.
  clicks.clear();
  HWND play = bar.button(RunButton::Play);
  // Two presses but one click expected: the second is let go at x = 40, outside a button 23 pixels
  // wide.
  SendMessageW(play, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(play, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(play, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(play, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
  EXPECT_EQ(clicks, (std::vector<RunButton>{RunButton::Play}));

  // What is shown as down comes from setDown() alone. The flags can hold several buttons down
  // together, here Rec and Play while recording. Stop was down since create() and has to come up.
  bar.setDown(RunButtons{true, true, false, false});
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Rec)));
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Play)));
  EXPECT_FALSE(IsRunButtonDown(bar.button(RunButton::Stay)));
  EXPECT_FALSE(IsRunButtonDown(bar.button(RunButton::Stop)));
  EXPECT_EQ(bar.down(), (RunButtons{true, true, false, false}));
  // A window that is not a run button answers false.
  EXPECT_FALSE(IsRunButtonDown(host.hwnd));
}

// --- time bar ---

TEST(TimeBarWin, AScrollBarTwelveHighOverTheThreeLabels) {
  Host host;
  TimeBarWin bar;
  ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kTimeBarIds, 0, 300, 600));
  RECT r;
  GetClientRect(bar.window(), &r);
  EXPECT_EQ(r.bottom, kTimeBarHeight);
  const RECT sr = RectIn(bar.scrollBar(), bar.window());
  EXPECT_EQ(sr.top, 0);
  EXPECT_EQ(sr.bottom, 12);
  EXPECT_EQ(sr.right - sr.left, 600);
  EXPECT_EQ(GetDlgItem(bar.window(), 701), bar.scrollBar());
  EXPECT_EQ(WindowText(GetDlgItem(bar.window(), 702)), L"1");
  // Positions count from 0 and labels from 1: position 4 is labelled "5" and the last position 11
  // is "12". The bar takes the label texts as given and does not derive them from the positions.
  bar.show(11, 4, "5", "12");
  EXPECT_EQ(bar.nowText(), L"5");
  EXPECT_EQ(bar.maxText(), L"12");
  EXPECT_EQ(GetScrollPos(bar.scrollBar(), SB_CTL), 4);
  int lo = -1, hi = -1;
  GetScrollRange(bar.scrollBar(), SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 11);
  // lblNow in the middle, lblMax at the right edge; after a resize too.
  bar.move(0, 300, 400);
  const RECT now = RectIn(GetDlgItem(bar.window(), 703), bar.window());
  const RECT max = RectIn(GetDlgItem(bar.window(), 704), bar.window());
  EXPECT_EQ((now.left + now.right) / 2, 200);
  EXPECT_GE(max.right, 396);
  EXPECT_EQ(RectIn(bar.scrollBar(), bar.window()).right, 400);
}

TEST(TimeBarWin, AtAnotherDpiItsHeightsScale) {
  Host host;
  TimeBarWin bar;
  // 192 dpi doubles the sizes: the scroll bar goes from 12 to 24 pixels and the labels start at
  // 26, so a small gap stays between them.
  ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kTimeBarIds, 0, 0, 600, nullptr, 192));
  RECT r;
  GetClientRect(bar.window(), &r);
  EXPECT_EQ(r.bottom, 54);
  EXPECT_EQ(RectIn(bar.scrollBar(), bar.window()).bottom, 24);
  EXPECT_EQ(RectIn(GetDlgItem(bar.window(), 703), bar.window()).top, 26);
}

// One scroll notification on a bar whose positions run from 0 to 9. `kind` is expected in every
// case, even where nothing moves; `after` is -1 where onPositionChanged must stay silent.
struct ScrollCase {
  const char* name;
  int code;
  int thumb;      // the notification's position (thumb codes)
  int before;     // where the bar stands
  EditorRun::ScrollKind kind;
  int after;      // -1: no move reported
};

class TimeBarScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(TimeBarScroll, ReportsTheKindWithThePositionBeforeThenTheMove) {
  const ScrollCase& c = GetParam();
  Host host;
  TimeBarWin bar;
  ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kTimeBarIds, 0, 0, 400));
  // The position is set before the callbacks are attached, so the two lists hold only what the
  // notification causes.
  bar.show(9, c.before, "", "");
  std::vector<std::pair<EditorRun::ScrollKind, int>> scrolls;
  std::vector<int> moves;
  bar.onScroll = [&](EditorRun::ScrollKind k, int before) { scrolls.emplace_back(k, before); };
  bar.onPositionChanged = [&](int p) { moves.push_back(p); };
  // Sent straight to the bar's window as its scroll bar would send it. The control itself has not
  // moved, so the handler must set the new position, which the GetScrollPos check below confirms.
  SendMessageW(bar.window(), WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), reinterpret_cast<LPARAM>(bar.scrollBar()));
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].first, c.kind);
  // onScroll carries the position from before the move. A handler that moved the bar first would
  // report `after` here.
  EXPECT_EQ(scrolls[0].second, c.before);
  if (c.after < 0) {
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(bar.position(), c.before);
  } else {
    EXPECT_EQ(moves, std::vector<int>{c.after});
    EXPECT_EQ(bar.position(), c.after);
    EXPECT_EQ(GetScrollPos(bar.scrollBar(), SB_CTL), c.after);
  }
}

using Kind = EditorRun::ScrollKind;
// A line and a page both move one row: from 3 to 4 or to 2. At 0 and at 9 a step outwards is
// dropped but its kind is still reported. Dragging the thumb is Kind::Thumb, while letting it go
// and jumping to an end are Kind::Other.
INSTANTIATE_TEST_SUITE_P(
    Notifications, TimeBarScroll,
    ::testing::Values(ScrollCase{"LineRight", SB_LINERIGHT, 0, 3, Kind::LineStep, 4},
                      ScrollCase{"LineLeftAtTheStartMovesNothing", SB_LINELEFT, 0, 0, Kind::LineStep, -1},
                      ScrollCase{"LineRightAtTheEndMovesNothing", SB_LINERIGHT, 0, 9, Kind::LineStep, -1},
                      ScrollCase{"APageIsOneRow", SB_PAGERIGHT, 0, 3, Kind::PageStep, 4},
                      ScrollCase{"PageLeft", SB_PAGELEFT, 0, 3, Kind::PageStep, 2},
                      ScrollCase{"ThumbDragged", SB_THUMBTRACK, 7, 3, Kind::Thumb, 7},
                      ScrollCase{"ThumbLetGo", SB_THUMBPOSITION, 2, 3, Kind::Other, 2},
                      ScrollCase{"ToTheEnd", SB_RIGHT, 0, 3, Kind::Other, 9},
                      ScrollCase{"ToTheStart", SB_LEFT, 0, 3, Kind::Other, 0},
                      ScrollCase{"EndOfScroll", SB_ENDSCROLL, 0, 5, Kind::EndScroll, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the components driving a run ---

class WiredRun : public ::testing::Test {
 protected:
  // The order matters: the windows exist before the run is connected to them, and the view gets
  // its pointer to the run before the first reset, since both take part in it. ResetRun and
  // refreshTimeBar come last so that the bars start from the list's three rows. A failed assertion
  // here skips the test's body.
  void SetUp() override {
    ASSERT_TRUE(bar.create(GetModuleHandleW(nullptr), host.hwnd, kRunBarIds, 0, 0, 194));
    ASSERT_TRUE(time.create(GetModuleHandleW(nullptr), host.hwnd, kTimeBarIds, 0, 420, 680));
    ASSERT_TRUE(preview.create(GetModuleHandleW(nullptr), host.hwnd, kPreviewId, 200, 0, 320, 240));
    preview.setSoundPort(&sound);
    BurstSounds sounds;
    // Each burst type gets a file named after its number, so a test can tell from the file name
    // which burst played.
    for (int type = 1; type <= 9; ++type) {
      sounds.file[static_cast<size_t>(type)] = "type" + std::to_string(type) + ".wav";
      sounds.on[static_cast<size_t>(type)] = true;
    }
    preview.setSounds(sounds);
    preview.setScreenMode(1);
    // Three rows: a peony at once, a chrysanthemum 5 ticks later, a willow 5 after that.
    list.rows = {{"0", Sjis("牡丹"), Sjis("赤"), "320", "240"},
                 {"5", Sjis("菊"), Sjis("青"), "160", "120"},
                 {"5", Sjis("柳"), Sjis("黄"), "480", "200"}};
    // The run works on the preview's own burst slots, context and random source. That is how a
    // launched row ends up in this preview's pixels and its sound in `sound`.
    run = std::make_unique<EditorRun>(list, preview.burstSlots(), preview.context(), preview.random(), view);
    view.run = run.get();
    ConnectRunControls(*run, RunControls{&bar, &time, &preview, [this](const std::string& r) { readout = r; }});
    run->ResetRun();
    run->refreshTimeBar();
  }
  void click(RunButton b) { SendMessageW(bar.button(b), BM_CLICK, 0, 0); }

  // Members are built in this order and destroyed in reverse: `view` needs the list, the bars and
  // the preview before it, and `run` goes first at the end, while all that it was given still
  // exists.
  Host host;
  ProgramList list;
  RunBarWin bar;
  TimeBarWin time;
  EditorPreviewWin preview;
  test::FakeSoundPort sound;
  test::RunTestView view{list, bar, time, preview};
  std::unique_ptr<EditorRun> run;
  std::string readout;
};

TEST_F(WiredRun, PlayRunsTheTimerAndDrawsTheListUntilStopClearsIt) {
  EXPECT_EQ(time.maxText(), L"3");
  click(RunButton::Play);
  EXPECT_TRUE(run->Running());
  EXPECT_TRUE(preview.timerOn());
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Play)));
  EXPECT_FALSE(IsRunButtonDown(bar.button(RunButton::Stop)));
  // The rows go up in ticks 1, 6 and 11 (a loaded machine takes longer than 550 ms).
  const ULONGLONG start = GetTickCount64();
  while (time.position() < 2 && GetTickCount64() - start < 5000) Pump(20);
  // Two more ticks or so after the last row went up: its burst gets time to spread, and the
  // position must stay at 2 because no row follows.
  Pump(100);
  EXPECT_GT(LitPixels(preview.pixels()), 50u);
  EXPECT_EQ(time.position(), 2);
  EXPECT_EQ(time.nowText(), L"3");
  ASSERT_FALSE(sound.started.empty());
  EXPECT_EQ(sound.started.front(), "type3.wav");  // the peony's, through the preview's context

  // Stop undoes everything at once: the timer ends, the picture goes black, the sounds are stopped
  // and the play row returns to the first.
  click(RunButton::Stop);
  EXPECT_FALSE(run->Running());
  EXPECT_FALSE(preview.timerOn());
  EXPECT_EQ(LitPixels(preview.pixels()), 0u);
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Stop)));
  EXPECT_EQ(time.position(), 0);
  EXPECT_GE(sound.stops, 1);
}

TEST_F(WiredRun, PauseStopsTheTimerAndPlayThenStepsOneFrame) {
  click(RunButton::Play);
  click(RunButton::Stay);
  EXPECT_FALSE(preview.timerOn());
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Stay)));
  // Both clicks are handled without a message loop in between, so the count can still be 0 here.
  // The step must add exactly one tick: 0 becomes 1, 4 would become 5.
  const int ticks = run->LaunchTicks();
  click(RunButton::Play);  // a single step
  EXPECT_EQ(run->LaunchTicks(), ticks == 0 ? 1 : ticks + 1);
  EXPECT_FALSE(preview.timerOn());
}

TEST_F(WiredRun, TheTimeBarMovesThePlayRowAndFastForwardGoesToTheLastRow) {
  SendMessageW(time.window(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(time.scrollBar()));
  EXPECT_EQ(run->PlayRow(), 1);
  EXPECT_EQ(time.nowText(), L"2");
  // The scroll reports its old position before the move, so the selection lands on row 0 although
  // the play row is already 1.
  EXPECT_EQ(view.selection, (std::pair<int, int>{0, 0}));  // the row it stood on before
  click(RunButton::End);
  EXPECT_EQ(run->PlayRow(), 2);
  EXPECT_EQ(time.position(), 2);
  click(RunButton::Begin);
  EXPECT_EQ(run->PlayRow(), 0);
}

TEST_F(WiredRun, AClickIntoThePreviewWhileRecordingWritesARowAtThePresetPosition) {
  // The list is replaced behind the run's back by a single empty row, so the time bar has to be
  // refreshed by hand.
  list.rows = {ListCells{}};
  run->refreshTimeBar();
  click(RunButton::Rec);
  EXPECT_TRUE(run->Recording());
  EXPECT_TRUE(IsRunButtonDown(bar.button(RunButton::Rec)));
  SendMessageW(preview.window(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 60));
  EXPECT_EQ(readout, "200 x 120");
  SendMessageW(preview.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
  SendMessageW(preview.window(), WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
  // The click fills the empty row instead of adding one. The position is stored as text in preset
  // pixels: (100, 60) at 50 percent becomes "200" and "120".
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.rows[0][kColType], Sjis("牡丹"));
  EXPECT_EQ(list.rows[0][kColLeft], "200");
  EXPECT_EQ(list.rows[0][kColTop], "120");
  EXPECT_TRUE(view.modified);
  click(RunButton::Stop);
}

TEST_F(WiredRun, WithoutARunAClickIntoThePreviewWritesNothing) {
  // A press, a move of 10 pixels and a release, as if dragging a burst. The first row must keep
  // its "320" and the list must not count as modified.
  SendMessageW(preview.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
  SendMessageW(preview.window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 60));
  SendMessageW(preview.window(), WM_LBUTTONUP, 0, MAKELPARAM(110, 60));
  EXPECT_EQ(list.rows[0][kColLeft], "320");
  EXPECT_FALSE(view.modified);
  EXPECT_FALSE(run->Dragging());
}

// --- help viewer ---

std::string HelpDataDir() {
  // The shipped help file's folder, as a Windows path with its trailing separator.
  std::wstring path = WideFromUtf8(TARVELLE_HELP_FILE);
  wchar_t full[MAX_PATH];
  // Makes the path absolute and turns forward slashes into backslashes, so the folder has the form
  // the editor passes on.
  GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  std::wstring dir(full);
  // Cuts behind the last separator and keeps it, because the help file's name is appended
  // directly: "C:\\a\\b.hlp" becomes "C:\\a\\".
  dir.resize(dir.find_last_of(L"\\/") + 1);
  return SjisFromWide(dir);
}

TEST(HelpViewerWin, ShowsTheContentsAndFindsTopicsAsTheQueryIsTyped) {
  auto help = HelpFile::load(SjisFromWide(WideFromUtf8(TARVELLE_HELP_FILE)));
  ASSERT_TRUE(help.has_value()) << TARVELLE_HELP_FILE;
  HelpViewerWin v(*help);
  ASSERT_TRUE(v.create(GetModuleHandleW(nullptr), nullptr));
  EXPECT_EQ(WindowText(v.window()), L"Velyraエディタ ﾍﾙﾌﾟ");
  v.showContents();
  EXPECT_EQ(v.currentTab(), 0);
  EXPECT_EQ(v.currentTopic(), 0);
  HWND contents = GetDlgItem(v.window(), kHelpContentsId);
  EXPECT_EQ(SendMessageW(contents, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(help->topics().size()));
  // rfind with start 0 can match only at the beginning, so a result of 0 means that the page
  // starts with this title.
  EXPECT_EQ(v.pageText().rfind(L"目次", 0), 0u);  // the title first
  EXPECT_NE(v.pageText().find(L"\r\n"), std::wstring::npos);

  // Choosing a topic on the contents page shows it.
  SendMessageW(contents, LB_SETCURSEL, 2, 0);
  SendMessageW(v.window(), WM_COMMAND, MAKEWPARAM(kHelpContentsId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(contents));
  EXPECT_EQ(v.currentTopic(), 2);

  v.showFinder();
  EXPECT_EQ(v.currentTab(), 1);
  HWND query = GetDlgItem(v.window(), kHelpQueryId);
  EXPECT_EQ(GetFocus(), query);
  SetWindowTextW(query, L"xss-lock");  // as typed: the field reports its change
  ASSERT_FALSE(v.found().empty());
  // Typing is enough to show a hit: the query makes a found topic current and loads its page
  // without a choice in the result list.
  EXPECT_EQ(help->topics()[static_cast<size_t>(v.currentTopic())].id, u"linux");
  EXPECT_NE(v.pageText().find(L"xautolock"), std::wstring::npos);
  EXPECT_EQ(SendMessageW(GetDlgItem(v.window(), kHelpResultsId), LB_GETCOUNT, 0, 0),
            static_cast<LRESULT>(v.found().size()));
  SetWindowTextW(query, L"");
  EXPECT_TRUE(v.found().empty());
  EXPECT_EQ(SendMessageW(GetDlgItem(v.window(), kHelpResultsId), LB_GETCOUNT, 0, 0), 0);
}

TEST(HelpViewerWin, TheHelpCommandsOpenOneViewerPerOwnerOnTheContentsOrTheFinder) {
  Host host;
  HelpViewerWin* first = OpenEditorHelpWin(GetModuleHandleW(nullptr), host.hwnd, HelpDataDir(), HelpRequest::Contents);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsWindowVisible(first->window()));
  EXPECT_EQ(GetWindow(first->window(), GW_OWNER), host.hwnd);
  EXPECT_EQ(first->currentTab(), 0);
  EXPECT_EQ(first->currentTopic(), 0);
  HelpViewerWin* again = OpenEditorHelpWin(GetModuleHandleW(nullptr), host.hwnd, HelpDataDir(), HelpRequest::Finder);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->currentTab(), 1);
  EXPECT_EQ(EditorHelpViewerOf(host.hwnd), first);
  // Escape puts it away; it goes with its owner.
  SendMessageW(first->window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(first->window()));
  DestroyWindow(host.hwnd);
  EXPECT_EQ(EditorHelpViewerOf(host.hwnd), nullptr);
  host.hwnd = nullptr;
}

// The viewer opens over the middle of its owner where the owner's monitor leaves room, else as
// near it as its work area allows (still over a part of the owner), with the program's icon.
TEST(HelpViewerWin, OpensOverItsOwnerOnAWorkAreaWithTheProgramsIcon) {
  // LoadIconW returns a shared handle, the same one for the same resource, so icons can be
  // compared by handle further down.
  const HICON programIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100));
  ASSERT_NE(programIcon, nullptr) << "the test program carries the program's icon";
  struct OwnerPlace {
    int x, y, width, height;
    bool centred;  // room all round: the viewer's middle is the owner's
  };
  // Room on all sides; an owner far to the right and down; one partly beyond the top left corner;
  // and a small one of 200 x 150, where the middles must still agree although the viewer may reach
  // past its owner.
  const OwnerPlace places[] = {{150, 100, 700, 500, true}, {700, 500, 700, 500, false}, {-400, -300, 600, 450, false},
                               {300, 200, 200, 150, true}};
  for (const OwnerPlace& p : places) {
    const std::string where = "owner at " + std::to_string(p.x) + ", " + std::to_string(p.y);
    Host host(p.width, p.height);
    SetWindowPos(host.hwnd, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(host.hwnd, SW_SHOWNA);
    HelpViewerWin* v = OpenEditorHelpWin(GetModuleHandleW(nullptr), host.hwnd, HelpDataDir(), HelpRequest::Contents);
    ASSERT_NE(v, nullptr) << where;
    RECT owner, viewer, both;
    GetWindowRect(host.hwnd, &owner);
    GetWindowRect(v->window(), &viewer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(v->window(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    EXPECT_TRUE(viewer.left >= work.left && viewer.top >= work.top && viewer.right <= work.right &&
                viewer.bottom <= work.bottom)
        << where << ": the viewer wholly on the work area";
    EXPECT_TRUE(IntersectRect(&both, &owner, &viewer)) << where << ": the viewer over its owner";
    if (p.centred) {
      // Left plus right is twice the middle, which avoids halves. A difference of 2 therefore
      // allows the middles to be one pixel apart.
      EXPECT_LE(std::abs((viewer.left + viewer.right) - (owner.left + owner.right)), 2) << where;
      EXPECT_LE(std::abs((viewer.top + viewer.bottom) - (owner.top + owner.bottom)), 2) << where;
    }
    const auto classIcon = reinterpret_cast<HICON>(GetClassLongPtrW(v->window(), GCLP_HICON));
    // WM_GETICON gives null when the window has no icon of its own; the class icon is what counts
    // then.
    const auto shown = reinterpret_cast<HICON>(SendMessageW(v->window(), WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(shown ? shown : classIcon, programIcon) << where << ": the program's icon";
    EXPECT_NE(classIcon, LoadIconW(nullptr, IDI_APPLICATION));
    // The viewer goes with its owner, so the next place gets a newly opened and newly positioned
    // one.
    DestroyWindow(host.hwnd);
    host.hwnd = nullptr;
  }
}

TEST(HelpViewerWin, TheLoopsHookGivesTheViewerItsKeysTabAndEscape) {
  Host host;
  HelpViewerWin* v = OpenEditorHelpWin(GetModuleHandleW(nullptr), host.hwnd, HelpDataDir(), HelpRequest::Contents);
  ASSERT_NE(v, nullptr);
  HWND contents = GetDlgItem(v->window(), kHelpContentsId);
  SetFocus(contents);
  // Returns whether the help viewer took the key. If it did, the message loop must not translate
  // and dispatch the message again.
  auto key = [](HWND to, WPARAM vk) {  // as the editor's message loop hands a key on
    MSG msg{to, WM_KEYDOWN, vk, 1, GetTickCount(), {0, 0}};
    return IsEditorHelpMessage(&msg);
  };
  EXPECT_TRUE(key(contents, VK_TAB));
  EXPECT_EQ(GetFocus(), GetDlgItem(v->window(), kHelpPageId));  // the finder's controls are hidden
  EXPECT_FALSE(key(host.hwnd, VK_TAB));  // a window that is no part of a viewer is left to the loop
  EXPECT_TRUE(key(contents, VK_ESCAPE));
  EXPECT_FALSE(IsWindowVisible(v->window()));
}

// What a message box showed (caption and text), read by a timer while it is open, then closed.
struct SeenBox {
  std::wstring caption, text;
  bool seen = false;
};
// A timer procedure has no parameter for user data, so the result travels through this pointer. It
// must point to the running test's SeenBox before the timer starts.
SeenBox* gSeen = nullptr;

// Called from the message box's own loop while the test waits for the box to close. It looks for a
// visible window of the dialog class "#32770" on this thread. Until there is one it returns and
// leaves the timer running, so the next tick tries again.
void CALLBACK CloseBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM found) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
          *reinterpret_cast<HWND*>(found) = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  // From here on one call is enough. For a timer without a window `id` is the number the system
  // assigned, and only that number stops it.
  KillTimer(nullptr, id);
  gSeen->seen = true;
  gSeen->caption = WindowText(box);
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);  // the message's static
  gSeen->text = text;
  // Posted, not sent: this procedure returns first, and the box then closes from its own loop as
  // if OK had been pressed.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}


TEST(HelpViewerWin, AMissingHelpFileGivesAnErrorBoxNamingIt) {
  Host host;
  SeenBox seen;
  gSeen = &seen;
  // Must be started before the call below, which returns only after the box has been closed.
  SetTimer(nullptr, 0, 50, CloseBox);
  EXPECT_EQ(OpenEditorHelpWin(GetModuleHandleW(nullptr), host.hwnd, "C:\\no-such-folder\\", HelpRequest::Contents), nullptr);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.caption, L"ヘルプ");
  EXPECT_NE(seen.text.find(L"ヘルプファイルを開けませんでした"), std::wstring::npos) << SjisFromWide(seen.text);
  EXPECT_NE(seen.text.find(L"C:\\no-such-folder\\Tarvelle.hlp"), std::wstring::npos);
  EXPECT_EQ(EditorHelpViewerOf(host.hwnd), nullptr);
}

// --- about box ---

TEST(AboutBoxWin, FourLinesEndingWithTheExecutablesLastWriteTime) {
  const std::wstring text = AboutBoxText();
  std::vector<std::wstring> lines;
  size_t start = 0;
  // The lines are separated by a single carriage return with no line feed. The loop takes each
  // piece that ends in one; the last line has none and is added after it.
  for (size_t cr; (cr = text.find(L'\r', start)) != std::wstring::npos; start = cr + 1) lines.push_back(text.substr(start, cr - start));
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], L"Title     : Velyraスクリーンセーバー２");
  EXPECT_EQ(lines[1], L"Virsion   : 2.1.0.0");
  EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
  // The last-write time, as the C run time reads it.
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  struct _stat64 st {};
  ASSERT_EQ(_wstat64(exe, &st), 0);
  const std::time_t t = static_cast<std::time_t>(st.st_mtime);
  const std::tm* local = std::localtime(&t);
  wchar_t date[8] = {}, time[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDATE, date, 8);
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, time, 8);
  // The user's own separators go into the pattern: with "/" and ":" it reads "%Y/%m/%d %H:%M".
  const std::wstring format = std::wstring(L"LastUpdate: %Y") + date + L"%m" + date + L"%d %H" + time + L"%M";
  wchar_t expected[64];
  wcsftime(expected, 64, format.c_str(), local);
  EXPECT_EQ(lines[3], expected);
  // The separators also come as Shift-JIS and are widened for the comparison. wchar_t and char16_t
  // are different types, so the string is built character by character.
  EXPECT_EQ(SjisToUtf16(SystemDateTimeSeparators().date), std::u16string(date, date + wcslen(date)));
}

TEST(AboutBoxWin, IsAnInformationBoxCaptionedInformation) {
  Host host;
  SeenBox seen;
  gSeen = &seen;
  // The same arrangement as for the missing help file: the box blocks ShowAboutBoxWin until the
  // timer has read and closed it.
  SetTimer(nullptr, 0, 50, CloseBox);
  ShowAboutBoxWin(host.hwnd);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.caption, L"情報");
  EXPECT_NE(seen.text.find(L"Produce   : Tarvelle Project"), std::wstring::npos);
}

}  // namespace
}  // namespace tv::win32
