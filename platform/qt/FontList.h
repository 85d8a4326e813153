#pragma once
// The screen's font list. "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" are offered as names of the installed
// Japanese gothic faces, so the defaults resolve as on a Japanese system.
#include <QFont>

#include <string>
#include <vector>

namespace tv {

// Family names (Shift-JIS), with the two aliases, sorted without regard to letter case.
std::vector<std::string> ScreenFontNames();

// The installed family behind a listed name (an alias resolves to its face).
QString FontFamilyFor(const std::string& sjisName);

// A font of that listed name at a pixel size, Shift-JIS character set as far as Qt has one.
QFont FontForName(const std::string& sjisName, int pixelSize);

// The show's canvas font: "ＭＳ Ｐゴシック", 12 px.
QFont ShowCanvasFont();

// The platform's default font size in pixels (9 points at 96 dpi = 12 px).
inline constexpr int kDefaultFontPixels = 12;

}  // namespace tv
