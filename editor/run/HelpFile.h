#pragma once
// The help file "Tarvelle.hlp" in the data folder (DataDir()): Shift-JIS text in topics. A line
// "@topic <id> <title>" starts a topic, the lines up to the next one are its text, lines that
// start with ";" are comments. The first topic is the contents page.
#include <QString>

#include <optional>
#include <vector>

namespace tv {

inline constexpr const char* kHelpFileName = "Tarvelle.hlp";

struct HelpTopic {
  QString id;
  QString title;
  QString text;
};

class HelpFile {
 public:
  // Parses help text (already Unicode). Text before the first topic line is ignored.
  static HelpFile parse(const QString& text);
  // Reads a help file (Shift-JIS); nullopt when it cannot be read or holds no topic.
  static std::optional<HelpFile> load(const QString& path);
  // DataDir() + "Tarvelle.hlp": beside the executable, or in share/tarvelle/ when installed.
  static QString defaultPath();

  const std::vector<HelpTopic>& topics() const { return topics_; }
  int indexOf(const QString& id) const;  // -1 when there is no such topic

  // Topic finder: the indexes of the topics whose title or text holds every word of the query
  // (words split at blanks, letters compared without regard to case), titles matches first.
  // An empty query finds nothing.
  std::vector<int> find(const QString& query) const;

 private:
  std::vector<HelpTopic> topics_;
};

}  // namespace tv
