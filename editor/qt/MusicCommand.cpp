/*
 * Attaches music to the list and makes the preview run to it. A changed link leads to reload(),
 * which decodes and analyses the file on a separate thread and gets the result back in analysed()
 * through the window's event loop. While the run's timer is on, the clock turns the heard position
 * into the number of ticks due, and tickRan() moves the timeline along. The menu handlers change
 * the link or the list and mark the window as modified. Widgets and members are touched on the
 * window's thread; the worker shares just the Job.
 */
#include "MusicCommand.h"

#include "EditorMenuTable.h"
#include "EditorPreview.h"
#include "EditorTexts.h"
#include "FGEdit.h"
#include "MusicAnalysis.h"
#include "TimelineWidget.h"
#include "MusicTiming.h"
#include "SjisQt.h"
#include "SjisText.h"
#include "WidgetRunView.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLayout>
#include <QMenu>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

namespace tv {
namespace {

std::string Message(const QString& text) { return SjisFromQString(text); }

QString FileNameOf(const MusicLink& link) {
  // Going through UTF-8 keeps a name with Japanese characters intact whatever the system's narrow
  // encoding is.
  const std::u8string u8 = link.file.filename().u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), static_cast<qsizetype>(u8.size()));
}

}  // namespace

// One decode and analysis on its thread. The thread posts its stages and its result to the
// command while `receiver` is set; the command clears it (under the lock) when the work is dropped,
// so that nothing reaches a command that is gone or has moved on to other music.
struct MusicCommand::Job {
  std::mutex lock;
  MusicCommand* receiver = nullptr;
  // Atomic because the worker reads it without taking the lock, to skip costly steps once the work
  // is dropped.
  std::atomic<bool> dropped{false};
  template <class F>
  void post(F f) {
    // Held across the posting, so drop() waits until it is done and the receiver cannot go away
    // halfway. A call still queued after a drop tests receiver again before it uses it.
    std::lock_guard<std::mutex> hold(lock);
    if (receiver) QMetaObject::invokeMethod(receiver, std::move(f), Qt::QueuedConnection);
  }
  void drop() {
    std::lock_guard<std::mutex> hold(lock);
    receiver = nullptr;
    dropped = true;
  }
};

// Filled by the worker and then handed over whole by a queued call, after which the worker no
// longer touches it, so it needs no lock.
struct MusicCommand::Analysed {
  music::MusicOverview overview;
  std::vector<float> playback;
  int playbackRate = 0;
  std::string problem;
};

