/*
 * Plays wave files by path, keeping a QSoundEffect per path for later calls, and beeps when a file
 * is missing or cannot be played. play() stops what sounds before starting the next, unless noStop
 * is set and something is playing.
 */
#include "QtSoundPort.h"

#include "SjisQt.h"
#include "WaveFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace tv {

QtSoundPort::QtSoundPort() = default;
QtSoundPort::~QtSoundPort() { stopAll(); }

bool QtSoundPort::isPlaying() const {
  for (const auto& [path, e] : effects_) {
    if (e->isPlaying()) return true;
  }
  return false;
}

void QtSoundPort::stopAll() {
  for (auto& [path, e] : effects_) e->stop();
}

void QtSoundPort::play(const std::string& sjisPath, bool noStop) {
  if (noStop && isPlaying()) return;
  stopAll();
  const QString path = QStringFromSjis(sjisPath);
  auto found = effects_.find(sjisPath);
  // The file must exist on every call, but its format is checked only until it has an effect.
  if (!QFileInfo(path).isFile() || (found == effects_.end() && !IsPlayableWaveFile(path))) {
    QApplication::beep();  // the platform's default sound
    return;
  }
  auto& effect = effects_[sjisPath];
  if (!effect) {
    effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(path));
  }
  if (effect->status() == QSoundEffect::Error) {
    QApplication::beep();
    return;
  }
  effect->play();
}

}  // namespace tv
