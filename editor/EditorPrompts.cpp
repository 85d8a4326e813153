#include "EditorPrompts.h"

#include "AppPaths.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tv {

namespace {
// Message texts carry carriage returns between their lines; a label breaks at "\n".
QString forLabel(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QString boxCaption() {
  const QString title = QApplication::applicationDisplayName();
  return title.isEmpty() ? QStringLiteral("Velyraスクリーンセーバー２") : title;
}

QString runFileDialog(QFileDialog& dialog) {
  dialog.setNameFilters(ListFileFilters());
  dialog.setDefaultSuffix(QStringLiteral("fwl"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
}  // namespace

QStringList ListFileFilters() {
  return {QStringLiteral("花火リスト(*.fwl)"), QStringLiteral("すべてのファイル(*.*)")};
}

QString QtEditorPrompts::chooseOpenFile(QWidget* parent, const QString& initialFolder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(initialFolder);
  return runFileDialog(dialog);
}

QString QtEditorPrompts::chooseSaveFile(QWidget* parent, const QString& startName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // A name without a folder starts where the last dialog was, never in the working folder.
  if (QFileInfo(startName).isRelative()) dialog.setDirectory(DialogStartFolder());
  dialog.selectFile(startName);
  return runFileDialog(dialog);
}

EditorPrompts::Answer QtEditorPrompts::ask(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), forLabel(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

void QtEditorPrompts::showError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), forLabel(text), QMessageBox::Ok, parent);
  box.exec();
}

void QtEditorPrompts::showMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, boxCaption(), forLabel(text), QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace tv