MusicCommand::MusicCommand(TfrmGEdit& window) : QObject(&window), window_(window) {
  setObjectName(QStringLiteral("musicCommand"));
  timeline_ = window.pnlTimeline;

  // The items are the menu table's (File, Edit and Run menus); their keys act in the whole window.
  auto item = [this, &window](EditorCommand command, void (MusicCommand::*handler)()) {
    QAction* a = window.action(command);
    // An action missing from the window leaves a null pointer, which updateItems() skips.
    if (!a) return a;
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  mnuMusic_ = item(EditorCommand::Music, &MusicCommand::mnuMusicClick);
  mnuMusicOffset_ = item(EditorCommand::MusicOffset, &MusicCommand::mnuMusicOffsetClick);
  mnuMusicRemove_ = item(EditorCommand::MusicRemove, &MusicCommand::mnuMusicRemoveClick);
  mnuSnap_ = item(EditorCommand::Snap, &MusicCommand::mnuSnapClick);
  mnuTap_ = item(EditorCommand::Tap, &MusicCommand::mnuTapClick);

  window.music.onChanged = [this] { reload(); };
  window.run().onTick = [this] { tickRan(); };
  if (WidgetRunView* view = window.runView()) {
    view->setMusicHooks([this] { return ticksForTimerEvent(); }, [this](bool on) { timerChanged(on); });
  }
  updateItems();
}

// The window's members (its music, run and run view, whose hooks call this) are gone before
// the window's children: nothing is left to unhook.
MusicCommand::~MusicCommand() {
  if (job_) job_->drop();  // the thread finishes on its own; what it made is thrown away
}

void MusicCommand::updateItems() {
  EditorMenuState state;
  state.musicLinked = window_.music.link().has_value();
  // Captions and enabling of these three depend on whether music is linked. Snap and tap stay
  // enabled and answer with a message when they cannot work.
  for (auto [command, a] : {std::pair{EditorCommand::Music, mnuMusic_}, std::pair{EditorCommand::MusicOffset, mnuMusicOffset_},
                            std::pair{EditorCommand::MusicRemove, mnuMusicRemove_}}) {
    const EditorMenuItem* item = FindMenuItem(command);
    if (!a || !item) continue;
    a->setText(QString::fromUtf8(MenuItemCaption(*item, state).c_str()));
    a->setEnabled(MenuItemEnabled(*item, state));
  }
}

void MusicCommand::reload() {
  const std::optional<MusicLink>& now = window_.music.link();
  if (now && loadedFile_ && *loadedFile_ == now->file) {
    // Only the offset moved: the music as it was, placed anew.
    if (player_) player_->stop();
    clock_.end();
    // While the analysis is still under way the length is 0 and nothing is drawn yet; analysed()
    // then picks up the newest offset itself.
    if (overview_.lengthMs > 0) timeline_->setMusic(overview_, now->offsetMs);
    updateItems();
    return;
  }
  loadedFile_.reset();
  // The old work is cut off before the state is cleared, so a late result cannot fill in music
  // that has been replaced or removed.
  if (job_) job_->drop();
  job_.reset();
  if (player_) player_->stop();
  clock_.end();
  overview_ = {};
  playback_.clear();
  timeline_->clearMusic();
  updateItems();
  const std::optional<MusicLink>& link = window_.music.link();
  if (!link) return;
  window_.showPanelMessage(Message(QStringLiteral("音楽を読み込んでいます...")));
  loadedFile_ = link->file;
  auto job = std::make_shared<Job>();
  job->receiver = this;
  job_ = job;
  // Asked for here, before the thread starts, and passed to it by value.
  const int outputRate = QtMusicPlayer::OutputRate();
  // The thread holds the job and copies of the link and rate, but not this, so it can run on
  // detached after the command is gone.
  std::thread([job, link = *link, outputRate] {
    auto result = std::make_shared<Analysed>();
    music::ListMusic track = music::LoadLinkedMusic(link, music::kAnalysisRate);
    if (track.playable() && !job->dropped) {
      job->post([job] {
        if (job->receiver) job->receiver->window_.showPanelMessage(Message(QStringLiteral("音楽を解析しています...")));
      });
      // The overview has to come before the samples may be moved out of the track below.
      result->overview = music::OverviewOf(track.decoded);
      if (outputRate > 0 && !job->dropped) {
        // With equal rates the decoded samples are reused; otherwise the file is decoded a second
        // time at the output's rate. An output rate of 0 skips playback but keeps the overview.
        music::ListMusic out = outputRate == music::kAnalysisRate ? std::move(track) : music::LoadLinkedMusic(link, outputRate);
        if (out.playable()) {
          result->playback = std::move(out.decoded.samples);
          result->playbackRate = outputRate;
        }
      }
    }
    result->problem = track.problem;
    job->post([job, link, result] {
      if (job->receiver) job->receiver->analysed(link, *result);
    });
  }).detach();
}

void MusicCommand::analysed(const MusicLink& link, Analysed& result) {
  // Ends busy(). The queued call that led here holds its own reference, so the Job outlives this
  // reset.
  job_.reset();
  overview_ = std::move(result.overview);
  playback_ = std::move(result.playback);
  playbackRate_ = result.playbackRate;
  if (overview_.lengthMs <= 0) {
    window_.showPanelMessage(result.problem.empty() ? music::MusicUnreadableText() : result.problem);
    return;
  }
  // The offset may have been changed during the analysis: started with 0 and since set to 250, the
  // music is placed at 250.
  const int32_t offset = window_.music.link() ? window_.music.link()->offsetMs : link.offsetMs;
  timeline_->setMusic(overview_, offset);
  window_.showPanelMessage(Message(QStringLiteral("音楽: %1（テンポ %2 BPM、拍 %3）")
                                       .arg(FileNameOf(link))
                                       .arg(overview_.bpm, 0, 'f', 1)
                                       .arg(overview_.beatsMs.size())));
}

void MusicCommand::mnuMusicClick() {
  QString chosen;
  if (chooseFile_) {
    chosen = chooseFile_();
  } else {
    chosen = QFileDialog::getOpenFileName(&window_, QStringLiteral("音楽を付ける"), QString(),
                                          QStringLiteral("音楽 (*.wav *.flac *.ogg *.opus *.mp3 *.m4a *.aac);;"
                                                         "すべてのファイル (*)"));
  }
  if (chosen.isEmpty()) return;
  const std::filesystem::path file(chosen.toStdU16String());
  // Replacing the music keeps the offset already set; a first file starts at 0.
  const int32_t offset = window_.music.link() ? window_.music.link()->offsetMs : 0;
  window_.music.attach(file, offset);  // reload() decodes, analyses and reports
  window_.Modified = true;
}

void MusicCommand::mnuMusicOffsetClick() {
  const std::optional<MusicLink>& link = window_.music.link();
  if (!link) return;
  std::optional<int> chosen;
  if (chooseOffset_) {
    chosen = chooseOffset_(link->offsetMs);
  } else {
    bool ok = false;
    const int v = QInputDialog::getInt(&window_, QStringLiteral("音楽の開始位置"),
                                       QStringLiteral("リストの始まりに合わせる音楽の位置（ミリ秒）:"), link->offsetMs,
                                       -kMaxMusicOffsetMs, kMaxMusicOffsetMs, 10, &ok);
    if (ok) chosen = v;
  }
  // A cancelled dialog or an unchanged value returns here, so the list is not marked as modified
  // for nothing.
  if (!chosen || *chosen == link->offsetMs) return;
  window_.music.setOffset(*chosen);
  window_.Modified = true;
}

void MusicCommand::mnuMusicRemoveClick() {
  if (!window_.music.link()) return;
  window_.music.remove();
  window_.Modified = true;
  window_.showPanelMessage(Message(QStringLiteral("音楽を外しました")));
}

void MusicCommand::mnuSnapClick() {
  const std::optional<MusicLink>& link = window_.music.link();
  if (!link || overview_.beatsMs.size() < 2) {
    window_.showPanelMessage(Message(QStringLiteral("拍が見つかりません（音楽を付けて下さい。）")));
    return;
  }
  int top = 0, bottom = 0;
  window_.selectedRows(top, bottom);
  // The snapping works on a copy, so the window's list stays untouched if no row has to move.
  ProgramList snapped = window_.list();
  const std::vector<SnapMove> moved =
      SnapRowsToBeats(snapped, top, bottom, link->offsetMs, {overview_.beatsMs, overview_.onsetsMs}, SnapTo::Both);
  if (moved.empty()) {
    window_.showPanelMessage(Message(QStringLiteral("行はすでに拍の上にあります")));
    return;
  }
  // The step lives until the method returns, so the cell changes below fall within it as one.
  EditStep step(window_.session(), editor_text::kStepSnap);
  for (int r = 0; r < snapped.rowCount(); ++r) {
    const std::string& time = snapped.rows[static_cast<size_t>(r)][kColTime];
    // Rows whose time is unchanged are skipped; the others go through the session instead of
    // straight into the list.
    if (time != window_.list().rows[static_cast<size_t>(r)][kColTime]) window_.session().setCell(r, kColTime, time);
  }
  window_.Modified = true;
  window_.sgdListClick();
  window_.SelectRows(top, bottom);
  window_.showPanelMessage(Message(QStringLiteral("%1 行を拍に合わせました").arg(moved.size())));
}

void MusicCommand::mnuTapClick() {
  EditorRun& run = window_.run();
  if (!run.Running() || !run.Recording()) {
    window_.showPanelMessage(Message(QStringLiteral("タップは録画中に使えます")));
    return;
  }
  // A click in the middle of the preview, at the tick the music has reached.
  const QPoint centre = window_.pbxScreen->rect().center();
  // Press and release go through the run's own mouse handlers, so a tap is recorded by the same
  // path as a click.
  run.pbxScreenMouseDown(centre.x(), centre.y());
  run.pbxScreenMouseUp();
}

int64_t MusicCommand::heardMs() const {
  // A given position source takes precedence over the player. Without a source and with no player
  // sounding, the answer is -1, which means that no music is heard.
  if (position_) return position_();
  return player_ && player_->playing() ? player_->positionMs() : -1;
}

int MusicCommand::ticksForTimerEvent() {
  // Without music each timer event is worth one tick; with it, the clock decides from the heard
  // position how many are due.
  if (!clock_.active()) return 1;
  return clock_.ticksDue(heardMs());
}

void MusicCommand::timerChanged(bool on) {
  const std::optional<MusicLink>& link = window_.music.link();
  if (on) {
    if (!link || overview_.lengthMs <= 0) return;
    // A clock still active belongs to a run that was halted and goes on, so it is not begun again
    // from the present row.
    if (!clock_.active()) clock_.begin(window_.list(), window_.run().PlayRow(), link->offsetMs);
    if (!position_ && !playback_.empty()) {
      if (!player_) player_ = std::make_unique<QtMusicPlayer>();
      // The player starts at the clock's resume position. If it cannot start it is dropped, and
      // heardMs() then reports -1 while the clock stays active.
      if (!player_->start(playback_, playbackRate_, false, clock_.resumeMs())) player_.reset();
    }
    return;
  }
  if (player_) player_->stop();
  // Stop comes before the run is reset: look once it has settled whether the run is over.
  QTimer::singleShot(0, this, [this] {
    // A run that is merely halted keeps its clock for the next start. Since this is the timer's
    // context object, the check is dropped if the command is destroyed first.
    if (!window_.run().Running()) {
      clock_.end();
      timeline_->setPosition(-1);
    }
  });
}

void MusicCommand::tickRan() {
  // Without an active clock the timeline follows the run itself; otherwise the clock counts the
  // tick first, so that the position shown includes it.
  if (!clock_.active()) {
    timeline_->followRun();
    return;
  }
  clock_.tickRan();
  timeline_->setPosition(clock_.latestTickMs());
}

}  // namespace tv
