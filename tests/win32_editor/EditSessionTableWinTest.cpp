// The shared table of edit sessions (EditSessionTable.h) on the Win32 editor under wine, driven by
// the window messages of its controls and menu commands: each session leaves the list files and
// the section Edit the table names, having shown the dialogs it names. With
// TARVELLE_EDIT_TABLE_OUT set (CTest sets it to build-windows/edit-sessions), each session's
// settings file and list files are also copied there as SESSION.ini and SESSION.NAME, for the
// comparison with the Qt editor's (windows-check.sh).
#include "EditSessionTable.h"

#include "EditorDriver.h"
#include "EditorPreviewWin.h"
#include "RowBuffer.h"
#include "RowName.h"
#include "TestDoubles.h"
#include "WinText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <map>

namespace tv::edittable {
using tv::testsupport::PrintTo;
}

namespace tv::win32::test {
namespace {

using edittable::Act;
using edittable::Row;

// The chosen screen size preset's width and height, as cmbSize shows it ("1024 x 768"; item 0 is
// the current screen).
SIZE ChosenPreset(HWND editor) {
  HWND size = EditorControl(editor, "cmbSize");
  const auto item = SendMessageW(size, CB_GETCURSEL, 0, 0);
  if (item <= 0) return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  wchar_t text[64] = {};
  SendMessageW(size, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  SIZE preset{};
  swscanf(text, L"%ld x %ld", &preset.cx, &preset.cy);
  return preset;
}

void ClickPreview(HWND editor, int x, int y) {
  HWND preview = EditorControl(editor, "pbxScreen");
  ASSERT_NE(preview, nullptr);
  RECT r;
  GetClientRect(preview, &r);
  const SIZE preset = ChosenPreset(editor);
  ASSERT_GT(preset.cx, 0);
  const int sx = static_cast<int>(r.right * 100 / preset.cx), sy = static_cast<int>(r.bottom * 100 / preset.cy);
  ASSERT_GT(sx, 0);
  ASSERT_GT(sy, 0);
  const int px = x / 100 * sx, py = y / 100 * sy;
  ASSERT_TRUE(px < r.right && py < r.bottom) << "the preview is too small for " << x << "," << y;
  // The pointer readout tells where the editor takes the pointer to be in list pixels.
  SendMessageW(preview, WM_MOUSEMOVE, 0, MAKELPARAM(px, py));
  ASSERT_EQ(StatusText(EditorControl(editor, "stbMain"), 1), std::to_wstring(x) + L" x " + std::to_wstring(y))
      << "the preview's scale is not " << sx << " x " << sy << " percent";
  SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
  SendMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(px, py));
}

void Apply(HWND editor, const edittable::Action& a) {
  switch (a.act) {
    case Act::Type: {
      HWND field = EditorControl(editor, a.control);
      ASSERT_NE(field, nullptr);
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      for (const wchar_t c : WideFromUtf8(a.text)) SendMessageW(field, WM_CHAR, c, 1);
      break;
    }
    case Act::Choose: {
      HWND box = EditorControl(editor, a.control);
      ASSERT_NE(box, nullptr);
      ASSERT_LT(a.value, SendMessageW(box, CB_GETCOUNT, 0, 0)) << a.control;
      SetFocus(box);
      SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(a.value), 0);
      SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
      break;
    }
    case Act::Click: {
      HWND button = EditorControl(editor, a.control);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(IsWindowVisible(button) && IsWindowEnabled(button)) << a.control << " cannot be clicked";
      SendMessageW(button, BM_CLICK, 0, 0);
      break;
    }
    case Act::Key: {
      HWND to = EditorControl(editor, a.control);
      ASSERT_NE(to, nullptr);
      SetFocus(to);
      UINT vk = VK_DOWN;
      switch (static_cast<edittable::Key>(a.value)) {
        case edittable::Key::Up: vk = VK_UP; break;
        case edittable::Key::Down: vk = VK_DOWN; break;
        case edittable::Key::Z: vk = 'Z'; break;
        case edittable::Key::Y: vk = 'Y'; break;
      }
      PostKey(to, vk, (a.mods & edittable::kShift) != 0, (a.mods & edittable::kCtrl) != 0);
      break;
    }
    case Act::Command: {
      const int id = EditorControlId(a.control);
      ASSERT_NE(id, 0) << "the Win32 editor has no command " << a.control;
      SendMessageW(editor, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      break;
    }
    case Act::Tick: {
      HWND preview = EditorControl(editor, "pbxScreen");
      ASSERT_NE(preview, nullptr);
      for (int i = 0; i < a.value; ++i) SendMessageW(preview, WM_TIMER, kEditorFrameTimer, 0);
      break;
    }
    case Act::Preview:
      ClickPreview(editor, a.value, a.value2);
      break;
  }
}

class Win32EditSessions : public ::testing::TestWithParam<Row> {};

TEST_P(Win32EditSessions, SessionWritesTheTablesFiles) {
  const Row& row = GetParam();
  const std::string dir = FreshFolder();
  const std::string iniPath = dir + "Tarvelle.ini";
  if (row.startIni) WriteFileBytes(iniPath, Utf8ToSjis(edittable::WithCrLf(row.startIni)));
  for (const auto& [name, content] : row.startFiles)
    WriteFileBytes(dir + Utf8ToSjis(name), Utf8ToSjis(edittable::WithCrLf(content)));

  edittable::AnswerQueue queue(row.answers);
  edittable::TableAsk ask(dir, queue);
  RowBuffer buffer;
  tv::test::FakeSoundPort sound;
  std::vector<Step> steps;
  for (const auto& a : row.actions) steps.push_back([&a](HWND editor) { Apply(editor, a); });
  DriveResult result;
  {
    EditorWindowWin editor(GetModuleHandleW(nullptr), nullptr, {iniPath, dir});
    editor.setAsk(&ask);
    editor.setRowBuffer(&buffer);
    editor.setSoundPort(&sound);
    result = RunDriven(editor, steps);
  }
  EXPECT_EQ(result.stepsRun, static_cast<int>(row.actions.size())) << "the window closed before the session's end";
  EXPECT_TRUE(result.closed) << "the window refused to close";

  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(WideFromSjis(dir)))) {
    const std::string name = SjisFromWide(entry.path().filename().wstring());
    if (name != "Tarvelle.ini") files[name] = ReadFileBytes(dir + name);
  }
  const std::string ini = ReadFileBytes(iniPath);
  for (const std::string& problem : edittable::SessionProblems(row, queue, files, ini)) ADD_FAILURE() << problem;

  if (const char* out = std::getenv("TARVELLE_EDIT_TABLE_OUT")) {
    std::filesystem::create_directories(std::filesystem::path(WideFromSjis(out)));
    const std::string outDir = std::string(out) + "\\";
    WriteFileBytes(outDir + row.name + ".ini", ini);
    for (const auto& [name, content] : files) WriteFileBytes(outDir + row.name + "." + name, content);
  }
  std::filesystem::remove_all(std::filesystem::path(WideFromSjis(dir)));
}

INSTANTIATE_TEST_SUITE_P(Sessions, Win32EditSessions, ::testing::ValuesIn(edittable::Rows()));

}  // namespace
}  // namespace tv::win32::test
