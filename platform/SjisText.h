#pragma once
// Conversion between Shift-JIS (code page 932) and UTF-8 / UTF-16.
// Everything the program stores or cuts by bytes is Shift-JIS; these run only at the edges
// (drawing, widgets, opening files). They never fail, and every platform gives the same result:
//  - Bytes 0x00..0x7F are ASCII, read and written as themselves.
//  - A lead byte (0x81..0x9F, 0xE0..0xFC) and the trail byte after it (0x40..0x7E, 0x80..0xFC)
//    are one character; so is a single byte 0xA1..0xDF (half-width katakana).
//  - Anything code page 932 does not define becomes one U+FFFD: an undefined pair (both bytes), a
//    lead byte without a trail byte after it (the lead alone; the next byte is read anew, and a lead
//    byte cut off at the end counts so too), and the single bytes 0x80, 0xA0 and 0xFD..0xFF.
//  - A character is written as the bytes that read back as it; any other character (one without
//    a code, or one that only a lossy fallback would give) becomes "?", once per code point.
// The converter (SjisCodec.h: ICU, or our own table on Windows) answers which characters exist;
// these rules are ours.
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
