// The Win32 editor's menu bar and accelerator table, both built from the editor's menu table; the
// items the Windows build has no feature for (music, video export) are left out. Item ids are the
// ids of the items' names (EditorControlIds.h).
#include "EditorWindowImpl.h"

#include "AboutBoxWin.h"
#include "EditorMenuTable.h"
#include "HelpViewerWin.h"
#include "WinText.h"

#include <vector>

namespace tv::win32 {

namespace {

// The command of a menu id, None for any other id.
EditorCommand CommandOfId(int id) {
  for (const EditorMenu& menu : EditorMenuTable()) {
    for (const EditorMenuItem& item : menu.items) {
      if (!item.separator() && MenuItemOnFace(item, false) && EditorControlId(item.name) == id) return item.command;
    }
  }
  return EditorCommand::None;
}

// The caption with its shortcut after a tab, as a menu shows it at the right.
std::wstring ItemText(const EditorMenuItem& item, const EditorMenuState& state) {
  std::wstring text = WideFromUtf8(MenuItemCaption(item, state));
  if (!item.shortcut.empty()) text += L"\t" + WideFromUtf8(item.shortcut.text());
  return text;
}

bool ToAccel(const MenuShortcut& s, WORD command, ACCEL& out) {
  out = ACCEL{};
  out.fVirt = static_cast<BYTE>(FVIRTKEY | (s.ctrl ? FCONTROL : 0) | (s.shift ? FSHIFT : 0));
  out.cmd = command;
  switch (s.key) {
    case MenuShortcut::Key::Letter: out.key = static_cast<WORD>(s.letter); return true;
    case MenuShortcut::Key::Delete: out.key = VK_DELETE; return true;
    case MenuShortcut::Key::Function: out.key = static_cast<WORD>(VK_F1 + s.function - 1); return true;
    case MenuShortcut::Key::None: return false;
  }
  return false;
}

}  // namespace

void EditorWindowImpl::buildMenus() {
  menuBar_ = CreateMenu();
  std::vector<ACCEL> keys;
  const EditorMenuState state = session_->menuState();
  for (const EditorMenu& menu : EditorMenuTable()) {
    HMENU popup = CreatePopupMenu();
    bool lastWasSeparator = true;  // no separator first or twice
    for (const EditorMenuItem& item : menu.items) {
      if (!MenuItemOnFace(item, false)) continue;
      if (item.separator()) {
        if (!lastWasSeparator) AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        lastWasSeparator = true;
        continue;
      }
      const int id = EditorControlId(item.name);
      if (id == 0) continue;  // an item this face has no command for
      AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(id), ItemText(item, state).c_str());
      lastWasSeparator = false;
      ACCEL a;
      if (ToAccel(item.shortcut, static_cast<WORD>(id), a)) keys.push_back(a);
      if (ToAccel(item.alternate, static_cast<WORD>(id), a)) keys.push_back(a);
    }
    // A separator left at the end goes.
    const int count = GetMenuItemCount(popup);
    if (count > 0 && (GetMenuState(popup, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
      DeleteMenu(popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
    AppendMenuW(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), WideFromUtf8(menu.captionUtf8).c_str());
  }
  SetMenu(hwnd_, menuBar_);
  if (!keys.empty()) accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
  refreshMenus();
}

// Check marks, enabled items and captions (the undo and redo items name their step) as the menu
// table's rules give them now.
void EditorWindowImpl::refreshMenus() {
  if (!menuBar_) return;
  const EditorMenuState state = session_->menuState();
  for (const EditorMenu& menu : EditorMenuTable()) {
    for (const EditorMenuItem& item : menu.items) {
      if (item.separator() || !MenuItemOnFace(item, false)) continue;
      const int id = EditorControlId(item.name);
      if (id == 0) continue;
      const std::wstring text = ItemText(item, state);
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_STRING;
      info.dwTypeData = const_cast<wchar_t*>(text.c_str());
      SetMenuItemInfoW(menuBar_, static_cast<UINT>(id), FALSE, &info);
      EnableMenuItem(menuBar_, static_cast<UINT>(id),
                     MF_BYCOMMAND | (MenuItemEnabled(item, state) ? MF_ENABLED : MF_GRAYED));
      if (item.checkable) {
        CheckMenuItem(menuBar_, static_cast<UINT>(id),
                      MF_BYCOMMAND | (MenuItemChecked(item, state) ? MF_CHECKED : MF_UNCHECKED));
      }
    }
  }
  DrawMenuBar(hwnd_);
}

void EditorWindowImpl::onMenuCommand(int id) {
  const EditorCommand command = CommandOfId(id);
  if (command == EditorCommand::None) return;
  // A disabled item's key does nothing either.
  if (const EditorMenuItem* item = FindMenuItem(command); item && !MenuItemEnabled(*item, session_->menuState()))
    return;
  if (session_->execute(command)) {
    refreshMenus();
    return;
  }
  switch (command) {
    case EditorCommand::Exit:
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    case EditorCommand::Contents:
      OpenEditorHelpWin(instance_, hwnd_, paths_.dataDir, HelpRequest::Contents);
      break;
    case EditorCommand::HelpSeek:
      OpenEditorHelpWin(instance_, hwnd_, paths_.dataDir, HelpRequest::Finder);
      break;
    case EditorCommand::About:
      ShowAboutBoxWin(hwnd_);
      break;
    default:
      break;
  }
}

}  // namespace tv::win32
