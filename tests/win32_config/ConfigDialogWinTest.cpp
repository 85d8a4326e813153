// The Win32 configuration dialog under wine, driven by its messages: the shared table of user
// actions writes the keys the Qt dialog writes, the sizes at 96 dpi, bad settings shown as their
// defaults, the special field's limit, the editor button, the owner, Esc and whole texts.
#include "ConfigControlNames.h"
#include "ConfigDialogWin.h"
#include "DialogActionTable.h"
#include "DialogDriver.h"
#include "Profile.h"
#include "RowName.h"
#include "SjisText.h"
#include "WinText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tv::dialogtable {
using tv::testsupport::PrintTo;
}

namespace tv::win32::test {
namespace {

using dialogtable::Row;

class Win32DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshFolder();
    paths_ = {dir_ + "Tarvelle.ini", dir_};
  }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(WideFromSjis(dir_))); }
  void writeIni(const char* utf8) { WriteFileBytes(paths_.iniPath, Utf8ToSjis(utf8)); }
  std::string written(std::string_view section, std::string_view key) const {
    const std::string text = ReadFileBytes(paths_.iniPath);
    const auto v = FindProfileValue(text, section, key);
    return v ? SjisToUtf8(*v) : "<missing>";
  }
  std::string dir_;
  ConfigDialogPaths paths_;
};

class SharedTableTest : public Win32DialogTest, public ::testing::WithParamInterface<Row> {};

TEST_P(SharedTableTest, ActionsWriteTheTablesKeys) {
  const Row& row = GetParam();
  if (row.startIni) writeIni(row.startIni);
  RunDriven(paths_, [&](HWND dialog) {
    for (const auto& a : row.actions) Apply(dialog, a);
    return true;
  });
  for (const auto& [where, value] : row.expect) {
    const auto [section, key] = dialogtable::SectionAndKey(where);
    EXPECT_EQ(written(section, key), value) << where;
  }
  if (const char* out = std::getenv("TARVELLE_DIALOG_TABLE_OUT")) {
    const std::filesystem::path copy = std::filesystem::path(out) / (std::string(row.name) + ".ini");
    std::filesystem::copy_file(std::filesystem::path(WideFromSjis(paths_.iniPath)), copy,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedTableTest, ::testing::ValuesIn(dialogtable::Rows()));

RECT ClientRectIn(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(Win32DialogTest, SizesAt96DpiFollowTheDesign) {
  RunDriven(paths_, [&](HWND dialog) {
    using DpiFn = UINT(WINAPI*)(HWND);
    auto getDpi = reinterpret_cast<DpiFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi) {
      EXPECT_EQ(getDpi(dialog), 96u) << "fixture: the test runs at 96 dpi";
    }
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 362);
    const RECT close = ClientRectIn(dialog, Control(dialog, "btnScreen"));
    EXPECT_EQ(client.bottom, close.bottom + 2) << "the client area ends 2 pixels below the close button";
    EXPECT_EQ(client.bottom, 338);
    EXPECT_EQ(close.right - close.left, 84);
    const RECT make = ClientRectIn(dialog, Control(dialog, "Button1"));
    EXPECT_EQ(make.left, 8);
    EXPECT_EQ(make.top, 311);
    HWND tabs = Control(dialog, "pclMain");
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
    const char* captions[] = {"全般", "色", "音", "文字"};
    for (int i = 0; i < 4; ++i) {
      RECT tab;
      SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
      EXPECT_EQ(tab.right - tab.left, 88) << i;
      wchar_t text[32] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 32;
      SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(std::wstring(text), WideFromUtf8(captions[i]));
    }
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab shows at start";
    EXPECT_EQ(TextOf(dialog), WideFromUtf8("Velyraスクリーンセーバー２"));
    const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME) << "not resizable";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    return true;
  });
}

// What the controls show for settings that are missing, malformed or out of range.
struct ShownCase {
  const char* name;
  const char* ini;
  const char* control;
  int expected;  // slider position, list index, or 1/0 for a button down or a panel shown
};

class BadSettingsTest : public Win32DialogTest, public ::testing::WithParamInterface<ShownCase> {};

