#include "ListMusic.h"

#include "SjisText.h"

#include <system_error>

namespace tv::music {

std::string MusicMissingText() { return Sjis("音楽ファイルが見つかりません（音楽なしで再生します。）"); }
std::string MusicUnreadableText() { return Sjis("音楽ファイルを読み込めません（音楽なしで再生します。）"); }
std::string MusicLinkDamagedText() { return Sjis("音楽の設定が読めません（音楽なしで再生します。）"); }

ListMusic LoadLinkedMusic(const MusicLink& link, int sampleRate) {
  ListMusic music;
  music.link = link;
  std::error_code ec;
  if (!std::filesystem::exists(link.file, ec)) {
    music.decoded.error = "no such file";
    music.problem = MusicMissingText();
    return music;
  }
  music.decoded = DecodeMusicFile(link.file, sampleRate);
  if (!music.decoded.ok()) music.problem = MusicUnreadableText();
  return music;
}

ListMusic LoadListMusic(const std::string& sjisListPath, int sampleRate) {
  const MusicLinkRead read = ReadMusicLink(sjisListPath);
  if (read.link) return LoadLinkedMusic(*read.link, sampleRate);
  ListMusic music;
  if (read.damaged) music.problem = MusicLinkDamagedText();
  return music;
}

}  // namespace tv::music
