// Dumps the whole conversion table by the program's rules: "B xx -> UUUU..." for each single byte,
// "P xxyy -> UUUU..." for each lead byte with every second byte, "U cccc -> xx..." for each BMP
// character. Two platforms' outputs are equal exactly when their converters agree everywhere.
#include "SjisText.h"
#include "StdStreams.h"

#include <cstdio>
#include <string>

namespace {

void PrintUtf16(const std::u16string& u) {
  for (char16_t c : u) std::printf(" %04X", static_cast<unsigned>(c));
  std::printf("\n");
}

}  // namespace

int main() {
  tv::UseBinaryStandardStreams();
  for (int b = 0; b < 256; ++b) {
    std::printf("B %02X ->", b);
    PrintUtf16(tv::SjisToUtf16(std::string(1, static_cast<char>(b))));
  }
  for (int lead = 0x80; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::printf("P %02X%02X ->", lead, trail);
      PrintUtf16(tv::SjisToUtf16(std::string(bytes, 2)));
    }
  }
  for (int c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string sjis = tv::Utf16ToSjis(std::u16string(1, static_cast<char16_t>(c)));
    std::printf("U %04X ->", c);
    for (char ch : sjis) std::printf(" %02X", static_cast<unsigned char>(ch));
    std::printf("\n");
  }
  return 0;
}
