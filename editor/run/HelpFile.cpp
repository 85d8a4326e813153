#include "HelpFile.h"

#include "AppPaths.h"
#include "SjisQt.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <string>

namespace tv {

HelpFile HelpFile::parse(const QString& text) {
  HelpFile help;
  const QString marker = QStringLiteral("@topic ");
  QStringList body;
  auto finish = [&] {
    if (help.topics_.empty()) return;
    while (!body.isEmpty() && body.back().trimmed().isEmpty()) body.removeLast();
    help.topics_.back().text = body.join(QChar('\n'));
    body.clear();
  };
  QString all = text;
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  for (const QString& line : all.split(QChar('\n'))) {
    if (line.startsWith(QChar(';'))) continue;
    if (line.startsWith(marker)) {
      finish();
      const QString rest = line.mid(marker.size()).trimmed();
      const qsizetype blank = rest.indexOf(QChar(' '));
      HelpTopic t;
      t.id = blank < 0 ? rest : rest.left(blank);
      t.title = blank < 0 ? rest : rest.mid(blank + 1).trimmed();
      help.topics_.push_back(t);
      continue;
    }
    if (!help.topics_.empty()) body.push_back(line);
  }
  finish();
  return help;
}

std::optional<HelpFile> HelpFile::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  const std::string sjis(bytes.constData(), static_cast<size_t>(bytes.size()));
  HelpFile help = parse(QStringFromSjis(sjis));
  if (help.topics_.empty()) return std::nullopt;
  return help;
}

QString HelpFile::defaultPath() {
  return QStringFromSjis(DataDir()) + QString::fromLatin1(kHelpFileName);
}

int HelpFile::indexOf(const QString& id) const {
  for (size_t i = 0; i < topics_.size(); ++i) {
    if (topics_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> HelpFile::find(const QString& query) const {
  // Full-width blanks separate words as well as ASCII ones.
  const QStringList words = query.split(QRegularExpression(QStringLiteral("[\\s\\x{3000}]+")), Qt::SkipEmptyParts);
  std::vector<int> inTitle, inText;
  if (words.isEmpty()) return {};
  for (size_t i = 0; i < topics_.size(); ++i) {
    const HelpTopic& t = topics_[i];
    bool all = true, allInTitle = true;
    for (const QString& w : words) {
      const bool title = t.title.contains(w, Qt::CaseInsensitive);
      allInTitle = allInTitle && title;
      if (!title && !t.text.contains(w, Qt::CaseInsensitive)) {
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

}  // namespace tv
