// The Win32 face's windows, in process under wine: the GDI glyphs, the monitor plan over a fake
// monitor list, the show desk's windows, ticks and close rules, and the preview in a host window.
#include "AppLayoutRules.h"
#include "GdiText.h"
#include "PreviewWin.h"
#include "ShowTexts.h"
#include "ShowWindowWin.h"
#include "SjisText.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace tv::win32 {
namespace {

int CountNonBlack(const std::vector<uint32_t>& pixels) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

ShowSettings EveryTickSettings() {
  ShowSettings s = DefaultShowSettings(std::string());
  SwitchOffMissingSounds(s.sound);
  s.RandSpeed = 1;
  return s;
}

TEST(GdiFaces, GlyphCellsAreGreyCoverageInsideTheirCell) {
  const GdiCanvasFace face(Sjis("ＭＳ Ｐゴシック"), 12);
  ASSERT_GE(face.cellHeight(), 10);
  ASSERT_LE(face.cellHeight(), 24);
  OwnedPixelCanvas canvas(64, 64, face);
  EXPECT_TRUE(canvas.hasFastGlyphs());
  canvas.setFontColor(Rgb{255, 0, 0});
  canvas.glyphOut(20, 20, Glyph::Dot);
  const PixelRect cell = canvas.glyphCell(20, 20, Glyph::Dot);
  int ink = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = canvas.pixels()[static_cast<size_t>(y * 64 + x)] & 0xFFFFFF;
      if (p == 0) continue;
      ++ink;
      EXPECT_EQ(p & 0x00FFFF, 0u) << "a red glyph drew another colour at " << x << "," << y;
      EXPECT_TRUE(x >= cell.x - 2 && x < cell.right() + 2 && y >= cell.y - 2 && y < cell.bottom() + 2)
          << "ink far outside the cell at " << x << "," << y;
    }
  }
  EXPECT_GT(ink, 20) << "the dot drew (almost) nothing: the canvas font has no such glyph";
  // Erasing is the same cell in black.
  canvas.setFontColor(kBlack);
  canvas.glyphOut(20, 20, Glyph::Dot);
  EXPECT_EQ(CountNonBlack(canvas.pixels()), 0);
}

TEST(GdiFaces, CharacterRasterCountsOnlyBlackPixels) {
  GdiGlyphRaster raster(Sjis("ＭＳ ゴシック"), 12);
  const auto lit = [](const GlyphMask& m) {
    int n = 0;
    for (uint16_t c : m.column) n += __builtin_popcount(c);
    return n;
  };
  EXPECT_GT(lit(raster.paint(Sjis("Ａ"))), 10);
  EXPECT_GT(lit(raster.paint(Sjis("☆"))), 10);
  EXPECT_EQ(lit(raster.paint("")), 0);
  EXPECT_EQ(lit(raster.paint(" ")), 0);
  EXPECT_NE(raster.paint(Sjis("Ａ")), raster.paint(Sjis("Ｂ")));
}

Monitor At(int x, int y, int w, int h, bool primary, double dpr = 1.0) { return Monitor{RECT{x, y, x + w, y + h}, primary, dpr}; }

TEST(MonitorPlacement, FollowsSectionDisplayOverAFakeMonitorList) {
  const std::vector<Monitor> two{At(0, 0, 640, 480, false), At(640, 0, 800, 600, true)};
  DisplaySettings each;  // Monitors 0: a show per monitor, the primary's first
  auto p = PlaceShowWindows(two, each);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].area.left, 640);
  EXPECT_EQ(p[0].plan.canvasWidth, 800);
  EXPECT_EQ(p[1].area.right, 640);
  EXPECT_FALSE(p[1].plan.black());

  DisplaySettings spanning;
  spanning.Monitors = 1;
  p = PlaceShowWindows(two, spanning);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].area.left, 0);
  EXPECT_EQ(p[0].area.right, 1440);
  EXPECT_EQ(p[0].area.bottom, 600);

  DisplaySettings primaryOnly;
  primaryOnly.Monitors = 2;
  p = PlaceShowWindows(two, primaryOnly);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FALSE(p[0].plan.black());
  EXPECT_EQ(p[0].area.left, 640);
  EXPECT_TRUE(p[1].plan.black());

  // A monitor at 200 %: its device pixels are the window, the canvas is half of them.
  p = PlaceShowWindows({At(0, 0, 3840, 2160, true, 2.0)}, each);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].area.right, 3840);
  EXPECT_EQ(p[0].plan.scale, 2);
  EXPECT_EQ(p[0].plan.canvasWidth, 1920);

  // A mirror and a monitor without area get no window.
  p = PlaceShowWindows({At(0, 0, 640, 480, true), At(0, 0, 640, 480, false), At(0, 0, 0, 0, false)}, each);
  EXPECT_EQ(p.size(), 1u);
}

