#include "FontAliases.h"

#include "SjisText.h"

#include <algorithm>

namespace tv {

const std::vector<FontAlias>& FontAliases() {
  static const std::vector<FontAlias> aliases = {
      {"ＭＳ ゴシック", {"MS Gothic", "IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "DejaVu Sans Mono"}},
      {"ＭＳ Ｐゴシック", {"MS PGothic", "IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "DejaVu Sans"}},
  };
  return aliases;
}

std::string FontFaceFor(const std::string& sjisName, const std::function<bool(const std::string&)>& installed) {
  const std::string utf8 = SjisToUtf8(sjisName);
  for (const FontAlias& a : FontAliases()) {
    if (utf8 != a.nameUtf8 || installed(utf8)) continue;
    for (const char* face : a.facesUtf8)
      if (installed(face)) return face;
    return a.facesUtf8.back();
  }
  return utf8;
}

void SortFontNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
      return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
    });
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace tv
