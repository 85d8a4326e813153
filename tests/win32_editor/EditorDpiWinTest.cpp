// The Win32 editor at the scales users run it at: opened at its default size and moved to a
// monitor of 96, 120, 144 or 192 dpi (WM_DPICHANGED, with the rectangle the system suggests),
// its run bar and tool bar show every button whole inside the window, every text fits its
// control, and what the window held (the list, the fields, the run) stays through the move.
#include "EditorAsk.h"
#include "EditorDriver.h"
#include "EditorPlacement.h"
#include "RowBuffer.h"
#include "RunBarWin.h"
#include "TestDoubles.h"
#include "WinText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tv::win32::test {
namespace {

class NoAsk : public EditorAsk {
 public:
  std::string chooseOpenFile(const std::string&) override { return {}; }
  std::string chooseSaveFile(const std::string&) override { return {}; }
  Answer ask(const std::string&) override { return Answer::No; }
  void showError(const std::string&) override {}
  void showMessage(const std::string&) override {}
};

// A control's rectangle in the editor's client coordinates.
RECT InEditor(HWND editor, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// `inner` lies wholly inside `outer`.
::testing::AssertionResult Inside(const RECT& inner, const RECT& outer) {
  if (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(inner) << " leaves " << Show(outer);
}

int ScrollMax(HWND bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  GetScrollInfo(bar, SB_CTL, &info);
  return info.nMax;
}

int FontPixels(HWND control) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

// The move to a monitor of `dpi`: the system suggests the window's rectangle scaled from 96 dpi,
// at the top left of the screen.
RECT MoveToDpi(HWND editor, int dpi) {
  RECT now;
  GetWindowRect(editor, &now);
  RECT suggested{0, 0, MulDiv(now.right - now.left, dpi, 96), MulDiv(now.bottom - now.top, dpi, 96)};
  SendMessageW(editor, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  return suggested;
}

class EditorDpiTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { dir_ = FreshFolder(); }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(WideFromSjis(dir_))); }

  DriveResult drive(const std::vector<Step>& steps) {
    EditorWindowWin editor(GetModuleHandleW(nullptr), nullptr, {dir_ + "Tarvelle.ini", dir_});
    editor.setAsk(&ask_);
    editor.setRowBuffer(&buffer_);
    editor.setSoundPort(&sound_);
    return RunDriven(editor, steps);
  }

  std::string dir_;
  NoAsk ask_;
  RowBuffer buffer_;
  tv::test::FakeSoundPort sound_;
};

TEST_P(EditorDpiTest, TheWholeToolBarsFitAtTheDefaultSize) {
  const int dpi = GetParam();
  const auto S = [dpi](int design) { return MulDiv(design, dpi, 96); };
  const DriveResult result = drive({[&](HWND editor) {
    RECT outer;
    GetWindowRect(editor, &outer);
    EXPECT_EQ(outer.right - outer.left, kEditDefaultWindowWidth) << "no section Edit: the default size at 96 dpi";
    EXPECT_EQ(outer.bottom - outer.top, kEditDefaultWindowHeight);
    if (dpi != 96) {
      const RECT suggested = MoveToDpi(editor, dpi);
      GetWindowRect(editor, &outer);
      EXPECT_EQ(outer.left, suggested.left) << "the suggested rectangle at " << dpi << " dpi";
      EXPECT_EQ(outer.top, suggested.top);
      EXPECT_EQ(outer.right, suggested.right);
      EXPECT_EQ(outer.bottom, suggested.bottom);
    }
    RECT client;
    GetClientRect(editor, &client);
    const RECT tool = InEditor(editor, EditorControl(editor, "pnlTool"));
    const RECT run = InEditor(editor, EditorControl(editor, "pnlRun"));
    EXPECT_TRUE(Inside(tool, client)) << "the tool bar at " << dpi << " dpi";
    EXPECT_EQ(tool.bottom - tool.top, S(30));
    EXPECT_EQ(run.bottom - run.top, S(30));
    std::vector<std::string> toolButtons;
    for (int code = 0; code <= 9; ++code) {
      toolButtons.push_back("sbnType" + std::to_string(code));
      toolButtons.push_back("sbnColor" + std::to_string(code));
    }
    for (const std::string& name : toolButtons) {
      HWND b = EditorControl(editor, name);
      const RECT r = InEditor(editor, b);
      EXPECT_TRUE(IsWindowVisible(b)) << name;
      EXPECT_TRUE(Inside(r, tool)) << name << " at " << dpi << " dpi";
      EXPECT_EQ(r.right - r.left, S(23)) << name << " at " << dpi << " dpi";
      EXPECT_EQ(r.bottom - r.top, S(22)) << name << " at " << dpi << " dpi";
    }
    const RECT listPane = InEditor(editor, EditorControl(editor, "pnlList"));
    EXPECT_TRUE(Inside(run, client));
    EXPECT_EQ(run.right - run.left, listPane.right - listPane.left) << "the run bar as wide as the list pane";
    for (const char* name : {"sbnBegin", "sbnRec", "sbnPlay", "sbnEnd", "sbnStay", "sbnStop"}) {
      const RECT r = InEditor(editor, EditorControl(editor, name));
      EXPECT_TRUE(Inside(r, run)) << name << " at " << dpi << " dpi";
      EXPECT_EQ(r.right - r.left, S(23)) << name << " at " << dpi << " dpi";
    }
    // The field bar's fields and the size bar's controls within the list pane.
    for (const char* name : {"edtTime", "cmbType", "cmbColor", "edtWidth", "edtHeight", "lblSize", "cmbSize", "chkFire"}) {
      const RECT r = InEditor(editor, EditorControl(editor, name));
      EXPECT_GE(r.left, listPane.left) << name << " at " << dpi << " dpi";
      EXPECT_LE(r.right, listPane.right) << name << " at " << dpi << " dpi";
    }
    EXPECT_EQ(FontPixels(EditorControl(editor, "lblTime")), S(12)) << "the window's font made for the dpi";
  }});
  EXPECT_EQ(result.stepsRun, 1);
  EXPECT_TRUE(result.closed);
}

class EditorTextFitTest : public EditorDpiTest {};

TEST_P(EditorTextFitTest, EveryTextFitsItsControl) {
  const int dpi = GetParam();
  const DriveResult result = drive({[&](HWND editor) {
    if (dpi != 96) MoveToDpi(editor, dpi);
    // The field bar's two lists keep the design's narrow fields over the grid's columns: their
    // names are measured against the list they drop (its scroll bar and a pixel each side off).
    HWND narrow[2] = {EditorControl(editor, "cmbType"), EditorControl(editor, "cmbColor")};
    ExpectTextsWhole(editor, dpi, [&](HWND combo) { return combo == narrow[0] || combo == narrow[1]; });
    for (HWND combo : narrow) {
      const auto dropped = static_cast<int>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
      const int room = dropped - GetSystemMetrics(SM_CXVSCROLL) - MulDiv(2, dpi, 96);
      HDC dc = GetDC(combo);
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
      const auto n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        wchar_t item[32] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        SIZE size{};
        GetTextExtentPoint32W(dc, item, lstrlenW(item), &size);
        EXPECT_LE(size.cx, room) << "item " << i << " at " << dpi << " dpi";
      }
      SelectObject(dc, old);
      ReleaseDC(combo, dc);
    }
  }});
  EXPECT_EQ(result.stepsRun, 1);
}

