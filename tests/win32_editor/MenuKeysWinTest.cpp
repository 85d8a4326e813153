// The keyboard alone reaches every command of the editor's menu table in the Win32 editor under
// wine, by real keyboard input (SendInput) into the window's own loop: Alt and the menu's
// mnemonic open the menu, the item's mnemonic (or the arrow keys and Return, for an item without
// one) runs it, and an item's shortcut key runs it through the accelerator table whichever
// control has the focus. The command is seen as the WM_COMMAND the window receives.
#include "EditorMenuTable.h"
#include "MenuKeys.h"

#include "EditorAsk.h"
#include "EditorDriver.h"
#include "RowBuffer.h"
#include "RowName.h"
#include "TestDoubles.h"
#include "WinText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace tv::menukeys {
using tv::testsupport::PrintTo;
}

namespace tv::win32::test {
namespace {

using menukeys::ItemCase;
using menukeys::Mnemonic;

// Every dialog cancelled, every question answered Cancel until the test's end, then No.
class CancelAsk : public EditorAsk {
 public:
  std::string chooseOpenFile(const std::string&) override { return {}; }
  std::string chooseSaveFile(const std::string&) override { return {}; }
  Answer ask(const std::string&) override { return closing ? Answer::No : Answer::Cancel; }
  void showError(const std::string&) override {}
  void showMessage(const std::string&) override {}
  bool closing = false;
};

struct Command {
  int id;
  int source;  // 0 menu, 1 accelerator
};
std::vector<Command>* gCommands = nullptr;

LRESULT CALLBACK LogCommands(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_COMMAND && lp == 0 && gCommands) gCommands->push_back({LOWORD(wp), HIWORD(wp)});
  return DefSubclassProc(hwnd, msg, wp, lp);
}

BOOL CALLBACK CloseOthers(HWND w, LPARAM editor) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  const std::wstring_view name(cls);
  // Message boxes, the help viewer, ...; not the menus' own windows nor tool tips.
  if (reinterpret_cast<HWND>(editor) != w && IsWindowVisible(w) && name != L"#32768" && name != TOOLTIPS_CLASSW)
    PostMessageW(w, WM_CLOSE, 0, 0);
  return TRUE;
}
// Boxes and viewers a command opened are closed, as the user would.
void CloseWhatOpened(HWND editor) { EnumThreadWindows(GetCurrentThreadId(), CloseOthers, reinterpret_cast<LPARAM>(editor)); }

bool InMenu() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

WORD Vk(char mnemonic) { return static_cast<WORD>(mnemonic); }  // 'A'..'Z', '0'..'9' are their own keys

WORD Vk(const MenuShortcut& s) {
  switch (s.key) {
    case MenuShortcut::Key::Letter: return static_cast<WORD>(s.letter);
    case MenuShortcut::Key::Delete: return VK_DELETE;
    case MenuShortcut::Key::Function: return static_cast<WORD>(VK_F1 + s.function - 1);
    case MenuShortcut::Key::None: break;
  }
  return 0;
}

class Win32MenuKeys : public ::testing::TestWithParam<ItemCase> {
 protected:
  void SetUp() override {
    dir_ = FreshFolder();
    gCommands = &commands_;
  }
  void TearDown() override {
    gCommands = nullptr;
    std::filesystem::remove_all(std::filesystem::path(WideFromSjis(dir_)));
  }

