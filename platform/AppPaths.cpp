#include "AppPaths.h"

#include "SjisText.h"

#include <QCoreApplication>
#include <QDir>

namespace tv {

std::string ExecutableDir() {
  QString dir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
  if (!dir.endsWith(QDir::separator())) dir += QDir::separator();
  return Utf16ToSjis(dir.toStdU16String());
}

std::string SettingsPath() { return ExecutableDir() + "Tarvelle.ini"; }

}  // namespace tv
