#pragma once
// The keys that reach each command of the editor's menu table (EditorMenuTable.h) from the
// keyboard alone, for the keyboard tests of both faces: Alt with the menu's mnemonic opens the
// menu, then the item's own mnemonic chooses it, or, for an item without one, the arrow keys
// and Return; an item with a shortcut key also runs by that key.
#include "EditorMenuTable.h"

#include <string>
#include <vector>

namespace tv::menukeys {

// The mnemonic of a UTF-8 caption: the upper-case letter or digit after its "&"; 0 when none.
inline char Mnemonic(const char* captionUtf8) {
  for (const char* p = captionUtf8; p && *p; ++p) {
    if (*p != '&') continue;
    const char c = p[1];
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  return 0;
}

struct ItemCase {
  std::string name;  // the item's name, for the test's name
  const EditorMenu* menu;
  const EditorMenuItem* item;
  int position;  // among the menu's items on the face, separators left out
};

// Every item of the table that the face has, in menu order.
inline std::vector<ItemCase> FaceItems(bool linuxFace) {
  std::vector<ItemCase> out;
  for (const EditorMenu& menu : EditorMenuTable()) {
    int position = 0;
    for (const EditorMenuItem& item : menu.items) {
      if (item.separator() || !MenuItemOnFace(item, linuxFace)) continue;
      out.push_back({item.name, &menu, &item, position++});
    }
  }
  return out;
}

// Those of them that have a shortcut key.
inline std::vector<ItemCase> FaceItemsWithShortcuts(bool linuxFace) {
  std::vector<ItemCase> out;
  for (const ItemCase& c : FaceItems(linuxFace))
    if (!c.item->shortcut.empty()) out.push_back(c);
  return out;
}

// Whether the item's own mnemonic chooses it at once: it has one and no other item of its menu
// on the face has the same (a shared letter only moves between the items that share it).
inline bool MnemonicChooses(const ItemCase& c, bool linuxFace) {
  const char m = Mnemonic(c.item->captionUtf8);
  if (!m) return false;
  int same = 0;
  for (const EditorMenuItem& other : c.menu->items)
    if (!other.separator() && MenuItemOnFace(other, linuxFace) && Mnemonic(other.captionUtf8) == m) ++same;
  return same == 1;
}

}  // namespace tv::menukeys
