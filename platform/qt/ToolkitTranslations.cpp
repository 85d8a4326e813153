#include "ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tv {

bool LoadToolkitTranslations(QCoreApplication& app) {
  // The interface is Japanese whatever the system's language: so are the toolkit's texts.
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // "qt" pulls in qtbase and the other modules' files where they are installed.
  auto* translator = new QTranslator(&app);
  if (translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
      translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    QCoreApplication::installTranslator(translator);
    return true;
  }
  delete translator;
  return false;
}

}  // namespace tv
