#include "WindowsFontChoice.h"

#include "FontAliases.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tv {
namespace {

// A fake system: the faces it has, and which of them carry the Shift-JIS character set.
InstalledFonts Fonts(std::set<std::string> faces, std::vector<std::string> shiftJis = {}) {
  InstalledFonts f;
  f.installed = [faces = std::move(faces)](const std::string& face) { return faces.count(face) > 0; };
  f.shiftJisFacesUtf8 = std::move(shiftJis);
  return f;
}

std::string Face(const char* utf8Name, const InstalledFonts& fonts) {
  return WindowsFontFaceFor(Utf8ToSjis(utf8Name), fonts);
}

TEST(WindowsFontFaceFor, TheDefaultsOnSystemsOfEveryKind) {
  struct Case {
    const char* what;
    std::set<std::string> faces;
    std::vector<std::string> shiftJis;
    const char* gothic;   // "ＭＳ ゴシック" drawn with
    const char* pgothic;  // "ＭＳ Ｐゴシック" drawn with
  };
  const Case cases[] = {
      {"Japanese Windows", {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS Gothic", "Arial"}, {}, "ＭＳ ゴシック", "ＭＳ Ｐゴシック"},
      {"English Windows with the Japanese fonts", {"MS Gothic", "MS PGothic", "Yu Gothic", "Arial"}, {}, "MS Gothic",
       "MS PGothic"},
      {"only Yu Gothic and Meiryo", {"Arial", "Meiryo", "Yu Gothic"}, {"Meiryo"}, "Yu Gothic", "Yu Gothic"},
      {"only Meiryo and MS UI Gothic", {"MS UI Gothic", "Meiryo"}, {}, "Meiryo", "Meiryo"},
      {"only MS UI Gothic", {"Arial", "MS UI Gothic"}, {}, "MS UI Gothic", "MS UI Gothic"},
      {"some other Japanese face", {"Arial", "@Foo Mincho", "Foo Mincho"}, {"@Foo Mincho", "Foo Mincho"}, "Foo Mincho",
       "Foo Mincho"},
      {"nothing Japanese at all", {"Arial", "Tahoma"}, {}, "ＭＳ ゴシック", "ＭＳ Ｐゴシック"},
  };
  for (const Case& c : cases) {
    const InstalledFonts fonts = Fonts(c.faces, c.shiftJis);
    EXPECT_EQ(Face("ＭＳ ゴシック", fonts), c.gothic) << c.what;
    EXPECT_EQ(Face("ＭＳ Ｐゴシック", fonts), c.pgothic) << c.what;
  }
}

TEST(WindowsFontFaceFor, AnInstalledNameIsUsedAsItIs) {
  const InstalledFonts fonts = Fonts({"Arial", "Meiryo", "MS Gothic"}, {"MS Gothic"});
  EXPECT_EQ(Face("Arial", fonts), "Arial");
  EXPECT_EQ(Face("Meiryo", fonts), "Meiryo");
  // A stored face that is gone is drawn with one that writes Japanese.
  EXPECT_EQ(Face("Gone Sans", fonts), "MS Gothic");
}

TEST(WindowsDialogFontNames, TheTwoDefaultsAreAlwaysListedOnce) {
  for (const std::vector<std::string>& listed :
       {std::vector<std::string>{"Arial", "Tahoma"}, std::vector<std::string>{},
        std::vector<std::string>{Utf8ToSjis("ＭＳ ゴシック"), "Arial", Utf8ToSjis("ＭＳ Ｐゴシック")}}) {
    const std::vector<std::string> names = WindowsDialogFontNames(listed);
    for (const char* d : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"})
      EXPECT_EQ(std::count(names.begin(), names.end(), Utf8ToSjis(d)), 1) << d;
    for (const std::string& n : listed) EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    std::vector<std::string> sorted = names;
    SortFontNames(sorted);
    EXPECT_EQ(sorted, names);
  }
}

}  // namespace
}  // namespace tv
