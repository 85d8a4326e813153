// Opens the configuration dialog on one tab, for looking at it under Xvfb:
//   config_preview TAB [SETTINGS-FILE]
// TAB is 0..3. Without a settings file the dialog reads and writes one in a temporary folder,
// so nothing is written beside the executable.
#include "FMain.h"

#include "SjisText.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int tab = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
  QTemporaryDir temp;
  const QString ini = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("Tarvelle.ini");
  tv::TfrmMain dialog(tv::Utf8ToSjis(QDir::toNativeSeparators(ini).toStdString()));
  if (auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("pclMain"))) tabs->setCurrentIndex(tab);
  dialog.show();
  return app.exec();
}
