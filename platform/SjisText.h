#pragma once
// Conversion between Shift-JIS (code page 932, ICU "windows-31j") and UTF-8.
// Everything the program stores or cuts by bytes is Shift-JIS; these run only at the edges
// (drawing, widgets, opening files). They never fail: an invalid or cut double-byte pair
// becomes U+FFFD, an unmappable character becomes "?".
#include <string>
#include <string_view>

namespace tv {

std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
std::u16string SjisToUtf16(std::string_view sjis);
std::string Utf16ToSjis(std::u16string_view utf16);

// Shift-JIS literal from a UTF-8 source constant, for the program's own fixed texts.
inline std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8); }

}  // namespace tv
