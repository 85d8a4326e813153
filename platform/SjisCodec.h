#pragma once
// The system converter behind SjisText: one character at a time, strict. SjisText.cpp holds the
// program's rules (how bytes are cut into characters, what replaces an invalid one); the converter
// only answers whether code page 932 defines a character and what it is. One implementation per
// platform: ICU's "windows-31j" (SjisCodecIcu.cpp) on Linux, the program's own table written from
// it (SjisCodecTable.cpp over Cp932Table.h) on Windows.
#include <string>

namespace tv::sjis_codec {

// The character of one single byte (0xA1..0xDF) or one lead/trail pair; false when code page 932
// does not define it. Never called for bytes below 0x80 (ASCII is read as itself).
bool Decode(const char* bytes, int length, char16_t& out);

// The bytes of one character (not a surrogate); false when code page 932 has none for it. May give
// a fallback that does not read back as the same character: the caller checks.
bool Encode(char16_t c, std::string& out);

}  // namespace tv::sjis_codec
