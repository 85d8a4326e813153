// The help file: topics, the contents page and the topic finder.
#include "HelpFile.h"

#include "SjisText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tv {
namespace {

const QString kSample = QString::fromUtf8(
    "; a comment\n"
    "@topic contents 目次\n"
    "はじめに、録画\n"
    "@topic rec 録画のしかた\n"
    "Press F5 to Record.\r\n"
    "; not text\r\n"
    "クリックで花火を書き込みます。\n"
    "\n"
    "@topic linux Linux で使う\n"
    "xss-lock と xautolock\n");

std::vector<QString> Titles(const HelpFile& h, const std::vector<int>& idx) {
  std::vector<QString> out;
  for (int i : idx) out.push_back(h.topics()[static_cast<size_t>(i)].title);
  return out;
}

TEST(HelpFile, ParsesTopicsWithTheirTitlesAndText) {
  const HelpFile h = HelpFile::parse(kSample);
  ASSERT_EQ(h.topics().size(), 3u);
  EXPECT_EQ(h.topics()[0].id, QStringLiteral("contents"));
  EXPECT_EQ(h.topics()[1].title, QString::fromUtf8("録画のしかた"));
  EXPECT_EQ(h.topics()[1].text, QString::fromUtf8("Press F5 to Record.\nクリックで花火を書き込みます。"));
  EXPECT_EQ(h.indexOf(QStringLiteral("linux")), 2);
  EXPECT_EQ(h.indexOf(QStringLiteral("none")), -1);
}

TEST(HelpFile, FinderFindsTopicsByAWordTitlesFirst) {
  const HelpFile h = HelpFile::parse(kSample);
  EXPECT_EQ(Titles(h, h.find(QString::fromUtf8("録画"))),
            (std::vector<QString>{QString::fromUtf8("録画のしかた"), QString::fromUtf8("目次")}));
  EXPECT_EQ(Titles(h, h.find(QStringLiteral("XSS-LOCK"))), (std::vector<QString>{QString::fromUtf8("Linux で使う")}));
  // Every word must appear; a full-width blank separates words too.
  EXPECT_EQ(Titles(h, h.find(QString::fromUtf8("record　花火"))), (std::vector<QString>{QString::fromUtf8("録画のしかた")}));
  EXPECT_TRUE(h.find(QString::fromUtf8("record linux")).empty());
  EXPECT_TRUE(h.find(QStringLiteral("  ")).empty());
}

TEST(HelpFile, LoadsShiftJisAndRejectsMissingOrEmptyFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Tarvelle.hlp"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const std::string sjis = Utf8ToSjis(kSample.toStdString());
  f.write(sjis.data(), static_cast<qint64>(sjis.size()));
  f.close();
  const auto loaded = HelpFile::load(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->topics()[1].title, QString::fromUtf8("録画のしかた"));

  EXPECT_FALSE(HelpFile::load(dir.filePath(QStringLiteral("missing.hlp"))).has_value());
  QFile empty(dir.filePath(QStringLiteral("empty.hlp")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write("no topics here\r\n");
  empty.close();
  EXPECT_FALSE(HelpFile::load(empty.fileName()).has_value());
}

TEST(HelpFile, TheShippedFileOpensOnItsContentsAndFindsTheLinuxTopic) {
  const auto help = HelpFile::load(QStringLiteral(TARVELLE_HELP_FILE));
  ASSERT_TRUE(help.has_value()) << TARVELLE_HELP_FILE;
  EXPECT_EQ(help->topics().front().id, QStringLiteral("contents"));
  const auto found = help->find(QStringLiteral("xautolock"));
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(help->topics()[static_cast<size_t>(found.front())].id, QStringLiteral("linux"));
  // Every topic is listed on the contents page.
  for (const HelpTopic& t : help->topics()) {
    if (t.id != QStringLiteral("contents")) {
      EXPECT_TRUE(help->topics().front().text.contains(t.title)) << t.id.toStdString();
    }
  }
}

}  // namespace
}  // namespace tv
