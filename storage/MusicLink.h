#pragma once
// The music track of a fireworks list. The list file itself never changes (other readers must see
// nothing new), so the link lives in a sidecar beside it: "<list file name>.music", UTF-8 text of
// "key=value" lines under a "[Music]" heading:
//   File=music/song.ogg        the music's path relative to the list's folder, '/' separators
//   Absolute=/home/me/song.ogg the same file's absolute path, tried when the relative one is gone
//   Offset=1200                the music's time at tick 0 of the list, milliseconds (may be < 0:
//                              the music then starts that much after tick 0)
// The relative path is what makes a list and its music survive a move of the two together; the
// absolute one covers a list moved (or saved as) elsewhere while the music stays where it was.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

struct MusicLink {
  std::filesystem::path file;  // absolute
  int32_t offsetMs = 0;        // music time of tick 0, ms
  friend bool operator==(const MusicLink&, const MusicLink&) = default;
};

inline constexpr int32_t kMaxMusicOffsetMs = 3'600'000;  // one hour either way

// The sidecar's path for a list (Shift-JIS, as the list functions take it).
std::string MusicSidecarPath(const std::string& sjisListPath);

struct MusicLinkRead {
  std::optional<MusicLink> link;  // none: the list has no music (no sidecar, or one without File)
  bool damaged = false;           // a sidecar that could not be read or held no usable link
};

// Reads the sidecar of a list. The link's file is the relative path resolved against the list's
// folder, or the absolute one when only that exists, or else the resolved relative path (so the
// caller reports a missing file under the name the user expects). An Offset that is missing or no
// integer within +-kMaxMusicOffsetMs reads as 0. Never fails the list.
MusicLinkRead ReadMusicLink(const std::string& sjisListPath);

// Writes (or, with no link, removes) the sidecar of a list saved at sjisListPath; the relative
// path is computed from that path, so a save as into another folder still points at the same
// music. true when it FAILED (as the list functions).
bool WriteMusicLink(const std::string& sjisListPath, const std::optional<MusicLink>& link);

// The sidecar's text for a link of a list at listPath (what WriteMusicLink writes), and its reader.
std::string MusicLinkText(const std::filesystem::path& listPath, const MusicLink& link);
MusicLinkRead ParseMusicLink(std::string_view text, const std::filesystem::path& listPath);

}  // namespace tv