std::string DpiName(const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); }
INSTANTIATE_TEST_SUITE_P(Dpi, EditorDpiTest, ::testing::Values(96, 120, 144, 192), DpiName);
INSTANTIATE_TEST_SUITE_P(Dpi, EditorTextFitTest, ::testing::Values(96, 144), DpiName);

// The move re-lays the same windows: the row typed, the grid's current cell, the run that plays,
// the time bar and the status word stay, and the run's buttons still answer.
TEST(EditorDpiMove, TheListTheFieldsAndTheRunStay) {
  const std::string dir = FreshFolder();
  NoAsk ask;
  RowBuffer buffer;
  tv::test::FakeSoundPort sound;
  std::wstring statusBefore;
  int scrollMaxBefore = -1;
  HWND gridBefore = nullptr, playBefore = nullptr;
  std::vector<Step> steps = {
      [](HWND editor) {
        HWND time = EditorControl(editor, "edtTime");
        SetFocus(time);
        SendMessageW(time, WM_CHAR, L'7', 1);
      },
      [](HWND editor) { SendMessageW(EditorControl(editor, "cmbType"), CB_SETCURSEL, 3, 0);
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(idCmbType, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(EditorControl(editor, "cmbType"))); },
      [&](HWND editor) {
        SendMessageW(EditorControl(editor, "sbnPlay"), BM_CLICK, 0, 0);
        statusBefore = StatusText(EditorControl(editor, "stbMain"), 0);
        scrollMaxBefore = ScrollMax(EditorControl(editor, "slbTime"));
        gridBefore = EditorControl(editor, "sgdList");
        playBefore = EditorControl(editor, "sbnPlay");
        EXPECT_TRUE(IsRunButtonDown(playBefore)) << "playing before the move";
      },
      [&](HWND editor) {
        MoveToDpi(editor, 144);
        EXPECT_EQ(EditorControl(editor, "sgdList"), gridBefore) << "the same grid";
        EXPECT_EQ(EditorControl(editor, "sbnPlay"), playBefore) << "the same run bar";
        EXPECT_TRUE(IsRunButtonDown(playBefore)) << "still playing";
        EXPECT_FALSE(IsRunButtonDown(EditorControl(editor, "sbnStop")));
        EXPECT_EQ(StatusText(EditorControl(editor, "stbMain"), 0), statusBefore);
        EXPECT_EQ(ScrollMax(EditorControl(editor, "slbTime")), scrollMaxBefore);
        EXPECT_EQ(TextOf(EditorControl(editor, "edtTime")), L"7");
        EXPECT_EQ(SendMessageW(EditorControl(editor, "cmbType"), CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(FontPixels(EditorControl(editor, "edtTime")), 18);
        EXPECT_EQ(FontPixels(EditorControl(editor, "lblNow")), 18) << "the time bar's labels";
        RECT slb;
        GetWindowRect(EditorControl(editor, "slbTime"), &slb);
        EXPECT_EQ(slb.bottom - slb.top, 18) << "the time bar's scroll bar, 12 pixels at design";
        SendMessageW(EditorControl(editor, "sbnStop"), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsRunButtonDown(EditorControl(editor, "sbnStop"))) << "the buttons still answer";
        EXPECT_FALSE(IsRunButtonDown(playBefore));
      },
  };
  DriveResult result;
  {
    EditorWindowWin editor(GetModuleHandleW(nullptr), nullptr, {dir + "Tarvelle.ini", dir});
    editor.setAsk(&ask);
    editor.setRowBuffer(&buffer);
    editor.setSoundPort(&sound);
    result = RunDriven(editor, steps);
  }
  EXPECT_EQ(result.stepsRun, static_cast<int>(steps.size()));
  std::filesystem::remove_all(std::filesystem::path(WideFromSjis(dir)));
}

}  // namespace
}  // namespace tv::win32::test
