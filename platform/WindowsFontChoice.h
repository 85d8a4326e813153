#pragma once
// Fonts as the Win32 face offers and draws them. The dialog always lists the settings' two
// defaults, "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" (so a stored default matches an entry and is written
// back unchanged), whatever the system calls its faces. A name is drawn with the face of that name
// when one is installed; else, for the two defaults with their English names ("MS Gothic",
// "MS PGothic") where those are installed, and otherwise with the first installed face that
// writes Japanese: "MS Gothic", "Yu Gothic", "Meiryo", "MS UI Gothic", then the first face with
// the Shift-JIS character set. Plain rules; the face asks GDI (EnumFontFamiliesExW).
#include <functional>
#include <string>
#include <vector>

namespace tv {

// What the face found installed.
struct InstalledFonts {
  std::function<bool(const std::string& utf8)> installed;  // a face of that name exists
  std::vector<std::string> shiftJisFacesUtf8;               // faces with SHIFTJIS_CHARSET, as enumerated
};

// The faces that stand in for a Japanese name that is not installed, in the order they are tried.
const std::vector<const char*>& JapaneseStandIns();

// The dialog's list (Shift-JIS): the listed faces and the two defaults, sorted (SortFontNames).
std::vector<std::string> WindowsDialogFontNames(std::vector<std::string> listedSjis);

// The face (UTF-8) to draw a listed or stored name (Shift-JIS) with; the name itself when nothing
// that writes Japanese is installed.
std::string WindowsFontFaceFor(const std::string& sjisName, const InstalledFonts& fonts);

}  // namespace tv
