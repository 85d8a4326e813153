#include "EditorEntry.h"

#include "AppPaths.h"
#include "FGEdit.h"

#include <QEventLoop>

namespace tv {

void RunListEditor(QWidget* parent) { RunListEditorWith(parent, SettingsPath(), DataDir()); }

void RunListEditorWith(QWidget* parent, const std::string& settingsPath, const std::string& exeDir) {
  // A fresh window for every opening; it reads its settings now and is gone when it has closed.
  auto* editor = new TfrmGEdit(parent, settingsPath, exeDir);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->setWindowModality(Qt::ApplicationModal);
  QEventLoop wait;
  QObject::connect(editor, &QObject::destroyed, &wait, &QEventLoop::quit);
  editor->show();
  wait.exec();
}

}  // namespace tv
