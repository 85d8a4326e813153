// Opens the list editor by itself (test aid): tarvelle-editor-launcher [settings.ini [list.fwl]]
// With a list file given, the editor's open command reads it, the dialog answered with that path.
#include "AppPaths.h"
#include "FGEdit.h"
#include "SjisText.h"
#include "ToolkitTranslations.h"

#include <QApplication>
#include <QTimer>

namespace {
class OpenOnly : public tv::QtEditorPrompts {
 public:
  explicit OpenOnly(QString path) : path_(std::move(path)) {}
  QString chooseOpenFile(QWidget* parent, const QString& folder) override {
    if (path_.isEmpty()) return QtEditorPrompts::chooseOpenFile(parent, folder);
    return std::exchange(path_, QString());
  }

 private:
  QString path_;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tv::LoadToolkitTranslations(app);  // as the program's dialog does
  const QStringList args = app.arguments();
  const std::string ini = args.size() > 1 ? tv::Utf16ToSjis(args[1].toStdU16String()) : tv::SettingsPath();
  auto* editor = new tv::TfrmGEdit(nullptr, ini, tv::DataDir());
  editor->setPrompts(std::make_unique<OpenOnly>(args.size() > 2 ? args[2] : QString()));
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->show();
  if (args.size() > 2) QTimer::singleShot(0, editor, &tv::TfrmGEdit::mnuOpenClick);
  return app.exec();
}
