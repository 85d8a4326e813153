/*
 * Lists the installed font families and the alias names in Shift-JIS, and turns such a name back
 * into a QFont by way of FontFaceFor, which is given Installed as its test.
 */
#include "FontList.h"

#include "FontAliases.h"
#include "SjisQt.h"
#include "SjisText.h"

#include <QFontDatabase>
#include <QStringList>

namespace tv {
namespace {

bool Installed(const std::string& utf8Face) {
  // Fetched anew on each call, so fonts added while running are found.
  const QStringList installed = QFontDatabase::families();
  return installed.contains(QString::fromStdString(utf8Face), Qt::CaseInsensitive);
}

}  // namespace

std::vector<std::string> ScreenFontNames() {
  std::vector<std::string> names;
  for (const QString& f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    names.push_back(SjisFromQString(f));
  }
  for (const FontAlias& a : FontAliases()) names.push_back(Utf8ToSjis(a.nameUtf8));
  SortFontNames(names);
  return names;
}

QString FontFamilyFor(const std::string& sjisName) {
  return QString::fromStdString(FontFaceFor(sjisName, &Installed));
}
QFont FontForName(const std::string& sjisName, int pixelSize) {
  QFont f(FontFamilyFor(sjisName));
  // QFont::setPixelSize accepts only sizes above zero, so 0 or less becomes 1.
  f.setPixelSize(std::max(1, pixelSize));
  return f;
}

QFont ShowCanvasFont() { return FontForName(Utf8ToSjis("ＭＳ Ｐゴシック"), 12); }

}  // namespace tv
