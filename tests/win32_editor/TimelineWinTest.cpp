// The Win32 editor's timeline under wine, driven by its window messages as the mouse sends them:
// three rows of one type in three colours show three markers where they break; dragging the
// middle one right and saving changes only its Time and the next row's. With TARVELLE_SHOT_DIR
// set, the editor window is written there as timeline-before.bmp and timeline-after.bmp.
#include "EditorDriver.h"
#include "FakeSessionView.h"
#include "ListFile.h"
#include "SjisText.h"
#include "TestDoubles.h"
#include "Timeline.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv::win32::test {
namespace {

// `time` is in ticks counted from the row before, so 20, 40, 40 puts the rows 20, 60 and 100 ticks
// along. `color` indexes ColorNames() from 0.
ListCells Row(const char* time, int color) {
  return {time, TypeNames()[3], ColorNames()[static_cast<size_t>(color)], "320", "240"};
}

// The window's picture as a 24-bit BMP file.
void SaveWindow(HWND hwnd, const std::string& path) {
  // The pixels are copied from the screen, not from the window, so anything lying over this
  // rectangle ends up in the picture too.
  RECT r;
  GetWindowRect(hwnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A positive height makes the rows run bottom-up, the order a BMP file stores, so the bits can
  // be written without flipping.
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // GDI may batch the BitBlt; it has to be finished before `bits` is read directly.
  GdiFlush();
  // Rows are padded to a multiple of 4 bytes: a width of 901 needs 2703 bytes and takes 2704.
  const int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
  std::ofstream out(std::filesystem::path(WideFromSjis(path)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
  out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
  out.write(static_cast<const char*>(bits), stride * h);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// Repaints synchronously, children included, because SaveWindow reads the screen straight after.
// Without the variable only the repaint happens.
void Shot(HWND editor, const char* name) {
  RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (const char* dir = std::getenv("TARVELLE_SHOT_DIR")) SaveWindow(editor, std::string(dir) + "\\" + name);
}

// The steps share these locals by reference: the third fills `before` and pxPerTick from the
// opened list, and the fourth drags by them, so their order matters. The file is read back only
// after the editor is gone.
TEST(Win32Timeline, DraggingTheMiddleMarkerRightChangesOnlyItsTimeAndTheNextOne) {
  const std::string dir = FreshFolder();
  const std::string listPath = dir + "three.fwl";
  ProgramList list;
  list.rows = {Row("20", 1), Row("40", 2), Row("40", 3)};  // red, green, blue breaking at 1, 3 and 5 s
  // WriteListFile and ReadListFile return something false on success.
  ASSERT_FALSE(WriteListFile(listPath, list));

  tv::test::ScriptedAsk ask;
  ask.openFiles = {listPath};
  tv::test::FakeSoundPort sound;
  std::vector<TimelineCueLayout> before, after;
  double pxPerTick = 0;
  // The size is fixed first, since the marker positions measured later depend on the timeline's
  // client width.
  std::vector<Step> steps = {
      [](HWND editor) { SetWindowPos(editor, nullptr, 0, 0, 900, 640, SWP_NOZORDER); },
      [](HWND editor) { EditorWindowWin::FromHwnd(editor)->session().mnuOpenClick(); },
      [&](HWND editor) {
        HWND timeline = EditorControl(editor, "pnlTimeline");
        ASSERT_NE(timeline, nullptr);
        wchar_t name[64] = {};
        GetWindowTextW(timeline, name, 64);
        EXPECT_EQ(std::wstring(name), WideFromUtf8("タイムライン"));
        EXPECT_TRUE(IsWindowVisible(timeline));
        // Where the markers must be: the timeline's rules over its client size and the list.
        RECT client;
        GetClientRect(timeline, &client);
        // A second Timeline, given the same size and list as the control, works out the positions
        // on its own; the pixels read below then show whether the control painted there.
        Timeline expected;
        expected.setSize(client.right, client.bottom);
        const EditorSession& session = EditorWindowWin::FromHwnd(editor)->session();
        expected.setList(session.list());
        expected.layout(std::nullopt, before);
        // Milliseconds per tick over milliseconds per pixel: with 50 ms ticks and 25 ms pixels, a
        // tick is 2 pixels wide.
        pxPerTick = kTickMs / expected.msPerPx();
        ASSERT_EQ(before.size(), 3u);
        const double x0 = expected.xOfMs(0);
        // Distances from time zero are compared as ratios, 3 s to 1 s and then 5 s to 1 s, so the
        // check holds at any scale. The tolerance absorbs rounding to whole pixels.
        EXPECT_NEAR((before[1].breakX - x0) / (before[0].breakX - x0), 3.0, 0.05);
        EXPECT_NEAR((before[2].breakX - x0) / (before[0].breakX - x0), 5.0, 0.05);
        RedrawWindow(timeline, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(timeline);
        const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        for (size_t r = 0; r < 3; ++r)
          EXPECT_EQ(GetPixel(dc, before[r].breakX, before[r].y), colours[r]) << "marker of row " << r + 1;
        ReleaseDC(timeline, dc);
        Shot(editor, "timeline-before.bmp");
      },
      [&](HWND editor) {
        HWND timeline = EditorControl(editor, "pnlTimeline");
        const int x = before[1].breakX, y = before[1].y;
        // Ten ticks to the right, rounded to a whole pixel.
        const int to = x + static_cast<int>(std::lround(10 * pxPerTick));
        SendMessageW(timeline, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        // Four even moves, the last landing exactly on `to`: a 20 pixel drag visits 5, 10, 15 and
        // 20.
        for (int i = 1; i <= 4; ++i) SendMessageW(timeline, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + (to - x) * i / 4, y));
        SendMessageW(timeline, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
        EditorSession& session = EditorWindowWin::FromHwnd(editor)->session();
        EXPECT_TRUE(session.Modified);
        // Rows count from 0, so this is the middle one: pressing its marker also made it current.
        EXPECT_EQ(session.currentRow(), 1);
        RedrawWindow(timeline, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Shot(editor, "timeline-after.bmp");
        session.mnuSaveClick();
        EXPECT_FALSE(session.Modified);
      },
  };
  DriveResult result;
  {
    // The inner block destroys the editor before the files are read back and the folder is
    // removed.
    EditorWindowWin editor(GetModuleHandleW(nullptr), nullptr, {dir + "Tarvelle.ini", dir});
    editor.setAsk(&ask);
    editor.setSoundPort(&sound);
    result = RunDriven(editor, steps);
  }
  EXPECT_EQ(result.stepsRun, static_cast<int>(steps.size()));
  ProgramList saved;
  ASSERT_FALSE(ReadListFile(listPath, saved));
  ASSERT_EQ(saved.rowCount(), 3);
  EXPECT_EQ(saved.rows[0][kColTime], "20");
  // The 10 ticks added here are taken from the next row: 20 + 50 + 30 is 100, as 20 + 40 + 40 was.
  EXPECT_EQ(saved.rows[1][kColTime], "50");
  EXPECT_EQ(saved.rows[2][kColTime], "30");
  EXPECT_EQ(RowTimings(saved)[2].tick, 101) << "the last row keeps its moment";
  EXPECT_TRUE(ReadTimelineSettings(dir + "Tarvelle.ini").Shown);
  std::filesystem::remove_all(std::filesystem::path(WideFromSjis(dir)));
}

}  // namespace
}  // namespace tv::win32::test
