#include "HelpFile.h"

#include "FileIo.h"
#include "SjisText.h"

#include <algorithm>

namespace tv {
namespace {

bool IsBlank(char16_t c) {
  switch (c) {
    case u' ': case u'\t': case u'\n': case u'\r': case u'\v': case u'\f':
    case u'\u00A0': case u'\u3000':  // no-break and ideographic (full-width) spaces
      return true;
    default:
      return false;
  }
}

// Simple case folding for what a help text holds: ASCII, full-width Latin letters, Latin-1,
// Greek and Cyrillic capitals.
char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= u'\uFF21' && c <= u'\uFF3A') return static_cast<char16_t>(c + 32);  // Ａ..Ｚ
  if (c >= u'\u00C0' && c <= u'\u00DE' && c != u'\u00D7') return static_cast<char16_t>(c + 32);
  if (c >= u'\u0391' && c <= u'\u03A9' && c != u'\u03A2') return static_cast<char16_t>(c + 32);
  if (c >= u'\u0410' && c <= u'\u042F') return static_cast<char16_t>(c + 32);
  if (c >= u'\u0400' && c <= u'\u040F') return static_cast<char16_t>(c + 80);
  return c;
}

std::u16string Folded(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = Fold(c);
  return out;
}

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::u16string> Words(std::u16string_view query) {
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < query.size()) {
    while (i < query.size() && IsBlank(query[i])) ++i;
    const size_t start = i;
    while (i < query.size() && !IsBlank(query[i])) ++i;
    if (i > start) words.push_back(Folded(query.substr(start, i - start)));
  }
  return words;
}

}  // namespace

HelpFile HelpFile::parse(std::u16string_view text) {
  HelpFile help;
  constexpr std::u16string_view marker = u"@topic ";
  std::vector<std::u16string_view> body;
  auto finish = [&] {
    if (help.topics_.empty()) return;
    while (!body.empty() && Trimmed(body.back()).empty()) body.pop_back();
    std::u16string joined;
    for (size_t i = 0; i < body.size(); ++i) {
      if (i > 0) joined += u'\n';
      joined += body[i];
    }
    help.topics_.back().text = std::move(joined);
    body.clear();
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    // A line ends at CR LF, CR or LF.
    size_t end = pos;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
    const std::u16string_view line = text.substr(pos, end - pos);
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    pos = end + 1;

    if (!line.empty() && line.front() == u';') continue;
    if (line.substr(0, marker.size()) == marker) {
      finish();
      const std::u16string_view rest = Trimmed(line.substr(marker.size()));
      const size_t blank = rest.find(u' ');
      HelpTopic t;
      t.id = std::u16string(blank == std::u16string_view::npos ? rest : rest.substr(0, blank));
      t.title = std::u16string(blank == std::u16string_view::npos ? rest : Trimmed(rest.substr(blank + 1)));
      help.topics_.push_back(std::move(t));
      continue;
    }
    if (!help.topics_.empty()) body.push_back(line);
  }
  finish();
  return help;
}

HelpFile HelpFile::parseSjis(std::string_view bytes) { return parse(SjisToUtf16(bytes)); }

std::optional<HelpFile> HelpFile::load(const std::string& sjisPath) {
  std::string bytes;
  if (!ReadWholeFile(sjisPath, bytes)) return std::nullopt;
  HelpFile help = parseSjis(bytes);
  if (help.topics_.empty()) return std::nullopt;
  return help;
}

std::string HelpFile::pathIn(const std::string& sjisDataDir) { return sjisDataDir + kHelpFileName; }

int HelpFile::indexOf(std::u16string_view id) const {
  for (size_t i = 0; i < topics_.size(); ++i) {
    if (topics_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> HelpFile::find(std::u16string_view query) const {
  const std::vector<std::u16string> words = Words(query);
  if (words.empty()) return {};
  std::vector<int> inTitle, inText;
  for (size_t i = 0; i < topics_.size(); ++i) {
    const std::u16string title = Folded(topics_[i].title);
    const std::u16string text = Folded(topics_[i].text);
    bool all = true, allInTitle = true;
    for (const std::u16string& w : words) {
      const bool atTitle = title.find(w) != std::u16string::npos;
      allInTitle = allInTitle && atTitle;
      if (!atTitle && text.find(w) == std::u16string::npos) {
        all = false;
        break;
      }
    }
    if (!all) continue;
    (allInTitle ? inTitle : inText).push_back(static_cast<int>(i));
  }
  inTitle.insert(inTitle.end(), inText.begin(), inText.end());
  return inTitle;
}

std::string HelpOpenErrorText(const std::string& utf8Path) { return std::string(kHelpOpenFailed) + "\n" + utf8Path; }

}  // namespace tv
