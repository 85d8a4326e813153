/*
 * Exports the editor's list to a video on a worker thread. mnuVideoClick() gathers the path and
 * the end, exportTo() takes a snapshot of the window and starts the worker, and done() cleans up
 * and reports. The worker reads only its copies and the atomic cancel_; whatever concerns widgets
 * is posted to the GUI thread as a queued call. worker_ doubles as the busy flag: it is set in
 * exportTo(), cleared in done(), and both happen on the GUI thread.
 */
#include "VideoExportCommand.h"

#include "EditorMenuTable.h"

#include "AppPaths.h"

#include "EditorPreview.h"
#include "EditorVideoSource.h"
#include "FGEdit.h"
#include "FontList.h"
#include "ListMusic.h"
#include "SjisQt.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

namespace tv {
namespace {

constexpr int kMaxPassTicks = 1'000'000;  // a pass longer than 14 hours is taken as endless

// Must run on the GUI thread, as it reads widgets. The banner comes from the edit field when there
// is one, so text typed there counts even if the list does not have it yet. Sound slots are
// numbered from 1 to 9, and index 0 is left alone.
EditorExportInput Snapshot(const TfrmGEdit& w) {
  EditorExportInput in;
  in.list = w.list();
  if (w.edtText) in.list.banner = SjisFromQString(w.edtText->text());
  for (int t = 1; t <= 9; ++t) {
    in.sounds.file[static_cast<size_t>(t)] = w.sounds.pyrolan[static_cast<size_t>(t)];
    in.sounds.on[static_cast<size_t>(t)] = w.sounds.play[static_cast<size_t>(t)];
  }
  in.sounds.wait = w.sounds.next;
  in.size = w.pbxScreen ? w.pbxScreen->presetSize() : QSize(640, 480);
  in.canvasFont = ShowCanvasFont();
  in.glyphFont = QApplication::font();
  // Keeps the low 32 bits of the clock, so two exports of one list normally get different seeds.
  in.seed = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
  in.music = w.music.link();
  return in;
}

}  // namespace

VideoExportCommand::VideoExportCommand(TfrmGEdit& window) : QObject(&window), window_(window) {}

// The worker's function uses this object's members, so it has to finish before they go. Setting
// cancel_ first keeps the wait short, and a QThread may not be deleted while it runs.
VideoExportCommand::~VideoExportCommand() {
  if (worker_) {
    cancel_ = true;
    worker_->wait();
    delete worker_;
  }
}

QStringList VideoExportCommand::Filters() {
  return {QStringLiteral("MP4 動画 (*.mp4)"), QStringLiteral("WebM 動画 (*.webm)"),
          QStringLiteral("アニメーション GIF (*.gif)")};
}

QString VideoExportCommand::chooseFileWithDialog() {
  QFileDialog dialog(&window_, QStringLiteral("動画に書き出す"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(Filters());
  QString folder = lastFolder_;
  if (folder.isEmpty() && !window_.ListFileName.empty()) folder = QFileInfo(QStringFromSjis(window_.ListFileName)).absolutePath();
  dialog.setDirectory(folder.isEmpty() ? DialogStartFolder() : folder);
  // A name typed without an extension takes the chosen filter's.
  auto suffixOf = [](const QString& filter) { return filter.section(QStringLiteral("*."), 1).chopped(1); };
  dialog.setDefaultSuffix(suffixOf(Filters().constFirst()));
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog, suffixOf](const QString& f) { dialog.setDefaultSuffix(suffixOf(f)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

std::optional<VideoExportCommand::End> VideoExportCommand::chooseEndWithBox() {
  QMessageBox box(QMessageBox::Question, QStringLiteral("動画に書き出す"),
                  QStringLiteral("リストの音楽がリストより長く続くときは、どこまで書き出しますか？"), QMessageBox::NoButton,
                  &window_);
  QPushButton* toMusic = box.addButton(QStringLiteral("音楽の終わりまで"), QMessageBox::AcceptRole);
  QPushButton* toList = box.addButton(QStringLiteral("リストの終わりまで"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(toMusic);
  box.exec();
  if (box.clickedButton() == toMusic) return End::ListOrMusic;
  if (box.clickedButton() == toList) return End::List;
  // Reached by the cancel button and by closing the box, which both call the export off.
  return std::nullopt;
}

void VideoExportCommand::mnuVideoClick() {
  if (busy()) return;
  const QString path = chooseFile_ ? chooseFile_() : chooseFileWithDialog();
  if (path.isEmpty()) return;
  lastFolder_ = QFileInfo(path).absolutePath();
  End end = End::ListOrMusic;
  // Asked for any linked music, before it is loaded, so its length is not known yet at this point.
  if (window_.music.link()) {
    const std::optional<End> chosen = chooseEnd_ ? chooseEnd_() : chooseEndWithBox();
    if (!chosen) return;
    end = *chosen;
  }
  exportTo(path, end);
}

bool VideoExportCommand::exportTo(const QString& path, End end) {
  // Checked again although mnuVideoClick() did so: its dialogs run event loops in which another
  // export may have started, and exportTo() can be called directly.
  if (busy()) return false;
  // Clears a cancel left from an earlier export, which would otherwise end this one at once.
  cancel_ = false;
  const EditorExportInput input = Snapshot(window_);

  auto* dialog = new QProgressDialog(QStringLiteral("動画に書き出しています...\n%1").arg(QDir::toNativeSeparators(path)),
                                     QStringLiteral("キャンセル"), 0, 0, &window_);
  dialog->setWindowTitle(QStringLiteral("動画に書き出す"));
  dialog->setWindowModality(Qt::NonModal);  // the editor stays usable meanwhile
  dialog->setMinimumDuration(0);
  // By default the dialog resets and hides itself when it reaches its maximum. Here it stays until
  // done() removes it, since the worker may still be finishing the file. The range of 0 to 0 shows
  // a busy bar until the first progress call sets a total.
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  connect(dialog, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
  dialog->show();
  progress_ = dialog;

  // The lambda holds copies of the input, path and end, so later edits do not reach it. Both ways
  // out post done() once, and that call is what ends the busy state.
  worker_ = QThread::create([this, input, path, end] {
    video::ExportResult result;
    const int width = input.size.width(), height = input.size.height();
    // The type and the size before the music, the pass's count and the video's own canvas, each
    // of which takes memory by the size (the length is checked once the pass is counted).
    if (const std::optional<video::ExportResult> refused = video::ExportRefusal(path, width, height, std::nullopt)) {
      QMetaObject::invokeMethod(this, [this, result = *refused, path] { done(result, path); }, Qt::QueuedConnection);
      return;
    }
    std::shared_ptr<const video::MusicTrack> track;
    if (input.music) {
      music::ListMusic music = music::LoadLinkedMusic(*input.music, video::kAudioRate);
      if (music.playable()) {
        track = std::make_shared<video::MusicTrack>(video::MusicTrack{std::move(music.decoded.samples), input.music->offsetMs});
      } else {
        // The video is made without the music, as the show plays without it; the status bar says why.
        QMetaObject::invokeMethod(this, [this, text = music.problem] { window_.showPanelMessage(text); },
                                  Qt::QueuedConnection);
      }
    }
    int frames = cancel_ ? 0 : EditorPassTicks(input, kMaxPassTicks, &cancel_);
    // A negative count means the pass was not seen to end. It skips this step so that the failure
    // branch below still finds it negative. The track is null when there is no playable music.
    if (frames >= 0 && end == End::ListOrMusic) frames = video::FramesUntilEnd(frames, track.get());
    // Tested before the count, because a cancel during counting must be reported as cancelled and
    // not as a failure.
    if (cancel_) {
      result = {video::ExportStatus::Cancelled, {}};
    } else if (frames < 0) {
      result = {video::ExportStatus::Failed, "the list does not come to its end"};
    } else {
      video::RecordingSoundPort cues;
      video::ExportHooks hooks;
      hooks.cancel = &cancel_;
      int shown = -1;
      hooks.progress = [this, &shown](int done, int total) {
        // Only a new whole percent is posted, which keeps the GUI thread's queue short: of 3000
        // frames, 30 to 59 all give 1. The 64-bit factor keeps the product from overflowing int.
        const int percent = static_cast<int>(100LL * done / total);
        if (percent == shown) return;
        shown = percent;
        QMetaObject::invokeMethod(this, [this, done, total] {
          // Runs later on the GUI thread, when the dialog may be gone; the QPointer is then null.
          if (!progress_) return;
          progress_->setMaximum(total);
          progress_->setValue(done);
        }, Qt::QueuedConnection);
      };
      // The canvas is made once the length, too, has passed.
      auto makeSource = [&input, &cues](std::string&) { return std::make_unique<EditorVideoSource>(input, &cues); };
      result = video::ExportVideo({path, frames, true, track}, makeSource, width, height, &cues, hooks);
    }
    QMetaObject::invokeMethod(this, [this, result, path] { done(result, path); }, Qt::QueuedConnection);
  });
  worker_->start();
  return true;
}

void VideoExportCommand::done(const video::ExportResult& result, const QString& path) {
  // This call was posted from inside the worker's function, so the thread may still be on its way
  // out. It is joined before the delete.
  worker_->wait();
  delete worker_;
  // Cleared before the error box and the signal, so busy() is already false while the box is open
  // and when finished() is handled.
  worker_ = nullptr;
  if (progress_) progress_->deleteLater();
  // A cancelled export gets no box, only the signal, since the user asked for it.
  if (result.status == video::ExportStatus::Failed || result.status == video::ExportStatus::Refused) {
    const QString text = QStringLiteral("動画を書き出せませんでした。\n\n%1\n\n%2")
                             .arg(QDir::toNativeSeparators(path), QString::fromStdString(result.message));
    if (showError_) {
      showError_(text);
    } else {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text, QMessageBox::Ok, &window_);
      box.exec();
    }
  }
  emit finished(result.status, path);
}

void ConnectVideoExportItem(TfrmGEdit& window, QAction* item, QMenu* fileMenu) {
  // Made before the check for the item, so the window has its command even without a menu entry.
  // The window is its parent and deletes it.
  auto* command = new VideoExportCommand(window);
  command->setObjectName(QStringLiteral("videoExportCommand"));
  if (!item) return;
  QObject::connect(item, &QAction::triggered, command, &VideoExportCommand::mnuVideoClick);
  const EditorMenuItem* rule = FindMenuItem(EditorCommand::Video);
  // The enabled state is worked out only when the menu opens; a trigger at another time is stopped
  // by the busy check in mnuVideoClick(). Without a rule the item stays enabled.
  QObject::connect(fileMenu, &QMenu::aboutToShow, item, [item, command, rule] {
    EditorMenuState state;
    state.exportBusy = command->busy();
    item->setEnabled(!rule || MenuItemEnabled(*rule, state));
  });
}

}  // namespace tv
