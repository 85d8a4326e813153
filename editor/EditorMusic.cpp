#include "EditorMusic.h"

#include "ListMusic.h"

#include <system_error>

namespace tv {

std::string EditorMusic::opened(const std::string& sjisListPath) {
  const MusicLinkRead read = ReadMusicLink(sjisListPath);
  link_ = read.link;
  if (read.damaged) return music::MusicLinkDamagedText();
  std::error_code ec;
  if (link_ && !std::filesystem::exists(link_->file, ec)) return music::MusicMissingText();
  return {};
}

bool EditorMusic::saved(const std::string& sjisListPath) const { return WriteMusicLink(sjisListPath, link_); }

void EditorMusic::attach(const std::filesystem::path& file, int32_t offsetMs) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  link_ = MusicLink{(ec ? file : absolute).lexically_normal(), offsetMs};
}

}  // namespace tv
