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

  // Plays mono samples at `rate` in a loop from their start. false when the output refuses them
  // (nothing plays then).
  bool start(std::vector<float> samples, int rate);
  void stop();
  bool playing() const;
  // Where the track is being heard, ms into it (0 .. length, back to 0 at every loop); -1 when
  // nothing plays.
  int64_t positionMs() const;
  int64_t lengthMs() const;

 private:
  std::unique_ptr<LoopingPcm> pcm_;
  std::unique_ptr<QAudioSink> sink_;
  int rate_ = 0;
  int bytesPerFrame_ = 0;
};

}  // namespace tv
