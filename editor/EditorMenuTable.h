#pragma once
// Every menu of the editor window and every item in it, in order: the command it runs, its name
// (the Qt face's object name, the Win32 face's id name), its caption with the & mnemonic, its
// shortcut key, whether it has a check mark and when it is enabled. Both faces build their menu
// bar (and the Win32 face its accelerator table) from this table; the items of the music track
// and the video export exist only where the Linux editor has them.
#include "EditorViewRules.h"

#include <string>
#include <vector>

namespace tv {

enum class EditorCommand {
  None,  // a separator
  // File "ファイル(&F)"
  New, Open, Load, Music, MusicOffset, MusicRemove, Save, SaveAs, Video, Exit,
  // Edit "編集(&E)"
  Undo, Redo, Cut, Copy, Paste, SelectDelete, Add, Insert, Snap,
  // Run "実行(&R)"
  Begin, Rec, Play, End, Stay, Stop, Tap,
  // Options "ｵﾌﾟｼｮﾝ(&O)"
  TypeP, Type, ColorP, Color,
  // View "表示(&V)"
  ViewButton, ViewList, ViewStatus, ViewTool, ViewText, ViewTime, ViewTimeline,
  // Help "ヘルプ(&H)"
  Contents, HelpSeek, About,
};
inline constexpr int kEditorCommandCount = static_cast<int>(EditorCommand::About) + 1;

// A shortcut as a plain key and modifiers: a letter, Delete or a function key, with or without
// Ctrl (and Shift).
struct MenuShortcut {
  enum class Key { None, Letter, Delete, Function };
  Key key = Key::None;
  char letter = 0;    // 'A'..'Z' when key is Letter
  int function = 0;   // 1..12 when key is Function
  bool ctrl = false;
  bool shift = false;

  bool empty() const { return key == Key::None; }
  // "Ctrl+X", "Ctrl+Del", "F5", "Ctrl+Shift+Z": the text a menu shows beside the caption; empty
  // when none.
  std::string text() const;
  friend bool operator==(const MenuShortcut&, const MenuShortcut&) = default;
};

// When an item can be chosen.
enum class MenuEnabled {
  Always,
  WhenListShown,   // the view items "実行ボタン" and "ステータス": only while the list pane is shown
  WhenMusic,       // the music offset and remove items: only while the list has music
  WhenNoExport,    // the video export item: only while no export runs
  WhenUndo,        // "元に戻す": only while the history has a step to undo
  WhenRedo,        // "やり直し": only while it has one to redo
};

// Where an item exists.
enum class MenuFace { Both, LinuxOnly };

struct EditorMenuItem {
  EditorCommand command = EditorCommand::None;  // None: a separator
  const char* name = "";         // "mnuNew" (Latin-1); empty for a separator
  const char* captionUtf8 = "";  // with its & mnemonic, "新規作成(&N)"
  MenuShortcut shortcut;
  MenuShortcut alternate;  // a second key that runs the item too (not shown in the menu); none mostly
  bool checkable = false;
  MenuEnabled enabled = MenuEnabled::Always;
  MenuFace face = MenuFace::Both;
  // The caption while the list has music (the attach item reads "replace" then); null: none.
  const char* musicCaptionUtf8 = nullptr;

  bool separator() const { return command == EditorCommand::None; }
};

struct EditorMenu {
  const char* name = "";         // "mnuFile"
  const char* captionUtf8 = "";  // "ファイル(&F)"
  std::vector<EditorMenuItem> items;
};

// The menu bar, left to right: File, Edit, Run, Options, View, Help.
const std::vector<EditorMenu>& EditorMenuTable();

// The item of a command; null for None.
const EditorMenuItem* FindMenuItem(EditorCommand command);
// The menu holding a command's item; null for None.
const EditorMenu* MenuOf(EditorCommand command);

// Whether an item exists on the face: the Win32 face passes false and gets neither the music and
// video items nor the separators that set them apart.
bool MenuItemOnFace(const EditorMenuItem& item, bool linuxFace);

// What the enabled rules, check marks and captions depend on.
struct EditorMenuState {
  ViewOptions view;
  bool paused = false;      // the pause item's check mark (EditorRun::Paused)
  bool musicLinked = false;
  bool exportBusy = false;
  // The steps undo and redo would apply (UTF-8 names from EditorTexts); null: none.
  const char* undoStep = nullptr;
  const char* redoStep = nullptr;
  bool timeline = true;     // the timeline's check mark (section Timeline's Shown)
};
bool MenuItemEnabled(const EditorMenuItem& item, const EditorMenuState& state);
// The check mark of a checkable item (view items, pause); false for the others.
bool MenuItemChecked(const EditorMenuItem& item, const EditorMenuState& state);
// The caption to show now (UTF-8, with its mnemonic): the undo and redo items name their step
// ("元に戻す - 行の削除(&U)").
std::string MenuItemCaption(const EditorMenuItem& item, const EditorMenuState& state);

// The view item of a view command; nullopt for the others.
std::optional<ViewItem> ViewItemOf(EditorCommand command);

}  // namespace tv