int StateOf(HWND w) {
  wchar_t cls[32] = {};
  GetClassNameW(w, cls, 32);
  const std::wstring_view c(cls);
  if (c == TRACKBAR_CLASSW) return static_cast<int>(SendMessageW(w, TBM_GETPOS, 0, 0));
  if (c == WC_COMBOBOXW) return static_cast<int>(SendMessageW(w, CB_GETCURSEL, 0, 0));
  if ((GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW) return SpeedButtonDown(w) ? 1 : 0;
  if (c == L"Button") return SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  return IsWindowVisible(w) ? 1 : 0;  // a panel
}

TEST_P(BadSettingsTest, ControlsShowTheDefaultOrTheHeldValue) {
  const ShownCase& c = GetParam();
  writeIni(c.ini);
  RunDriven(paths_, [&](HWND dialog) {
    EXPECT_EQ(StateOf(Control(dialog, c.control)), c.expected);
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(Rows, BadSettingsTest, ::testing::Values(
    ShownCase{"speed_not_a_number", "[Status]\r\nRandSpeed=fast\r\n", "trbSpeed", 4},
    ShownCase{"speed_hex", "[Status]\r\nRandSpeed=0x10\r\n", "trbSpeed", 4},
    ShownCase{"speed_huge", "[Status]\r\nRandSpeed=2147483647\r\n", "trbSpeed", 11},
    ShownCase{"speed_empty", "[Status]\r\nRandSpeed=\r\n", "trbSpeed", 4},
    ShownCase{"wait_negative", "[Status]\r\nTextTime=-99\r\n", "trbTime", 0},
    ShownCase{"per_line_zero", "[Status]\r\nTextNumber=0\r\n", "trbText", 1},
    ShownCase{"lines_too_many", "[Status]\r\nTextLine=$FF\r\n", "trbLine", 10},
    ShownCase{"text_colour_outside", "[Status]\r\nTextColor=12\r\n", "cmbTextColor", -1},
    ShownCase{"random_colour_outside_keeps_design", "[Status]\r\nRandColor=12\r\n", "sbnColor0", 1},
    ShownCase{"random_colour_stored", "[Status]\r\nRandColor=5\r\n", "sbnColor5", 1},
    ShownCase{"play_word_reads_default", "[Sound]\r\nPlay3=true\r\n", "sbnType3", 1},
    ShownCase{"play_zero", "[Sound]\r\nPlay3=0\r\n", "sbnType3", 0},
    ShownCase{"mouse_flag_garbage", "[Status]\r\nMouseFlag=yes\r\n", "rdoMouse", 1},
    ShownCase{"file_wins_over_random", "[Status]\r\nRandFlag=1\r\nFileFlag=1\r\n", "pnlFile", 1},
    ShownCase{"random_panel_hidden_then", "[Status]\r\nRandFlag=1\r\nFileFlag=1\r\n", "pnlRandom", 0},
    ShownCase{"no_flag_shows_none_panel", "[Status]\r\nRandFlag=0\r\n", "pnlNone", 1},
    ShownCase{"monitors_outside", "[Display]\r\nMonitors=7\r\n", "cmbMonitors", 0},
    ShownCase{"garbage_file", "\x01\x02\xff\xfe[[[\r\n=\r\n[Status\r\nRandSpeed\r\n", "trbSpeed", 4}));

TEST_F(Win32DialogTest, NegativeEdgesPlaceTheDialogAtZero) {
  writeIni("[Status]\r\nLeft=-50\r\nTop=-9\r\n");
  RunDriven(paths_, [&](HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    return true;
  });
  EXPECT_EQ(written("Status", "Left"), "0");
  EXPECT_EQ(written("Status", "Top"), "0");
}

TEST_F(Win32DialogTest, WithoutAPlaceTheDialogIsCentred) {
  RunDriven(paths_, [&](HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.left, (screenW - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (screenH - (r.bottom - r.top)) / 2);
    return true;
  });
}

TEST_F(Win32DialogTest, FileLaunchStartsWithThePathFocusedAndAllOfItSelected) {
  writeIni("[Status]\r\nFileFlag=1\r\nFileName=C:\\lists\\summer.fwl\r\n");
  RunDriven(paths_, [&](HWND dialog) {
    HWND path = Control(dialog, "edtPath");
    EXPECT_EQ(GetFocus(), path);
    DWORD from = 0, to = 0;
    SendMessageW(path, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, static_cast<DWORD>(TextOf(path).size()));
    EXPECT_GT(to, 0u);
    return true;
  });
}

TEST_F(Win32DialogTest, SpecialFieldTakesOneDoubleByteCharacter) {
  RunDriven(paths_, [&](HWND dialog) {
    HWND special = Control(dialog, "edtSpecial");
    SetWindowTextW(special, WideFromUtf8("★☆").c_str());
    EXPECT_EQ(TextOf(special), WideFromUtf8("☆")) << "two characters do not fit: the field keeps what it had";
    SetWindowTextW(special, WideFromUtf8("★").c_str());
    EXPECT_EQ(TextOf(special), WideFromUtf8("★"));
    SetWindowTextW(special, L"ab");
    EXPECT_EQ(TextOf(special), L"ab") << "two single-byte characters fit";
    return true;
  });
  EXPECT_EQ(written("Status", "Special"), "ab");
}

// A stored text is shown and written back as it was read, even where it is longer than a new
// entry may be: the special field's typing limit is no rule on what was read. (A value read is its
// first kProfileValueMax bytes, on both faces.)
struct StoredTextCase {
  const char* name;
  const char* section;
  const char* key;
  const char* control;
  std::string value;  // UTF-8
};

class StoredTextTest : public Win32DialogTest, public ::testing::WithParamInterface<StoredTextCase> {};

void PrintTo(const StoredTextCase& c, std::ostream* os) { *os << c.name; }

TEST_P(StoredTextTest, ShownAndWrittenBackAsRead) {
  const StoredTextCase& c = GetParam();
  const std::string sjis = Utf8ToSjis(c.value);
  WriteFileBytes(paths_.iniPath, std::string("[") + c.section + "]\r\n" + c.key + "=" + sjis + "\r\n");
  const std::string read = sjis.substr(0, kProfileValueMax);
  RunDriven(paths_, [&](HWND dialog) {
    const std::wstring shown = TextOf(Control(dialog, c.control));
    EXPECT_EQ(shown.size(), WideFromSjis(read).size());
    EXPECT_TRUE(shown == WideFromSjis(read)) << "the field does not show the text read";
    return true;
  });
  const std::string text = ReadFileBytes(paths_.iniPath);
  const auto stored = FindProfileValue(text, c.section, c.key);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->size(), read.size());
  EXPECT_TRUE(*stored == read) << "the text read was not written back as it was";
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredTextTest, ::testing::Values(
    StoredTextCase{"special_three_letters", "Status", "Special", "edtSpecial", "ABC"},
    StoredTextCase{"special_two_double_byte", "Status", "Special", "edtSpecial", "★☆"},
    StoredTextCase{"special_word", "Status", "Special", "edtSpecial", "花火大会の夜"},
    StoredTextCase{"special_one_double_byte", "Status", "Special", "edtSpecial", "★"},
    StoredTextCase{"special_longer_than_read", "Status", "Special", "edtSpecial", std::string(3000, 'S')},
    StoredTextCase{"sound_path_200000", "Sound", "pyrolan1", "edtSound1", std::string(200000, 'p')},
    StoredTextCase{"sound_path_japanese_cut_in_a_character", "Sound", "pyrolan2", "edtSound2",
                   "C:\\" + [] { std::string s; for (int i = 0; i < 1500; ++i) s += "音"; return s; }()},
    StoredTextCase{"text_40000", "Status", "TextName", "edtText", std::string(40000, 't')}),
    [](const auto& info) { return std::string(info.param.name); });

// On a stored text longer than two bytes a change that still does not fit is undone back to it;
// one that fits is kept.
TEST_F(Win32DialogTest, SpecialFieldUndoesAChangeToALongerStoredText) {
  writeIni("[Status]\r\nSpecial=ABC\r\n");
  RunDriven(paths_, [&](HWND dialog) {
    HWND special = Control(dialog, "edtSpecial");
    SetWindowTextW(special, L"ABCD");
    EXPECT_EQ(TextOf(special), L"ABC");
    SetWindowTextW(special, WideFromUtf8("★").c_str());
    EXPECT_EQ(TextOf(special), WideFromUtf8("★"));
    SetWindowTextW(special, L"ABC");
    EXPECT_EQ(TextOf(special), WideFromUtf8("★")) << "once replaced, the longer text is a new entry like any other";
    return true;
  });
  EXPECT_EQ(written("Status", "Special"), "★");
}

int gEditorRuns = 0;
std::string gIniSeenByEditor;
std::string gIniPath;

void EditorHook(HWND dialog) {
  ++gEditorRuns;
  gIniSeenByEditor = ReadFileBytes(gIniPath);
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(Win32DialogTest, EditorButtonWritesTheSettingsBeforeTheHook) {
  gEditorRuns = 0;
  gIniPath = paths_.iniPath;
  RunDriven(
      paths_,
      [&](HWND dialog) {
        Apply(dialog, {dialogtable::Act::Slide, "trbSpeed", 2});
        SendMessageW(Control(dialog, "Button1"), BM_CLICK, 0, 0);
        EXPECT_EQ(gEditorRuns, 1);
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open under the editor";
        return true;
      },
      nullptr, EditorHook);
  const auto speed = FindProfileValue(gIniSeenByEditor, "Status", "RandSpeed");
  ASSERT_TRUE(speed.has_value()) << "the file was written before the editor opened";
  EXPECT_EQ(*speed, "5");
}

TEST_F(Win32DialogTest, OwnedByTheGivenWindowWhichIsDisabledMeanwhile) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  RunDriven(
      paths_,
      [&](HWND dialog) {
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        return true;
      },
      owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(Win32DialogTest, EscapeClosesAndWrites) {
  RunDriven(paths_, [&](HWND dialog) {
    HWND path = Control(dialog, "edtSpecial");
    SetFocus(path);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);  // through the dialog's own message loop
    return false;
  });
  EXPECT_EQ(written("Status", "RandSpeed"), "13");
}

TEST_F(Win32DialogTest, FailedWriteReportsAndTheDialogStillCloses) {
  // The settings "file" is a folder: every write fails. The error box is answered by a timer.
  std::filesystem::create_directories(std::filesystem::path(WideFromSjis(paths_.iniPath)));
  static bool sawBox = false;
  sawBox = false;
  RunDriven(paths_, [&](HWND) {
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND box = FindWindowW(L"#32770", WideFromUtf8("Velyraスクリーンセーバー２").c_str());
      if (!box) return;
      sawBox = true;
      KillTimer(nullptr, id);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    return true;
  });
  EXPECT_TRUE(sawBox) << "the failure was reported";
}

TEST_F(Win32DialogTest, AnotherDpiRebuildsTheControlsLargerKeepingWhatTheyHeld) {
  RunDriven(paths_, [&](HWND dialog) {
    Apply(dialog, {dialogtable::Act::Slide, "trbSpeed", 9});
    Apply(dialog, {dialogtable::Act::Click, "sbnColor3"});
    Apply(dialog, {dialogtable::Act::Type, "edtText", 0, "大玉"});
    Apply(dialog, {dialogtable::Act::Click, "sbnType2"});
    RECT suggested{40, 30, 40 + 600, 30 + 600};
    SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT client, outer;
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &outer);
    EXPECT_EQ(client.right, 543) << "362 pixels at 144 dpi";
    const RECT close = ClientRectIn(dialog, Control(dialog, "btnScreen"));
    EXPECT_EQ(close.right - close.left, 126);
    EXPECT_EQ(client.bottom, close.bottom + 3) << "2 pixels at design below the close button";
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    EXPECT_EQ(SendMessageW(Control(dialog, "trbSpeed"), TBM_GETPOS, 0, 0), 9);
    EXPECT_TRUE(SpeedButtonDown(Control(dialog, "sbnColor3")));
    EXPECT_FALSE(SpeedButtonDown(Control(dialog, "sbnColor0")));
    EXPECT_FALSE(SpeedButtonDown(Control(dialog, "sbnType2")));
    EXPECT_EQ(TextOf(Control(dialog, "edtText")), WideFromUtf8("大玉"));
    EXPECT_EQ(SendMessageW(Control(dialog, "pclMain"), TCM_GETCURSEL, 0, 0), 2) << "the tab last shown stays";
    return true;
  });
  EXPECT_EQ(written("Status", "RandSpeed"), "33");
  EXPECT_EQ(written("Status", "RandColor"), "3");
  EXPECT_EQ(written("Status", "TextName"), "大玉");
  EXPECT_EQ(written("Sound", "Play2"), "0");
}

// The common file dialog answered by a timer: the chosen file's path lands in its field, and the
// dialog offered the filter of what is chosen first.
std::wstring gChosen;
std::wstring gFilterShown;

void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM p) -> BOOL {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring_view(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, id);
  constexpr int kFileTypes = 0x470, kFileName = 0x47c;  // cmb1 and cmb13 of the common dialog
  wchar_t first[128] = {};
  SendDlgItemMessageW(box, kFileTypes, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  gFilterShown = first;
  SetDlgItemTextW(box, kFileName, gChosen.c_str());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(Win32DialogTest, BrowseButtonsChooseFilesIntoTheirFieldsWithTheirFilters) {
  const std::string wave = dir_ + Utf8ToSjis("花火.wav");
  WriteFileBytes(wave, "RIFF");
  gChosen = WideFromSjis(wave);
  gFilterShown.clear();
  const std::string list = dir_ + Utf8ToSjis("夏.fwl");
  WriteFileBytes(list, "0\r\n\r\n");
  std::wstring soundFilter, listFilter;
  RunDriven(paths_, [&](HWND dialog) {
    SetTimer(nullptr, 0, 50, AnswerFileDialog);
    Apply(dialog, {dialogtable::Act::Click, "btnSound5"});  // returns when the file dialog has closed
    soundFilter = gFilterShown;
    gChosen = WideFromSjis(list);
    Apply(dialog, {dialogtable::Act::Click, "rdoFile"});
    SetTimer(nullptr, 0, 50, AnswerFileDialog);
    Apply(dialog, {dialogtable::Act::Click, "btnOpen"});
    listFilter = gFilterShown;
    return true;
  });
  EXPECT_EQ(soundFilter, WideFromUtf8("音声ファイル(*.wav)"));
  EXPECT_EQ(listFilter, WideFromUtf8("花火リスト(*.fwl)")) << "the list filter again after a sound was chosen";
  EXPECT_EQ(written("Status", "FileName"), SjisToUtf8(list));
  EXPECT_EQ(written("Sound", "pyrolan5"), SjisToUtf8(wave));
  EXPECT_EQ(written("Sound", "pyrolan4"), SjisToUtf8(dir_) + "Tarvelle.wav") << "the other rows keep theirs";
}

// Every label and button shows its whole text and lies inside its parent, on all four tabs; every
// item of a list fits its field and every tab's caption its tab (ExpectTextsWhole). The font list
// holds the system's font names, scrolled as they are.
TEST_F(Win32DialogTest, NothingIsClipped) {
  for (int dpi : {96, 144}) {
    RunDriven(paths_, [&](HWND dialog) {
      if (dpi != 96) {
        RECT suggested{0, 0, 800, 700};
        SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
      }
      ExpectTextsWhole(dialog, dpi, [](HWND combo) { return GetDlgCtrlID(combo) == ConfigControlId("cmbFont"); });
      return true;
    });
  }
}

// The three launch radios stand side by side inside their group box's border, at each dpi, the
// last caption clear of the border line (2 pixels at 96 dpi) by as much again; each whole (its
// round box, gap and text: ExpectTextsWhole measures that).
TEST_F(Win32DialogTest, LaunchRadiosLieInsideTheirGroup) {
  for (int dpi : {96, 120, 144}) {
    RunDriven(paths_, [&](HWND dialog) {
      if (dpi != 96) {
        RECT suggested{0, 0, 800, 700};
        SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
      }
      RECT group;
      GetWindowRect(Control(dialog, "grpRadio"), &group);
      const int border = MulDiv(2, dpi, 96);
      LONG previousRight = group.left + border;
      for (const char* name : {"rdoRandom", "rdoFile", "rdoNone"}) {
        RECT r;
        GetWindowRect(Control(dialog, name), &r);
        const std::string what = std::string(name) + " at " + std::to_string(dpi) + " dpi";
        EXPECT_GE(r.left, previousRight) << what << ": runs into the one before it or the group's left border";
        EXPECT_LE(r.right, group.right - 2 * border) << what << ": runs up to or past the group's right border";
        EXPECT_GT(r.top, group.top) << what;
        previousRight = r.right;
      }
      return true;
    });
  }
}

// Ctrl+Tab and Ctrl+PageDown go to the next tab, Ctrl+Shift+Tab and Ctrl+PageUp back, round the
// row; without Ctrl the keys do what they did. Each key goes through the dialog's own loop, sent
// to the control that has the focus; a timer checks the tab shown after each.
struct TabKey {
  WPARAM key;
  bool control, shift;
  int pageAfter;
};
const TabKey kTabKeys[] = {
    {VK_TAB, true, false, 1},  {VK_TAB, true, false, 2},   {VK_NEXT, true, false, 3}, {VK_NEXT, true, false, 0},
    {VK_TAB, true, true, 3},   {VK_PRIOR, true, false, 2}, {VK_PRIOR, true, false, 1}, {VK_TAB, false, false, 1},
    {VK_NEXT, false, false, 1}, {VK_TAB, true, true, 0},
};
std::size_t gTabKey = 0;
HWND gTabDialog = nullptr;
std::vector<std::string> gTabFaults;

int ShownPage(HWND dialog) {
  constexpr const char* kPages[] = {"tbsMain", "tbsFire", "tbsSound", "tbsString"};
  int shown = -1;
  for (int i = 0; i < 4; ++i)
    if (IsWindowVisible(tv::win32::FindConfigControl(dialog, kPages[i]))) shown = shown == -1 ? i : -2;
  return shown;
}

void SetModifiers(bool control, bool shift) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = control ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}

void CALLBACK NextTabKey(HWND, UINT, UINT_PTR id, DWORD) {
  if (gTabKey > 0) {
    const TabKey& done = kTabKeys[gTabKey - 1];
    const int tab = static_cast<int>(SendMessageW(tv::win32::FindConfigControl(gTabDialog, "pclMain"), TCM_GETCURSEL, 0, 0));
    const int page = ShownPage(gTabDialog);
    if (tab != done.pageAfter || page != done.pageAfter)
      gTabFaults.push_back("key " + std::to_string(gTabKey) + ": tab " + std::to_string(tab) + ", page " +
                           std::to_string(page) + ", want " + std::to_string(done.pageAfter));
  }
  if (gTabKey == std::size(kTabKeys)) {
    KillTimer(nullptr, id);
    SetModifiers(false, false);
    PostMessageW(gTabDialog, WM_CLOSE, 0, 0);
    return;
  }
  const TabKey& k = kTabKeys[gTabKey++];
  SetModifiers(k.control, k.shift);
  HWND to = GetFocus();
  PostMessageW(to ? to : gTabDialog, WM_KEYDOWN, k.key, 0);
}

TEST_F(Win32DialogTest, ControlTabAndControlPageKeysSwitchTheTabs) {
  gTabKey = 0;
  gTabFaults.clear();
  RunDriven(paths_, [&](HWND dialog) {
    gTabDialog = dialog;
    SetFocus(Control(dialog, "rdoRandom"));
    SetTimer(nullptr, 0, 60, NextTabKey);
    return false;
  });
  EXPECT_EQ(gTabKey, std::size(kTabKeys)) << "every key was sent";
  for (const std::string& fault : gTabFaults) ADD_FAILURE() << fault;
}


// Windows plays no list music: the switch is greyed, shows MusicFlag as read and the file keeps it.
TEST_F(Win32DialogTest, MusicSwitchIsGreyedAndMusicFlagIsKept) {
  struct Case {
    const char* ini;
    bool shown;
    const char* written;
  };
  for (const Case& c : {Case{"[Sound]\r\nMusicFlag=0\r\n", false, "0"}, Case{"[Sound]\r\nMusicFlag=1\r\n", true, "1"},
                        Case{"", true, "1"}}) {
    writeIni(c.ini);
    RunDriven(paths_, [&](HWND dialog) {
      HWND music = Control(dialog, "chkMusic");
      EXPECT_FALSE(IsWindowEnabled(music));
      EXPECT_EQ(SendMessageW(music, BM_GETCHECK, 0, 0) == BST_CHECKED, c.shown) << c.ini;
      return true;
    });
    EXPECT_EQ(written("Sound", "MusicFlag"), c.written) << c.ini;
  }
}

}  // namespace
}  // namespace tv::win32::test
