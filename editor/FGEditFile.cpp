#include "FGEdit.h"
#include "FGEditParts.h"

#include "AppPaths.h"

#include "ListFile.h"
#include "ListGrid.h"
#include "SjisQt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace tv {

using namespace gedit;

void TfrmGEdit::setCaption(const QString& caption) { setWindowTitle(caption); }

void TfrmGEdit::showListCaption() { setCaption(kCaptionBase + QStringLiteral(" - ") + QStringFromSjis(ListFileName)); }

bool TfrmGEdit::AskSaveChanges() {
  if (!Modified) return true;
  switch (prompts_->ask(this, QStringLiteral("内容が変更されています\r\r内容を保存しますか？"))) {
    case EditorPrompts::Answer::Yes:
      // A save that failed or was cancelled keeps the list: the command does not go on over it.
      return saveList();
    case EditorPrompts::Answer::No: return true;
    case EditorPrompts::Answer::Cancel: break;
  }
  return false;
}

void TfrmGEdit::syncBannerIn() {
  // The banner's bytes stay as read unless the user has changed the line.
  if (QStringFromSjis(model_->list().banner) != edtText->text()) model_->setBanner(SjisFromQString(edtText->text()));
}

void TfrmGEdit::showBanner() {
  const QString banner = QStringFromSjis(model_->list().banner);
  if (edtText->text() != banner) edtText->setText(banner);
}

std::string TfrmGEdit::chosenPathToSjis(const QString& path) const {
  return SjisFromQString(QDir::toNativeSeparators(path));
}

void TfrmGEdit::mnuNewClick() {
  if (!AskSaveChanges()) return;
  const int column = currentColumn();
  model_->replaceWith([](ProgramList& list) {
    list.rows.assign(1, ListCells{});
    return true;
  });
  setCurrentCell(0, column);  // shows row 0
  ListFileName.clear();
  music.clear();
  edtText->setText(kDefaultBanner);
  model_->setBanner(SjisFromQString(kDefaultBanner));
  UpdateRowStatus();
  setCaption(kCaptionBase);
  Modified = false;
}

bool TfrmGEdit::openInto(bool append) {
  const QString chosen = prompts_->chooseOpenFile(
      this, DialogStartFolder(QStringFromSjis(exeDir_)));
  if (chosen.isEmpty()) return false;
  RememberDialogFolder(chosen);
  const std::string path = chosenPathToSjis(chosen);
  const int row = currentRow();
  const int column = currentColumn();
  syncBannerIn();
  const ProgressSink progress = [this](const std::string& text) { showPanelMessage(text); };
  const bool failed = model_->replaceWith([&](ProgramList& list) {
    return append ? AppendListFile(path, list, progress) : ReadListFile(path, list, progress);
  });
  showPanelMessage({});
  showBanner();
  // The current row keeps its index where the list still has it, else it is the last row.
  ++noClickDepth_;
  setCurrentCell(row, column);
  --noClickDepth_;
  if (failed) {
    UpdateRowStatus();
    prompts_->showError(this, QStringLiteral("ファイルを開くのに失敗しました"));
    return false;
  }
  std::string musicMessage;
  if (!append) {
    ListFileName = path;
    musicMessage = music.opened(path);
  }
  sgdListClick();
  UpdateRowStatus();
  if (!musicMessage.empty()) showPanelMessage(musicMessage);
  if (append) {
    Modified = true;
  } else {
    showListCaption();
    Modified = false;
  }
  return true;
}

void TfrmGEdit::mnuOpenClick() {
  if (!AskSaveChanges()) return;
  openInto(false);
}

void TfrmGEdit::mnuLoadClick() {
  if (!AskSaveChanges()) return;
  openInto(true);
}

bool TfrmGEdit::writeList() {
  syncBannerIn();
  const bool failed = WriteListFile(ListFileName, model_->list(), [this](const std::string& t) { showPanelMessage(t); });
  showPanelMessage({});
  // The music's link goes beside the list; without it a saved list would lose its music.
  if (failed || music.saved(ListFileName)) {
    prompts_->showError(this, QStringLiteral("保存に失敗しました"));
    return false;
  }
  return true;
}

bool TfrmGEdit::saveList() {
  if (ListFileName.empty()) return saveListAs();
  if (!writeList()) return false;
  Modified = false;
  return true;
}

bool TfrmGEdit::saveListAs() {
  QString chosen;
  for (;;) {
    chosen = prompts_->chooseSaveFile(this, saveName_);
    if (chosen.isEmpty()) return false;
    RememberDialogFolder(chosen);
    saveName_ = chosen;
    if (!QFileInfo::exists(chosen)) break;
    const auto answer = prompts_->ask(this, QStringLiteral("このファイル名はすでに存在します\r\r上書きしてよろしいですか？"));
    if (answer == EditorPrompts::Answer::Cancel) return false;
    if (answer == EditorPrompts::Answer::Yes) break;
  }
  ListFileName = chosenPathToSjis(chosen);
  if (!writeList()) return false;
  showListCaption();
  Modified = false;
  return true;
}

void TfrmGEdit::mnuSaveClick() { saveList(); }
void TfrmGEdit::mnuSaveAsClick() { saveListAs(); }

bool TfrmGEdit::FormCloseQuery() {
  if (!AskSaveChanges()) return false;
  TimFire->stop();
  writeSettings();
  emit closing();
  return true;
}

void TfrmGEdit::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}

}  // namespace tv
