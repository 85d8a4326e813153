#include "EditorEntry.h"

#include "FGEdit.h"

#include <QEventLoop>

namespace tv {

void RunListEditor(QWidget* parent) {
  auto* editor = new TfrmGEdit(parent);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->setWindowModality(Qt::ApplicationModal);
  QEventLoop wait;
  QObject::connect(editor, &QObject::destroyed, &wait, &QEventLoop::quit);
  editor->show();
  wait.exec();
}

}  // namespace tv
