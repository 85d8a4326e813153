#include "ShowMusic.h"

#include "ListMusic.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <thread>

namespace tv {

struct ShowMusic::Pending {
  std::atomic<bool> dropped{false};
  std::atomic<bool> done{false};
};

ShowMusic::~ShowMusic() { stop(); }

bool ShowMusic::decoding() const { return pending_ && !pending_->done; }

void ShowMusic::stop() {
  if (pending_) pending_->dropped = true;
  pending_.reset();
  if (player_) player_->stop();
}

void ShowMusic::start(const ShowSettings& settings, QObject* context, std::function<void()> ready) {
  stop();
  player_.reset();
  if (!ShowPlaysListMusic(settings)) return;
  const int rate = QtMusicPlayer::OutputRate();
  if (rate <= 0) return;
  auto pending = std::make_shared<Pending>();
  pending_ = pending;
  QPointer<QObject> target(context);
  // A long track takes seconds to decode; the thread is left to finish on its own when the show
  // ends first (the decoder cannot be stopped halfway), and what it made is then dropped.
  std::thread([this, pending, target, rate, list = settings.FileName, ready = std::move(ready)]() mutable {
    auto track = std::make_shared<music::ListMusic>(music::LoadListMusic(list, rate));
    pending->done = true;
    if (pending->dropped || !target) return;
    QMetaObject::invokeMethod(target.data(), [this, pending, track, rate, ready = std::move(ready)] {
      // On the GUI thread: `this` lives while its decode is not dropped.
      if (pending->dropped || !track->playable()) return;  // a silent show: no message for it
      auto player = std::make_unique<QtMusicPlayer>();
      if (!player->start(std::move(track->decoded.samples), rate)) return;
      player_ = std::move(player);
      offsetMs_ = track->link->offsetMs;
      pending_.reset();
      if (ready) ready();
    }, Qt::QueuedConnection);
  }).detach();
}

void ShowMusic::follow(ShowSession& session) const {
  if (!player_) return;
  QtMusicPlayer* p = player_.get();
  FollowMusic(session, offsetMs_, player_->lengthMs(), [p] { return p->positionMs(); });
}

}  // namespace tv
