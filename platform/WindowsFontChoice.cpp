#include "WindowsFontChoice.h"

#include "FontAliases.h"
#include "SjisText.h"

#include <algorithm>
#include <utility>

namespace tv {
namespace {

// The defaults and the English names Windows lists them by outside Japan.
constexpr std::pair<const char*, const char*> kEnglishNames[] = {{"ＭＳ ゴシック", "MS Gothic"},
                                                                 {"ＭＳ Ｐゴシック", "MS PGothic"}};

}  // namespace

const std::vector<const char*>& JapaneseStandIns() {
  static const std::vector<const char*> faces = {"MS Gothic", "Yu Gothic", "Meiryo", "MS UI Gothic"};
  return faces;
}

std::vector<std::string> WindowsDialogFontNames(std::vector<std::string> listedSjis) {
  for (const auto& [japanese, english] : kEnglishNames) listedSjis.push_back(Utf8ToSjis(japanese));
  SortFontNames(listedSjis);
  return listedSjis;
}

std::string WindowsFontFaceFor(const std::string& sjisName, const InstalledFonts& fonts) {
  const std::string utf8 = SjisToUtf8(sjisName);
  auto installed = [&](const std::string& face) { return !face.empty() && fonts.installed && fonts.installed(face); };
  if (installed(utf8)) return utf8;
  for (const auto& [japanese, english] : kEnglishNames)
    if (utf8 == japanese && installed(english)) return english;
  for (const char* face : JapaneseStandIns())
    if (installed(face)) return face;
  for (const std::string& face : fonts.shiftJisFacesUtf8)
    if (!face.empty() && face.front() != '@') return face;  // a vertical twin draws sideways
  return utf8;
}

}  // namespace tv
