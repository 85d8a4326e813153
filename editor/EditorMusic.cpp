#include "EditorMusic.h"

#include "ListMusic.h"

#include <algorithm>
#include <system_error>

namespace tv {

std::string EditorMusic::opened(const std::string& sjisListPath) {
  const MusicLinkRead read = ReadMusicLink(sjisListPath);
  set(read.link);
  if (read.damaged) return music::MusicLinkDamagedText();
  std::error_code ec;
  if (link_ && !std::filesystem::exists(link_->file, ec)) return music::MusicMissingText();
  return {};
}

bool EditorMusic::saved(const std::string& sjisListPath) const { return WriteMusicLink(sjisListPath, link_); }

void EditorMusic::attach(const std::filesystem::path& file, int32_t offsetMs) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  set(MusicLink{(ec ? file : absolute).lexically_normal(), offsetMs});
}

void EditorMusic::setOffset(int32_t offsetMs) {
  if (!link_) return;
  MusicLink changed = *link_;
  changed.offsetMs = std::clamp(offsetMs, -kMaxMusicOffsetMs, kMaxMusicOffsetMs);
  set(changed);
}

}  // namespace tv
