/*
 * Shows the editor's dialogs with Qt and adapts them to the session's Shift-JIS strings. A request
 * enters at PromptsAsk, which converts the text, passes it with the parent window to its
 * EditorPrompts and converts the answer back. QtEditorPrompts builds a fresh dialog for each call
 * and blocks until it closes.
 */
#include "EditorPrompts.h"

#include "AppPaths.h"
#include "EditorTexts.h"
#include "SjisQt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tv {

namespace {
// Message texts carry carriage returns between their lines; a label breaks at "\n".
QString forLabel(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QString boxCaption() {
  const QString title = QApplication::applicationDisplayName();
  return title.isEmpty() ? QString::fromUtf8(editor_text::kProgramTitle) : title;
}

// Both choosers end here once their mode and folder are set. A cancelled dialog and an accepted
// one without a file both give an empty string, so callers need only one test.
QString runFileDialog(QFileDialog& dialog) {
  dialog.setNameFilters(ListFileFilters());
  // A name typed without an extension gets this one: "show" comes back as "show.fwl".
  dialog.setDefaultSuffix(QString::fromLatin1(editor_text::kListExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
}  // namespace

QStringList ListFileFilters() {
  return {QString::fromUtf8(editor_text::kListFilter), QString::fromUtf8(editor_text::kAllFilter)};
}

QString QtEditorPrompts::chooseOpenFile(QWidget* parent, const QString& initialFolder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile also accepts a name that does not exist yet; ExistingFile would refuse it.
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
  // An absolute startName brings its own folder along, which is why only a relative one needs
  // setDirectory first.
  dialog.selectFile(startName);
  return runFileDialog(dialog);
}

EditorPrompts::Answer QtEditorPrompts::ask(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8(editor_text::kAskCaption), forLabel(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  // Escape then ends as Cancel, which the switch below handles in its default branch.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

void QtEditorPrompts::showError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(editor_text::kErrorCaption), forLabel(text), QMessageBox::Ok, parent);
  box.exec();
}

void QtEditorPrompts::showMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, boxCaption(), forLabel(text), QMessageBox::Ok, parent);
  box.exec();
}

// Takes ownership of prompts, which must not be null: the calls below use it without a test.
PromptsAsk::PromptsAsk(QWidget* parent, std::unique_ptr<EditorPrompts> prompts)
    : parent_(parent), prompts_(std::move(prompts)) {}

// Null leaves the current prompts in place, so prompts_ never becomes empty through this call.
void PromptsAsk::setPrompts(std::unique_ptr<EditorPrompts> prompts) {
  if (prompts) prompts_ = std::move(prompts);
}

// A cancelled dialog returns before the folder is remembered, so cancelling does not change where
// the next dialog starts. On Windows "C:/shows/a.fwl" is returned with backslashes.
std::string PromptsAsk::chosen(const QString& path) const {
  if (path.isEmpty()) return {};
  RememberDialogFolder(path);
  return SjisFromQString(QDir::toNativeSeparators(path));
}

std::string PromptsAsk::chooseOpenFile(const std::string& dataDir) {
  return chosen(prompts_->chooseOpenFile(parent_, DialogStartFolder(QStringFromSjis(dataDir))));
}

std::string PromptsAsk::chooseSaveFile(const std::string& startName) {
  return chosen(prompts_->chooseSaveFile(parent_, QStringFromSjis(startName)));
}

// The two Answer enums are separate types, so the values are mapped one by one. Anything but Yes
// or No falls out of the switch and becomes Cancel.
EditorAsk::Answer PromptsAsk::ask(const std::string& text) {
  switch (prompts_->ask(parent_, QStringFromSjis(text))) {
    case EditorPrompts::Answer::Yes: return Answer::Yes;
    case EditorPrompts::Answer::No: return Answer::No;
    case EditorPrompts::Answer::Cancel: break;
  }
  return Answer::Cancel;
}

void PromptsAsk::showError(const std::string& text) { prompts_->showError(parent_, QStringFromSjis(text)); }
void PromptsAsk::showMessage(const std::string& text) { prompts_->showMessage(parent_, QStringFromSjis(text)); }

}  // namespace tv
