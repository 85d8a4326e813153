#pragma once
// A music track played in a loop on the default audio output, with the position being heard
// for the show to follow: the samples are ours (decoded once), pulled by a Qt audio sink, so the
// position is the count of frames the sink has taken minus those still in its buffer.
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class QAudioSink;

namespace tv {

class LoopingPcm;

class QtMusicPlayer : public QObject {
  Q_OBJECT

 public:
  explicit QtMusicPlayer(QObject* parent = nullptr);
  ~QtMusicPlayer() override;

  // The default output's sample rate (what the track is to be decoded at); 0 when there is no
  // output to play on.
  static int OutputRate();

  // Plays mono samples at `rate` from startMs on (before the track's start: silence first), in a
  // loop or once (silence after the end). false when the output refuses them (nothing plays).
  bool start(std::vector<float> samples, int rate, bool loop = true, int64_t startMs = 0);
  void stop();
  bool playing() const;
  // Where the track is being heard, ms into it (in a loop 0 .. length, back to 0 at every loop;
  // once, on past the end); -1 when nothing plays.
  int64_t positionMs() const;
  int64_t lengthMs() const;

 private:
  std::unique_ptr<LoopingPcm> pcm_;
  std::unique_ptr<QAudioSink> sink_;
  int rate_ = 0;
  int bytesPerFrame_ = 0;
  bool loop_ = true;
};

}  // namespace tv
