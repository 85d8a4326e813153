#pragma once
// The help file "Tarvelle.hlp" in the data folder: Shift-JIS text in topics. A line
// "@topic <id> <title>" starts a topic, the lines up to the next one are its text, lines that
// start with ";" are comments. The first topic is the contents page. Plain C++ for both faces:
// topics are held in UTF-16, as both faces show them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr const char* kHelpFileName = "Tarvelle.hlp";

// The viewer's fixed texts (UTF-8), the same on both faces.
inline constexpr const char* kHelpViewerCaption = "Velyraエディタ ﾍﾙﾌﾟ";
inline constexpr const char* kHelpContentsTab = "目次";
inline constexpr const char* kHelpFinderTab = "検索";
inline constexpr const char* kHelpFinderPrompt = "探したい言葉を入力してください";
inline constexpr const char* kHelpErrorCaption = "ヘルプ";
inline constexpr const char* kHelpOpenFailed = "ヘルプファイルを開けませんでした";

struct HelpTopic {
  std::u16string id;
  std::u16string title;
  std::u16string text;  // lines joined by '\n', trailing blank lines dropped
};

class HelpFile {
 public:
  // Parses help text (already Unicode). Text before the first topic line is ignored.
  static HelpFile parse(std::u16string_view text);
  // Parses the bytes of a help file (Shift-JIS).
  static HelpFile parseSjis(std::string_view bytes);
  // Reads a help file by its Shift-JIS path; nullopt when it cannot be read or holds no topic.
  static std::optional<HelpFile> load(const std::string& sjisPath);
  // sjisDataDir (with its trailing separator) + "Tarvelle.hlp".
  static std::string pathIn(const std::string& sjisDataDir);

  const std::vector<HelpTopic>& topics() const { return topics_; }
  int indexOf(std::u16string_view id) const;  // -1 when there is no such topic

  // Topic finder: the indexes of the topics whose title or text holds every word of the query
  // (words split at blanks, full-width ones too; letters compared without regard to case),
  // topics with every word in the title first. An empty query finds nothing.
  std::vector<int> find(std::u16string_view query) const;

 private:
  std::vector<HelpTopic> topics_;
};

// The error text when the help file cannot be opened: the fixed message, a line feed, the path
// (UTF-8; the path given in UTF-8 too).
std::string HelpOpenErrorText(const std::string& utf8Path);

}  // namespace tv
