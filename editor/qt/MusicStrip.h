#pragma once
// The strip under the preview while the list has music: the track's loudness over its length,
// its onsets (short grey marks) and beats (yellow marks), the list's tick 0 (its offset, blue)
// and the playback position (red). Shows only; the editor's music command feeds it.
#include "ListMusic.h"

#include <QWidget>

#include <cstdint>

namespace tv {

class MusicStrip : public QWidget {
  Q_OBJECT

 public:
  explicit MusicStrip(QWidget* parent = nullptr);
  void setOverview(music::MusicOverview overview, int32_t offsetMs);
  void clear();
  // ms into the music; < 0 hides the position line.
  void setPosition(int64_t ms);
  int64_t position() const { return positionMs_; }
  const music::MusicOverview& overview() const { return overview_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int xOf(double ms) const;
  music::MusicOverview overview_;
  int32_t offsetMs_ = 0;
  int64_t positionMs_ = -1;
};

}  // namespace tv
