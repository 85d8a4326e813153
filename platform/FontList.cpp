#include "FontList.h"

#include "SjisQt.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace tv {
namespace {

struct Alias {
  const char* nameUtf8;
  QStringList faces;  // first installed one wins
};

const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> aliases = {
      {"ＭＳ ゴシック", {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "DejaVu Sans Mono"}},
      {"ＭＳ Ｐゴシック", {"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "DejaVu Sans"}},
  };
  return aliases;
}

QString FirstInstalled(const QStringList& faces) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& f : faces) {
    if (installed.contains(f, Qt::CaseInsensitive)) return f;
  }
  return faces.isEmpty() ? QString() : faces.back();
}

}  // namespace

std::vector<std::string> ScreenFontNames() {
  std::vector<std::string> names;
  for (const QString& f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    names.push_back(SjisFromQString(f));
  }
  for (const Alias& a : Aliases()) names.push_back(Utf8ToSjis(a.nameUtf8));
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
      return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
    });
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

QString FontFamilyFor(const std::string& sjisName) {
  for (const Alias& a : Aliases()) {
    if (sjisName == Utf8ToSjis(a.nameUtf8)) return FirstInstalled(a.faces);
  }
  return QStringFromSjis(sjisName);
}

QFont FontForName(const std::string& sjisName, int pixelSize) {
  QFont f(FontFamilyFor(sjisName));
  f.setPixelSize(std::max(1, pixelSize));
  return f;
}

QFont ShowCanvasFont() { return FontForName(Utf8ToSjis("ＭＳ Ｐゴシック"), 12); }

}  // namespace tv