  // The window with a changed list (Exit asks, and Cancel keeps it) and the focus in edtTime;
  // then the test's steps; then the window is closed, discarding the change.
  void drive(std::vector<Step> steps) {
    const MenuEnabled enabled = GetParam().item->enabled;
    steps.insert(steps.begin(), [enabled](HWND editor) {
      HWND time = EditorControl(editor, "edtTime");
      SetFocus(time);
      SendMessageW(time, WM_CHAR, L'7', 1);
      // Two steps to undo, or two to redo (the list stays changed by the typing).
      if (enabled == MenuEnabled::WhenUndo || enabled == MenuEnabled::WhenRedo) {
        for (int i = 0; i < 2; ++i) SendMessageW(editor, WM_COMMAND, MAKEWPARAM(idN1, 0), 0);
        if (enabled == MenuEnabled::WhenRedo)
          for (int i = 0; i < 2; ++i) SendMessageW(editor, WM_COMMAND, MAKEWPARAM(idMnuUndo, 0), 0);
        SetFocus(time);
      }
      SetWindowSubclass(editor, LogCommands, 1, 0);
    });
    steps.push_back([this](HWND editor) {
      CloseWhatOpened(editor);
      ask_.closing = true;
    });
    steps.push_back([](HWND editor) { SetForegroundWindow(editor); });
    EditorWindowWin editor(GetModuleHandleW(nullptr), nullptr, {dir_ + "Tarvelle.ini", dir_});
    editor.setAsk(&ask_);
    editor.setRowBuffer(&buffer_);
    editor.setSoundPort(&sound_);
    const DriveResult result = RunDriven(editor, steps);
    EXPECT_EQ(result.stepsRun, static_cast<int>(steps.size())) << "the window closed during the test";
    EXPECT_TRUE(result.closed);
  }

  int runs(int id, int source) const {
    int n = 0;
    for (const Command& c : commands_) n += c.id == id && c.source == source;
    return n;
  }

  std::string dir_;
  CancelAsk ask_;
  RowBuffer buffer_;
  tv::test::FakeSoundPort sound_;
  std::vector<Command> commands_;
};

TEST_P(Win32MenuKeys, AltTheMenusMnemonicThenTheItemsKeysRunIt) {
  const ItemCase& c = GetParam();
  const int id = EditorControlId(c.item->name);
  ASSERT_NE(id, 0) << "the Win32 editor has no command " << c.name;
  const char menuKey = Mnemonic(c.menu->captionUtf8);
  bool opened = false;
  drive({
      [&](HWND) { TypeKeys({Vk(menuKey)}, /*alt=*/true); },
      [&](HWND) {
        // Inside the menu's own loop now.
        opened = InMenu();
        if (!opened) return;
        if (menukeys::MnemonicChooses(c, false)) {
          TypeKeys({Vk(Mnemonic(c.item->captionUtf8))});
        } else {
          // The menu opens with its first item chosen.
          std::vector<WORD> keys(static_cast<std::size_t>(c.position), VK_DOWN);
          keys.push_back(VK_RETURN);
          TypeKeys(keys);
        }
      },
      [&](HWND editor) {
        EXPECT_EQ(runs(id, 0), 1) << c.name << " did not run (or more than once)";
        EXPECT_FALSE(InMenu()) << "the menu stayed open";
        CloseWhatOpened(editor);
      },
  });
  EXPECT_TRUE(opened) << "Alt+" << menuKey << " opened no menu";
  EXPECT_EQ(commands_.size(), 1u) << "other commands ran too";
}

class Win32ShortcutKeys : public Win32MenuKeys {};

TEST_P(Win32ShortcutKeys, TheShortcutRunsItFromTheGridAndFromAField) {
  const ItemCase& c = GetParam();
  const int id = EditorControlId(c.item->name);
  ASSERT_NE(id, 0) << "the Win32 editor has no command " << c.name;
  const MenuShortcut& key = c.item->shortcut;
  int fromGrid = -1, fromField = -1;
  drive({
      [&](HWND editor) {
        SetFocus(EditorControl(editor, "sgdList"));
        TypeKeys({Vk(key)}, false, key.ctrl);
      },
      [&](HWND editor) {
        fromGrid = runs(id, 1);
        CloseWhatOpened(editor);
      },
      [&](HWND editor) {
        SetForegroundWindow(editor);
        SetFocus(EditorControl(editor, "edtTime"));
        TypeKeys({Vk(key)}, false, key.ctrl);
      },
      [&](HWND editor) {
        fromField = runs(id, 1) - fromGrid;
        CloseWhatOpened(editor);
      },
  });
  EXPECT_EQ(fromGrid, 1) << key.text() << " from the grid";
  EXPECT_EQ(fromField, 1) << key.text() << " from edtTime";
}

INSTANTIATE_TEST_SUITE_P(Items, Win32MenuKeys, ::testing::ValuesIn(menukeys::FaceItems(false)),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Items, Win32ShortcutKeys, ::testing::ValuesIn(menukeys::FaceItemsWithShortcuts(false)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tv::win32::test
