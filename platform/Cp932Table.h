#pragma once
// Code page 932 from our own table (Cp932TableData.inc, written from ICU's "windows-31j" by
// tools/cp932-table), so that conversion is the same on every Windows, whatever its language or
// installed code pages. Same questions and answers as the converter of SjisCodec.h.
#include <string>

namespace tv::cp932_table {

// The character of one single byte or one lead/trail pair; false when code page 932 has none.
bool Decode(const char* bytes, int length, char16_t& out);

// The bytes of one BMP character (not a surrogate); false when code page 932 has none for it.
bool Encode(char16_t c, std::string& out);

}  // namespace tv::cp932_table
