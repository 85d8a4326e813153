// The editor's menu table, from which both faces build their menus and keys: every command once,
// no key or mnemonic twice where the keyboard would have to choose, the Windows face without the
// Linux editor's music and export, and no stray separators on either face.
#include "EditorMenuTable.h"

#include "SjisText.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tv {
namespace {

// The mnemonic letter of a caption ("開く(&O)..." -> 'O'), 0 when it has none.
char MnemonicOf(const std::string& caption) {
  const size_t at = caption.find('&');
  return at == std::string::npos || at + 1 >= caption.size() ? 0 : caption[at + 1];
}

TEST(EditorMenuTable, EveryCommandHasOneItem) {
  std::map<EditorCommand, int> seen;
  for (const EditorMenu& menu : EditorMenuTable())
    for (const EditorMenuItem& item : menu.items)
      if (!item.separator()) ++seen[item.command];
  for (int c = 1; c < kEditorCommandCount; ++c) {
    const auto command = static_cast<EditorCommand>(c);
    EXPECT_EQ(seen[command], 1) << "command " << c;
    ASSERT_NE(FindMenuItem(command), nullptr);
    EXPECT_EQ(FindMenuItem(command)->command, command);
  }
}

TEST(EditorMenuTable, NoShortcutOrNameTwice) {
  std::set<std::string> keys, names;
  for (const EditorMenu& menu : EditorMenuTable()) {
    EXPECT_TRUE(names.insert(menu.name).second) << menu.name;
    for (const EditorMenuItem& item : menu.items) {
      if (item.separator()) continue;
      EXPECT_TRUE(names.insert(item.name).second) << item.name;
      if (!item.shortcut.empty()) {
        EXPECT_TRUE(keys.insert(item.shortcut.text()).second) << item.shortcut.text();
      }
    }
  }
}

TEST(EditorMenuTable, MnemonicsAreUniqueInTheBarAndInEachMenuOnBothFaces) {
  for (const bool linux : {true, false}) {
    std::set<char> bar;
    for (const EditorMenu& menu : EditorMenuTable()) {
      const char m = MnemonicOf(menu.captionUtf8);
      ASSERT_NE(m, 0) << menu.name << ": the bar's menus open by Alt and their letter";
      EXPECT_TRUE(bar.insert(m).second) << menu.name;
      std::set<char> items;
      for (const EditorMenuItem& item : menu.items) {
        if (item.separator() || !MenuItemOnFace(item, linux)) continue;
        const char letter = MnemonicOf(item.captionUtf8);
        if (item.musicCaptionUtf8) {
          EXPECT_EQ(MnemonicOf(item.musicCaptionUtf8), letter) << item.name << ": both captions keep the letter";
        }
        if (letter != 0) {
          EXPECT_TRUE(items.insert(letter).second) << item.name << " in " << menu.name << (linux ? " (Linux)" : "");
        }
      }
    }
  }
}

TEST(EditorMenuTable, TheWindowsFaceHasNeitherMusicNorExportNorStraySeparators) {
  const std::set<EditorCommand> linuxOnly = {EditorCommand::Music, EditorCommand::MusicOffset, EditorCommand::MusicRemove,
                                             EditorCommand::Video, EditorCommand::Snap,        EditorCommand::Tap};
  for (const bool linux : {true, false}) {
    for (const EditorMenu& menu : EditorMenuTable()) {
      std::vector<const EditorMenuItem*> shown;
      for (const EditorMenuItem& item : menu.items)
        if (MenuItemOnFace(item, linux)) shown.push_back(&item);
      ASSERT_FALSE(shown.empty()) << menu.name;
      EXPECT_FALSE(shown.front()->separator()) << menu.name;
      EXPECT_FALSE(shown.back()->separator()) << menu.name;
      for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_FALSE(shown[i]->separator() && shown[i - 1]->separator()) << menu.name << " item " << i;
      for (const EditorMenuItem* item : shown)
        if (!linux) {
          EXPECT_EQ(linuxOnly.count(item->command), 0u) << item->name;
        }
    }
  }
  for (EditorCommand c : linuxOnly) EXPECT_EQ(FindMenuItem(c)->face, MenuFace::LinuxOnly);
}

TEST(EditorMenuTable, TheWindowsFileMenuIsTheEditorsOwn) {
  std::vector<std::string> captions;
  for (const EditorMenuItem& item : EditorMenuTable().front().items)
    if (MenuItemOnFace(item, false)) captions.push_back(item.separator() ? "-" : item.captionUtf8);
  EXPECT_EQ(captions, (std::vector<std::string>{"新規作成(&N)", "開く(&O)...", "追加読み込み(&L)", "-", "上書き保存(&S)",
                                                "名前をつけて保存(&A)...", "-", "終了(&X)"}));
}

TEST(EditorMenuTable, ShortcutTexts) {
  EXPECT_EQ(FindMenuItem(EditorCommand::SelectDelete)->shortcut.text(), "Ctrl+Del");
  EXPECT_EQ(FindMenuItem(EditorCommand::Add)->shortcut.text(), "Ctrl+A");
  EXPECT_EQ(FindMenuItem(EditorCommand::Rec)->shortcut.text(), "F5");
  EXPECT_EQ(FindMenuItem(EditorCommand::Color)->shortcut.text(), "F12");
  EXPECT_EQ(FindMenuItem(EditorCommand::New)->shortcut.text(), "");
}

TEST(EditorMenuTable, StateRulesOfEnablingChecksAndCaptions) {
  EditorMenuState state;
  const EditorMenuItem& offset = *FindMenuItem(EditorCommand::MusicOffset);
  const EditorMenuItem& music = *FindMenuItem(EditorCommand::Music);
  const EditorMenuItem& stay = *FindMenuItem(EditorCommand::Stay);
  const EditorMenuItem& list = *FindMenuItem(EditorCommand::ViewList);
  EXPECT_FALSE(MenuItemEnabled(offset, state));
  EXPECT_EQ(std::string(MenuItemCaption(music, state)), "音楽を付ける(&M)...");
  EXPECT_FALSE(MenuItemChecked(stay, state));
  EXPECT_TRUE(MenuItemChecked(list, state));
  state.musicLinked = true;
  state.paused = true;
  state.view.programList = false;
  state.exportBusy = true;
  EXPECT_TRUE(MenuItemEnabled(offset, state));
  EXPECT_EQ(std::string(MenuItemCaption(music, state)), "音楽を差し替える(&M)...");
  EXPECT_TRUE(MenuItemChecked(stay, state));
  EXPECT_FALSE(MenuItemChecked(list, state));
  EXPECT_FALSE(MenuItemEnabled(*FindMenuItem(EditorCommand::Video), state));
  EXPECT_TRUE(MenuItemEnabled(list, state)) << "the list item itself brings the list back";
}

}  // namespace
}  // namespace tv
