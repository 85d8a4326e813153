#include "ShowMusic.h"

#include "ListMusic.h"

namespace tv {

ShowMusic StartShowMusic(const ShowSettings& settings) {
  ShowMusic music;
  if (!ShowPlaysListMusic(settings)) return music;
  const int rate = QtMusicPlayer::OutputRate();
  if (rate <= 0) return music;
  music::ListMusic track = music::LoadListMusic(settings.FileName, rate);
  if (!track.playable()) return music;  // a silent show: the screen saver shows no message for it
  auto player = std::make_unique<QtMusicPlayer>();
  if (!player->start(std::move(track.decoded.samples), rate)) return music;
  music.player = std::move(player);
  music.offsetMs = track.link->offsetMs;
  return music;
}

void ShowMusic::follow(ShowSession& session) const {
  if (!player) return;
  QtMusicPlayer* p = player.get();
  FollowMusic(session, offsetMs, player->lengthMs(), [p] { return p->positionMs(); });
}

}  // namespace tv
