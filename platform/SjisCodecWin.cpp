// Code page 932 through the system's own converter (MultiByteToWideChar / WideCharToMultiByte).
#include "SjisCodec.h"

#include <windows.h>

namespace tv::sjis_codec {

bool Decode(const char* bytes, int length, char16_t& out) {
  wchar_t w[4];
  const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, length, w, 4);
  if (n != 1) return false;
  out = static_cast<char16_t>(w[0]);
  return true;
}

bool Encode(char16_t c, std::string& out) {
  const wchar_t w = static_cast<wchar_t>(c);
  char bytes[8];
  BOOL usedDefault = FALSE;
  // No best fit: a character without its own code is unmappable, as ICU has it.
  const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, bytes, sizeof bytes, nullptr, &usedDefault);
  if (n < 1 || n > 2 || usedDefault) return false;
  out.assign(bytes, static_cast<size_t>(n));
  return true;
}

}  // namespace tv::sjis_codec
