#pragma once
// The list's music in the editor window: the File menu's music items (attach or replace, the
// offset of the list's tick 0, remove), "拍に合わせる" (snap the chosen rows to the beats) in the
// Edit menu, "タップで打ち上げ" (a tap: the chosen type and colour recorded at the music's
// present moment, as a click in the middle of the preview) in the Run menu, the music drawn in the
// timeline under the preview, and the preview's playback with the music, its ticks following the music's clock.
// The rules are EditorMusic, MusicTiming and MusicRunClock; this only wires them to the widgets.
#include "ListMusic.h"
#include "MusicRunClock.h"
#include "QtMusicPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;

namespace tv {

class TfrmGEdit;
class TimelineWidget;

class MusicCommand : public QObject {
  Q_OBJECT

 public:
  // Adds its items to the window's menus and its strip under the preview.
  explicit MusicCommand(TfrmGEdit& window);
  ~MusicCommand() override;

  void mnuMusicClick();        // attach or replace: asks for the file
  void mnuMusicOffsetClick();  // asks for the offset of tick 0, ms into the music
  void mnuMusicRemoveClick();
  void mnuSnapClick();         // the chosen rows onto the beats and onsets
  void mnuTapClick();          // while recording: a launch at the music's present moment

  // The link changed (opened, attached, removed): decode, analyse, show. Runs by itself. The
  // work goes on a thread of its own, its stages in the status bar, the window usable meanwhile;
  // a newer link or the window's end drops work under way.
  void reload();
  // Decoding or analysing is under way.
  bool busy() const { return job_ != nullptr; }

  const music::MusicOverview& overview() const { return overview_; }
  // The timeline, which draws the music under the cues.
  TimelineWidget* timeline() const { return timeline_; }
  const MusicRunClock& clock() const { return clock_; }
  // The music's position the preview follows; the player's unless a test gives another (< 0:
  // no music playing).
  void setPositionSource(std::function<int64_t()> source) { position_ = std::move(source); }

  // Dialog seams for tests: the music file (empty: cancelled) and the offset (nullopt: cancelled).
  void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }
  void setOffsetChooser(std::function<std::optional<int>(int current)> chooser) { chooseOffset_ = std::move(chooser); }

 private:
  int ticksForTimerEvent();
  void timerChanged(bool on);
  void tickRan();
  int64_t heardMs() const;
  void updateItems();
  struct Job;
  struct Analysed;
  void analysed(const MusicLink& link, Analysed& result);

  TfrmGEdit& window_;
  TimelineWidget* timeline_ = nullptr;
  QAction *mnuMusic_ = nullptr, *mnuMusicOffset_ = nullptr, *mnuMusicRemove_ = nullptr, *mnuSnap_ = nullptr,
          *mnuTap_ = nullptr;
  music::MusicOverview overview_;
  std::vector<float> playback_;  // decoded at the output's rate
  int playbackRate_ = 0;
  std::unique_ptr<QtMusicPlayer> player_;
  MusicRunClock clock_;
  bool wasRunning_ = false;
  std::function<int64_t()> position_;
  std::function<QString()> chooseFile_;
  std::function<std::optional<int>(int)> chooseOffset_;
  std::shared_ptr<Job> job_;  // the work under way, if any
  std::optional<std::filesystem::path> loadedFile_;  // the music analysed or being analysed
};

}  // namespace tv
