// Opens the list editor by itself (test aid): tarvelle-editor-launcher [settings.ini [list.fwl]]
// With a list file given, the editor opens it as the open command would.
#include "AppPaths.h"
#include "FGEdit.h"
#include "ListFile.h"
#include "SjisText.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const std::string ini = args.size() > 1 ? tv::Utf16ToSjis(args[1].toStdU16String()) : tv::SettingsPath();
  auto* editor = new tv::TfrmGEdit(nullptr, ini, tv::ExecutableDir());
  if (args.size() > 2) {
    const std::string path = tv::Utf16ToSjis(args[2].toStdU16String());
    editor->listModel().replaceWith([&](tv::ProgramList& list) { return tv::ReadListFile(path, list); });
    editor->setCurrentCell(0, 0);
  }
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->show();
  return app.exec();
}
