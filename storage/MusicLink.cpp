#include "MusicLink.h"

#include "FileIo.h"

#include <charconv>
#include <system_error>

namespace tv {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kHeading = "[Music]";
constexpr std::uintmax_t kMaxSidecarBytes = 64 * 1024;

std::string Utf8Of(const fs::path& p) {
  const std::u8string u8 = p.generic_u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path PathOfUtf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

fs::path ListFolder(const fs::path& listPath) {
  std::error_code ec;
  const fs::path abs = fs::absolute(listPath, ec);
  return (ec ? listPath : abs).parent_path();
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::status(p, ec));
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int32_t OffsetOf(std::string_view text) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || v < -kMaxMusicOffsetMs || v > kMaxMusicOffsetMs) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

std::string MusicSidecarPath(const std::string& sjisListPath) { return sjisListPath + ".music"; }

std::string MusicLinkText(const fs::path& listPath, const MusicLink& link) {
  const fs::path folder = ListFolder(listPath);
  const fs::path music = link.file.lexically_normal();
  const fs::path relative = music.lexically_relative(folder);
  std::string text = std::string(kHeading) + "\r\n";
  // Another drive (Windows) has no relative path: the absolute one then stands alone.
  if (!relative.empty()) text += "File=" + Utf8Of(relative) + "\r\n";
  text += "Absolute=" + Utf8Of(music) + "\r\n";
  text += "Offset=" + std::to_string(link.offsetMs) + "\r\n";
  return text;
}

MusicLinkRead ParseMusicLink(std::string_view text, const fs::path& listPath) {
  MusicLinkRead result;
  std::optional<std::string_view> file, absolute, offset;
  bool headed = false;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = Trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // a byte-order mark from an editor
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      headed = line == kHeading;
      continue;
    }
    const size_t eq = line.find('=');
    if (!headed || eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key == "File") file = value;
    else if (key == "Absolute") absolute = value;
    else if (key == "Offset") offset = value;
  }
  const fs::path folder = ListFolder(listPath);
  std::optional<fs::path> resolved;
  if (file && !file->empty()) {
    const fs::path p = PathOfUtf8(*file);
    resolved = (p.is_absolute() ? p : folder / p).lexically_normal();
  }
  if (absolute && !absolute->empty() && (!resolved || !Exists(*resolved))) {
    const fs::path p = PathOfUtf8(*absolute);
    if (p.is_absolute() && (Exists(p) || !resolved)) resolved = p.lexically_normal();
  }
  if (!resolved) {
    result.damaged = true;
    return result;
  }
  result.link = MusicLink{*resolved, offset ? OffsetOf(*offset) : 0};
  return result;
}

MusicLinkRead ReadMusicLink(const std::string& sjisListPath) {
  const std::string sidecar = MusicSidecarPath(sjisListPath);
  if (!PathExists(sidecar)) return {};
  std::string bytes;
  std::error_code ec;
  if (fs::file_size(NativePath(sidecar), ec) > kMaxSidecarBytes || ec || !ReadWholeFile(sidecar, bytes)) {
    return {std::nullopt, true};
  }
  return ParseMusicLink(bytes, NativePath(sjisListPath));
}

bool WriteMusicLink(const std::string& sjisListPath, const std::optional<MusicLink>& link) {
  const std::string sidecar = MusicSidecarPath(sjisListPath);
  if (!link) {
    std::error_code ec;
    fs::remove(NativePath(sidecar), ec);
    return static_cast<bool>(ec);
  }
  FileReplacer out(sidecar);
  if (!out.open()) return true;
  if (!out.write(MusicLinkText(NativePath(sjisListPath), *link))) return true;
  return !out.commit();
}

}  // namespace tv
