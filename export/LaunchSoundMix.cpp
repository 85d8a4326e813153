#include "LaunchSoundMix.h"

#include "SjisQt.h"
#include "WaveFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::video {
namespace {

constexpr qint64 kMaxWaveBytes = 256LL * 1024 * 1024;  // a larger "wave" is taken as unplayable

}  // namespace

LaunchSoundMix::LaunchSoundMix(int sampleRate) : sampleRate_(sampleRate), beep_(Beep(sampleRate)) {}
LaunchSoundMix::~LaunchSoundMix() = default;

std::vector<float> LaunchSoundMix::Beep(int sampleRate) {
  // 880 Hz for 0.15 s, at a third of full scale, with 5 ms ramps so that it does not click.
  const auto n = static_cast<size_t>(sampleRate * 15 / 100);
  const auto ramp = static_cast<size_t>(sampleRate / 200);
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) {
    const double env = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(n - i) / ramp});
    v[i] = static_cast<float>(env * 0.33 * std::sin(2 * std::numbers::pi * 880.0 * static_cast<double>(i) / sampleRate));
  }
  return v;
}

const std::vector<float>* LaunchSoundMix::load(const std::string& sjisPath) {
  auto it = waves_.find(sjisPath);
  if (it == waves_.end()) {
    std::unique_ptr<std::vector<float>> wave;
    QFile f(QStringFromSjis(sjisPath));
    if (f.open(QIODevice::ReadOnly) && f.size() <= kMaxWaveBytes) {
      const QByteArray bytes = f.readAll();
      if (auto decoded = DecodeWave(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), sampleRate_)) {
        wave = std::make_unique<std::vector<float>>(std::move(*decoded));
      }
    }
    it = waves_.emplace(sjisPath, std::move(wave)).first;
  }
  return it->second.get();
}

bool LaunchSoundMix::isPlaying() const {
  return current_ && !currentIsBeep_ && position_ < current_->size();
}

void LaunchSoundMix::apply(const SoundCue& cue) {
  if (cue.stop) {
    current_ = nullptr;
    return;
  }
  if (cue.noStop && isPlaying()) return;
  const std::vector<float>* wave = load(cue.file);
  currentIsBeep_ = wave == nullptr;
  current_ = wave ? wave : &beep_;
  position_ = 0;
}

void LaunchSoundMix::render(float* out, size_t n) {
  size_t done = 0;
  if (current_ && position_ < current_->size()) {
    done = std::min(n, current_->size() - position_);
    std::copy_n(current_->data() + position_, done, out);
    position_ += done;
  }
  std::fill(out + done, out + n, 0.0f);
}

}  // namespace tv::video
