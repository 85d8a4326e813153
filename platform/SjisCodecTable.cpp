// Code page 932 from the program's own table: the Windows build's converter, independent of the
// code pages the installation has.
#include "SjisCodec.h"

#include "Cp932Table.h"

namespace tv::sjis_codec {

bool Decode(const char* bytes, int length, char16_t& out) { return cp932_table::Decode(bytes, length, out); }

bool Encode(char16_t c, std::string& out) { return cp932_table::Encode(c, out); }

}  // namespace tv::sjis_codec
