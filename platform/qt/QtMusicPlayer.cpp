/*
 * Plays float samples through a QAudioSink that pulls from LoopingPcm, which writes the one
 * channel to every channel of the output and counts the frames handed out. start() makes the
 * source before the sink and stop() drops the sink first, because the sink reads through a bare
 * pointer. The position heard is that count less what the sink still buffers.
 */
#include "QtMusicPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace tv {

// The track, endlessly, in the sink's format (every channel the same), counting what it gave.
class LoopingPcm : public QIODevice {
 public:
  LoopingPcm(std::vector<float> samples, QAudioFormat format, bool loop, int64_t firstFrame)
      : samples_(std::move(samples)), format_(format), loop_(loop), given_(firstFrame) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return std::numeric_limits<qint32>::max(); }
  int64_t framesGiven() const { return given_; }
  size_t frames() const { return samples_.size(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const int channels = format_.channelCount();
    const int bytes = format_.bytesPerFrame();
    // Whole frames only: what is left of maxSize below one frame stays unfilled and is not part of
    // the returned size.
    const qint64 count = maxSize / bytes;
    for (qint64 f = 0; f < count; ++f) {
      const auto n = static_cast<int64_t>(samples_.size());
      float x = 0.0f;
      // given_ runs on across loops, so the remainder picks the sample, brought to 0 or above to
      // serve as an index.
      if (n > 0 && loop_) x = samples_[static_cast<size_t>(((given_ % n) + n) % n)];
      else if (given_ >= 0 && given_ < n) x = samples_[static_cast<size_t>(given_)];
      for (int c = 0; c < channels; ++c) {
        char* at = data + f * bytes + c * format_.bytesPerSample();
        if (format_.sampleFormat() == QAudioFormat::Float) {
          std::memcpy(at, &x, sizeof x);
        } else {
          // Clamped before scaling, as a louder sample would not fit 16 bits: 1.5 counts as 1.0
          // and is written as 32767.
          const auto v = static_cast<int16_t>(std::clamp(x, -1.0f, 1.0f) * 32767);
          std::memcpy(at, &v, sizeof v);
        }
      }
      ++given_;
    }
    return count * bytes;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::vector<float> samples_;
  QAudioFormat format_;
  bool loop_;
  int64_t given_;  // the track's frame that comes next (negative: silence before the start)
};

QtMusicPlayer::QtMusicPlayer(QObject* parent) : QObject(parent) {}
QtMusicPlayer::~QtMusicPlayer() { stop(); }

int QtMusicPlayer::OutputRate() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return 0;
  return device.preferredFormat().sampleRate() > 0 ? device.preferredFormat().sampleRate() : 48000;
}

bool QtMusicPlayer::start(std::vector<float> samples, int rate, bool loop, int64_t startMs) {
  // The old sink has to be gone before pcm_ is replaced below, or it would read from a deleted
  // source.
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || samples.empty()) return false;
  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(std::max(1, device.preferredFormat().channelCount()));
  format.setSampleFormat(QAudioFormat::Int16);
  // 16 bits are tried first, then float: readData() writes only these two, so the start fails when
  // the device takes neither.
  if (!device.isFormatSupported(format)) format.setSampleFormat(QAudioFormat::Float);
  if (!device.isFormatSupported(format)) return false;
  rate_ = rate;
  bytesPerFrame_ = format.bytesPerFrame();
  loop_ = loop;
  pcm_ = std::make_unique<LoopingPcm>(std::move(samples), format, loop, startMs * rate / 1000);
  pcm_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setBufferSize(rate / 10 * bytesPerFrame_);  // 100 ms: the position stays close to the ear
  sink_->start(pcm_.get());
  if (sink_->error() != QAudio::NoError) {
    stop();
    return false;
  }
  return true;
}

void QtMusicPlayer::stop() {
  if (sink_) sink_->stop();
  sink_.reset();
  pcm_.reset();
}

bool QtMusicPlayer::playing() const { return sink_ && sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState; }

int64_t QtMusicPlayer::positionMs() const {
  if (!playing() || !pcm_ || pcm_->frames() == 0) return -1;
  const int64_t buffered = (sink_->bufferSize() - sink_->bytesFree()) / std::max(1, bytesPerFrame_);
  const int64_t heard = pcm_->framesGiven() - buffered;
  const auto n = static_cast<int64_t>(pcm_->frames());
  // With 96000 frames at 48000 Hz, 100000 given and 4800 buffered, frame 95200 is heard: 1983 ms,
  // still the end of the first round though the source is already in the second.
  return (loop_ ? ((heard % n) + n) % n : std::max<int64_t>(0, heard)) * 1000 / rate_;
}

int64_t QtMusicPlayer::lengthMs() const {
  return pcm_ && rate_ > 0 ? static_cast<int64_t>(pcm_->frames()) * 1000 / rate_ : 0;
}

}  // namespace tv