class RefusingGate : public PasswordGate {
 public:
  bool passwordInUse() override { return true; }
  bool verifyPassword() override { return false; }
  void setPointerVisible(bool) override {}
};

TEST(ShowDesk, EveryMonitorGetsATopMostCaptionedWindowAndOneKeyEndsThemAll) {
  ShowDeskWin desk(GetModuleHandleW(nullptr), EveryTickSettings(), "/s",
                   {At(0, 0, 320, 240, true), At(320, 0, 256, 192, false)});
  ASSERT_TRUE(desk.start());
  ASSERT_EQ(desk.windowCount(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    HWND h = desk.windowAt(i);
    RECT r{};
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, i == 0 ? 0 : 320);
    EXPECT_EQ(r.right - r.left, i == 0 ? 320 : 256);
    wchar_t title[64] = {};
    GetWindowTextW(h, title, 64);
    EXPECT_EQ(std::wstring(title), WideFromUtf8(kProgramCaption));
    const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  }
  desk.activate();
  // A key before the first tick does not end the show.
  SendMessageW(desk.windowAt(1), WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(desk.closed());
  for (int t = 0; t < 10; ++t) desk.tick();
  EXPECT_GT(CountNonBlack(desk.canvasPixels(0)), 0);
  EXPECT_GT(CountNonBlack(desk.canvasPixels(1)), 0);
  // An outside close request is refused while the show runs.
  SendMessageW(desk.windowAt(0), WM_CLOSE, 0, 0);
  EXPECT_FALSE(desk.closed());
  EXPECT_EQ(SendMessageW(desk.windowAt(0), WM_QUERYENDSESSION, 0, 0), FALSE);
  // A key on the second monitor ends both.
  SendMessageW(desk.windowAt(1), WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(desk.closed());
  EXPECT_FALSE(IsWindowVisible(desk.windowAt(0)));
  Pump();
}

TEST(ShowDesk, PlainModeMovesAndBlackMonitorInputFollowTheKeyboardShow) {
  ShowSettings plain = EveryTickSettings();
  plain.MouseFlag = false;
  plain.display.Monitors = 2;  // the primary plays, the other stays black
  ShowDeskWin desk(GetModuleHandleW(nullptr), plain, "/s", {At(0, 0, 320, 240, true), At(320, 0, 320, 240, false)});
  ASSERT_TRUE(desk.start());
  ASSERT_EQ(desk.windowCount(), 2u);
  EXPECT_EQ(desk.sessionAt(1), nullptr);
  desk.activate();
  desk.tick();
  EXPECT_EQ(CountNonBlack(desk.canvasPixels(1)), 0);
  // The first move on the black monitor only records the position; one at the same place stays.
  SendMessageW(desk.windowAt(1), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  SendMessageW(desk.windowAt(1), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(desk.closed());
  SendMessageW(desk.windowAt(1), WM_MOUSEMOVE, 0, MAKELPARAM(11, 10));
  EXPECT_TRUE(desk.closed());
  Pump();
}

TEST(ShowDesk, ARefusedPasswordHoldsEveryShow) {
  ShowDeskWin desk(GetModuleHandleW(nullptr), EveryTickSettings(), "/s",
                   {At(0, 0, 200, 150, true), At(200, 0, 200, 150, false)});
  RefusingGate gate;
  desk.setPasswordGate(&gate);
  ASSERT_TRUE(desk.start());
  desk.activate();
  desk.tick();
  SendMessageW(desk.windowAt(0), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(desk.closed());
  EXPECT_FALSE(desk.sessionAt(0)->FrameStarted);
  EXPECT_FALSE(desk.sessionAt(1)->FrameStarted);
  EXPECT_TRUE(desk.sessionAt(0)->CloseLocked);
  desk.setPasswordGate(nullptr);  // the system's: no password on the NT family
  SendMessageW(desk.windowAt(0), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(desk.closed());
  Pump();
}

TEST(ShowDesk, MouseClicksLaunchAtTheCanvasPixelOfAScaledWindow) {
  ShowSettings s = EveryTickSettings();
  s.RandSpeed = 1000000;  // (almost) nothing by itself
  s.display.Scale = 2;
  ShowDeskWin desk(GetModuleHandleW(nullptr), s, "/s", {At(0, 0, 400, 300, true)});
  ASSERT_TRUE(desk.start());
  EXPECT_EQ(desk.planAt(0).canvasWidth, 200);
  desk.activate();
  SendMessageW(desk.windowAt(0), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 100));
  const TBurstSlots& slots = desk.sessionAt(0)->burstSlots();
  int launched = 0;
  for (size_t i = 0; i < slots.X.size(); ++i) {
    if (slots.BurstType[i] == 0) continue;
    ++launched;
    EXPECT_EQ(slots.X[i], 150);
    EXPECT_EQ(slots.Y[i], 50);
  }
  EXPECT_EQ(launched, 1);
  SendMessageW(desk.windowAt(0), WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
  EXPECT_FALSE(desk.sessionAt(0)->MouseHeld);
  SendMessageW(desk.windowAt(0), WM_MBUTTONDOWN, 0, 0);  // the middle button ends it at once
  EXPECT_TRUE(desk.closed());
  Pump();
}

TEST(ShowDesk, MonitorsThatComeOrGoGainOrLoseTheirWindow) {
  const Monitor a = At(0, 0, 320, 240, true), b = At(320, 0, 200, 150, false), c = At(0, 240, 256, 192, false);
  ShowDeskWin desk(GetModuleHandleW(nullptr), EveryTickSettings(), "/s", {a, b});
  ASSERT_TRUE(desk.start());
  desk.activate();
  desk.tick();
  HWND first = desk.windowAt(0), second = desk.windowAt(1);

  desk.relayout({a});  // the second monitor is unplugged
  ASSERT_EQ(desk.windowCount(), 1u);
  EXPECT_EQ(desk.windowAt(0), first) << "the remaining monitor's window was replaced";
  EXPECT_FALSE(IsWindow(second));
  EXPECT_TRUE(desk.sessionAt(0)->FrameStarted) << "the remaining show was restarted";

  desk.relayout({a, c});  // another one comes
  ASSERT_EQ(desk.windowCount(), 2u);
  EXPECT_EQ(desk.windowAt(0), first);
  RECT r{};
  GetWindowRect(desk.windowAt(1), &r);
  EXPECT_EQ(r.top, 240);
  EXPECT_EQ(r.right - r.left, 256);
  EXPECT_TRUE(desk.sessionAt(1)->CloseLocked) << "the new show was not started";
  for (int t = 0; t < 5; ++t) desk.tick();
  EXPECT_GT(CountNonBlack(desk.canvasPixels(1)), 0);

  desk.relayout({});  // no monitor for a moment: the windows stay
  EXPECT_EQ(desk.windowCount(), 2u);
  SendMessageW(desk.windowAt(1), WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(desk.closed());
  Pump();
}

TEST(ShowDesk, AKeyWaitingDuringAHugeTickCutsItShortAndEndsTheShow) {
  // A million rows with Time 0: all go up in the first tick, which takes seconds. Their launches
  // alone (most find every slot taken) outlast the tick's slice several times over, also on a
  // fast machine, so the key is seen among them.
  constexpr int kRows = 1000000;
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  const std::string path = std::string(tmp) + "tarvelle-huge-tick.fwl";
  {
    std::string bytes = std::to_string(kRows - 1) + "\r\n";
    const std::string row = "0," + Sjis("牡丹") + "," + Sjis("赤") + ",10,10\r\n";
    for (int i = 0; i < kRows; ++i) bytes += row;
    bytes += "\r\n";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ShowSettings s = EveryTickSettings();
  s.RandFlag = false;
  s.FileFlag = true;
  s.FileName = path;
  ShowDeskWin desk(GetModuleHandleW(nullptr), s, "/s", {At(0, 0, 320, 240, true)});
  ASSERT_TRUE(desk.start());
  desk.activate();
  PostMessageW(desk.windowAt(0), WM_KEYDOWN, 'A', 0);
  const ULONGLONG t0 = GetTickCount64();
  desk.tick();
  const ULONGLONG ms = GetTickCount64() - t0;
  EXPECT_TRUE(desk.sessionAt(0)->tickCutShort()) << "the tick ran to its end (" << ms << " ms)";
  EXPECT_LT(desk.sessionAt(0)->ListRow, kRows);
  EXPECT_FALSE(desk.closed());  // the key waits for the end of the tick ...
  Pump();
  EXPECT_TRUE(desk.closed());  // ... and is handled then
  DeleteFileA(path.c_str());
}

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND MakeHost(int clientW, int clientH) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TarvellePreviewTestHost";
  RegisterClassW(&wc);
  RECT r{0, 0, clientW, clientH};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowW(L"TarvellePreviewTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                       r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(Preview, FillsTheHostScaledSilentAndEndsWithIt) {
  HWND host = MakeHost(152, 112);
  ASSERT_TRUE(host);
  PreviewWin preview(GetModuleHandleW(nullptr), host, EveryTickSettings(), 1024, 768);
  ASSERT_TRUE(preview.start());
  HWND child = preview.window();
  EXPECT_EQ(GetParent(child), host);
  RECT c{};
  GetClientRect(child, &c);
  EXPECT_EQ(c.right, 152);
  EXPECT_EQ(c.bottom, 112);
  EXPECT_EQ(preview.context().scaleX, 152 * 100 / 1024);
  EXPECT_EQ(preview.context().scaleY, 112 * 100 / 768);
  EXPECT_EQ(preview.context().sound, nullptr);
  // Its caption is empty: a show started beside it does not take it for a running copy.
  EXPECT_EQ(GetWindowTextLengthW(child), 0);
  for (int t = 0; t < 20; ++t) preview.tick();
  EXPECT_GT(CountNonBlack(preview.pixels()), 0);
  // The show plays a screen's pixels, which the routines scale into the little screen.
  EXPECT_EQ(preview.session()->width(), 1024);
  EXPECT_EQ(preview.session()->height(), 768);
  // No input: a key does not end anything (the session has no close hook).
  SendMessageW(child, WM_KEYDOWN, 'A', 0);
  DestroyWindow(host);
  preview.run();  // returns: the child went with its parent
  EXPECT_FALSE(IsWindow(child));
}

TEST(Preview, AHostThatIsNoWindowStartsNothing) {
  PreviewWin preview(GetModuleHandleW(nullptr), reinterpret_cast<HWND>(uintptr_t{0x7FFF0}), EveryTickSettings(), 640,
                     480);
  EXPECT_FALSE(preview.start());
}

struct LayoutCase {
  const char* name;
  const char* exeDir;
  const char* installDir;
  const char* appData;
  bool dataInInstallDir;
  bool installed;
  const char* dataDir;
  const char* settingsDir;
};

class WindowsLayoutRule : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WindowsLayoutRule, DecidesWhereDataAndSettingsLive) {
  const LayoutCase& c = GetParam();
  const WindowsLayout l = ResolveWindowsLayout(
      c.exeDir, "C:\\Windows\\system32", c.installDir, c.appData, [&](const std::string& p) {
        return c.dataInInstallDir && p.rfind(std::string(c.installDir), 0) == 0 && p.find("BigFire.wav") != std::string::npos;
      });
  EXPECT_EQ(l.installed, c.installed);
  EXPECT_EQ(l.dataDir, c.dataDir);
  EXPECT_EQ(l.settingsDir, c.settingsDir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsLayoutRule,
    ::testing::Values(
        LayoutCase{"portableWithoutRegistry", "D:\\Tarvelle", "", "C:\\Users\\u\\AppData\\Roaming", false, false,
                   "D:\\Tarvelle\\", "D:\\Tarvelle\\"},
        LayoutCase{"installedInSystemFolder", "C:\\WINDOWS\\System32\\", "C:\\Program Files\\Tarvelle",
                   "C:\\Users\\u\\AppData\\Roaming", true, true, "C:\\Program Files\\Tarvelle\\",
                   "C:\\Users\\u\\AppData\\Roaming\\Tarvelle\\"},
        LayoutCase{"installedInItsFolder", "c:\\program files\\tarvelle", "C:\\Program Files\\Tarvelle\\",
                   "C:\\Users\\u\\AppData\\Roaming\\", true, true, "C:\\Program Files\\Tarvelle\\",
                   "C:\\Users\\u\\AppData\\Roaming\\Tarvelle\\"},
        LayoutCase{"unzippedCopyBesideAnInstall", "E:\\stick", "C:\\Program Files\\Tarvelle",
                   "C:\\Users\\u\\AppData\\Roaming", true, false, "E:\\stick\\", "E:\\stick\\"},
        LayoutCase{"installFolderWithoutData", "C:\\Windows\\system32", "C:\\Program Files\\Tarvelle",
                   "C:\\Users\\u\\AppData\\Roaming", false, false, "C:\\Windows\\system32\\",
                   "C:\\Windows\\system32\\"},
        LayoutCase{"installedWithoutAppData", "C:\\Windows\\system32", "C:\\Program Files\\Tarvelle", "", true, true,
                   "C:\\Program Files\\Tarvelle\\", ""},
        LayoutCase{"relativeInstallDirIgnored", "C:\\Windows\\system32", "Tarvelle", "C:\\Users\\u", true, false,
                   "C:\\Windows\\system32\\", "C:\\Windows\\system32\\"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::win32
