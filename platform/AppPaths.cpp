#include "AppPaths.h"

#include "SjisQt.h"

#include <QCoreApplication>
#include <QDir>

namespace tv {

std::string ExecutableDir() {
  QString dir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
  if (!dir.endsWith(QDir::separator())) dir += QDir::separator();
  return SjisFromQString(dir);
}

std::string SettingsPath() { return ExecutableDir() + "Tarvelle.ini"; }

}  // namespace tv
