// The help file: topics, the contents page and the topic finder.
#include "HelpFile.h"

#include "EditorMenuTable.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace tv {
namespace {

// The sample mixes LF and CR LF line ends, and puts a comment both before the first topic and
// inside one. 録画 stands in the title of "rec" but only in the text of "contents", which the finder
// test needs to tell title matches from text matches.
const std::u16string kSample =
    u"; a comment\n"
    u"@topic contents 目次\n"
    u"はじめに、録画\n"
    u"@topic rec 録画のしかた\n"
    u"Press F5 to Record.\r\n"
    u"; not text\r\n"
    u"クリックで花火を書き込みます。\n"
    u"\n"
    u"@topic linux Linux で使う\n"
    u"xss-lock と xautolock\n";

// Keeps the order of the indices, so comparing the result checks the finder's ranking as well as
// which topics it found.
std::vector<std::u16string> Titles(const HelpFile& h, const std::vector<int>& idx) {
  std::vector<std::u16string> out;
  for (int i : idx) out.push_back(h.topics()[static_cast<size_t>(i)].title);
  return out;
}

// A file in a fresh folder of its own, removed with the fixture.
class HelpFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tarvelle-help-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed skips TearDown, so what it left under this test's name is cleared
    // first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The file's Shift-JIS path, for the loader (the folder is ASCII).
  std::string write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a test loads it. Binary mode keeps the Shift-JIS bytes and the line ends
    // as given.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string pathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST(HelpFile, ParsesTopicsWithTheirTitlesAndText) {
  const HelpFile h = HelpFile::parse(kSample);
  ASSERT_EQ(h.topics().size(), 3u);
  EXPECT_EQ(h.topics()[0].id, u"contents");
  EXPECT_EQ(h.topics()[0].text, u"はじめに、録画");
  EXPECT_EQ(h.topics()[1].title, u"録画のしかた");
  // The comment line between the two sentences leaves no gap, CR LF counts as one line end, and
  // the blank line before the next topic is dropped.
  EXPECT_EQ(h.topics()[1].text, u"Press F5 to Record.\nクリックで花火を書き込みます。");
  EXPECT_EQ(h.topics()[2].text, u"xss-lock と xautolock");
  EXPECT_EQ(h.indexOf(u"linux"), 2);
  EXPECT_EQ(h.indexOf(u"none"), -1);
}

TEST(HelpFile, LinesEndAtCarriageReturnsAloneTooAndTextBeforeTheFirstTopicIsIgnored) {
  const HelpFile h = HelpFile::parse(u"stray line\r@topic a Alpha\rone\r\rtwo\r\r\r@topic b\r");
  ASSERT_EQ(h.topics().size(), 2u);
  // The blank line between "one" and "two" is kept, while those after "two" are trimmed.
  EXPECT_EQ(h.topics()[0].text, u"one\n\ntwo");
  EXPECT_EQ(h.topics()[1].id, u"b");
  EXPECT_EQ(h.topics()[1].title, u"b");  // no title: the id stands for it
  EXPECT_EQ(h.topics()[1].text, u"");
}

TEST(HelpFile, FinderFindsTopicsByAWordTitlesFirst) {
  const HelpFile h = HelpFile::parse(kSample);
  // "contents" comes first in the file but has the word only in its text, so the title match goes
  // ahead of it.
  EXPECT_EQ(Titles(h, h.find(u"録画")), (std::vector<std::u16string>{u"録画のしかた", u"目次"}));
  EXPECT_EQ(Titles(h, h.find(u"XSS-LOCK")), (std::vector<std::u16string>{u"Linux で使う"}));
  // Every word must appear; a full-width blank separates words too.
  EXPECT_EQ(Titles(h, h.find(u"record　花火")), (std::vector<std::u16string>{u"録画のしかた"}));
  // Each word occurs in the sample, but in different topics, so no single topic has both.
  EXPECT_TRUE(h.find(u"record linux").empty());
  EXPECT_TRUE(h.find(u"  ").empty());
  EXPECT_TRUE(h.find(u"").empty());
}

TEST(HelpFile, FinderFoldsFullWidthLettersAsWell) {
  const HelpFile h = HelpFile::parse(u"@topic a ＭＩＤＩの話\nÉté\n@topic b other\nnothing\n");
  EXPECT_EQ(Titles(h, h.find(u"ｍｉｄｉ")), (std::vector<std::u16string>{u"ＭＩＤＩの話"}));
  // The word is in the text, as "Été"; the title is just how the found topic is named here.
  EXPECT_EQ(Titles(h, h.find(u"éTÉ")), (std::vector<std::u16string>{u"ＭＩＤＩの話"}));
  EXPECT_TRUE(h.find(u"midi").empty());  // half-width letters are other letters
}

TEST_F(HelpFileOnDisk, LoadsShiftJisAndRejectsMissingOrEmptyFiles) {
  const std::string sjis = Utf16ToSjis(kSample);
  ASSERT_NE(sjis.find('\x98'), std::string::npos);  // 録 is 0x98 0x5E: Shift-JIS, not UTF-8
  const auto loaded = HelpFile::load(write("Tarvelle.hlp", sjis));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->topics()[1].title, u"録画のしかた");

  EXPECT_FALSE(HelpFile::load(pathOf("missing.hlp")).has_value());
  // The file can be read, but without a topic line it counts as a failed load.
  EXPECT_FALSE(HelpFile::load(write("empty.hlp", "no topics here\r\n")).has_value());
  EXPECT_FALSE(HelpFile::load(dir_.string()).has_value());  // a folder
}

TEST(HelpFile, LivesInTheDataFolderAndNamesItselfInTheErrorText) {
  EXPECT_EQ(HelpFile::pathIn("C:\\Tarvelle\\"), "C:\\Tarvelle\\Tarvelle.hlp");
  EXPECT_EQ(HelpOpenErrorText("/opt/t/Tarvelle.hlp"), "ヘルプファイルを開けませんでした\n/opt/t/Tarvelle.hlp");
}

TEST(HelpFile, TheShippedFileOpensOnItsContentsAndFindsTheLinuxTopic) {
  const auto help = HelpFile::load(TARVELLE_HELP_FILE);
  ASSERT_TRUE(help.has_value()) << TARVELLE_HELP_FILE;
  EXPECT_EQ(help->topics().front().id, u"contents");
  const auto found = help->find(u"xautolock");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(help->topics()[static_cast<size_t>(found.front())].id, u"linux");
  // Every topic is listed on the contents page.
  for (const HelpTopic& t : help->topics()) {
    if (t.id != u"contents") {
      EXPECT_NE(help->topics().front().text.find(t.title), std::u16string::npos) << Utf16ToSjis(t.id);
    }
  }
}

// A menu caption as the key list names it: without its mnemonic ("(&B)", "(P)") and dots.
std::u16string PlainCaption(const char* utf8) {
  std::u16string c = SjisToUtf16(Utf8ToSjis(utf8));
  // The dots must go first: in "X(&B)..." the bracket is at the end only once they are gone.
  if (c.size() >= 3 && c.compare(c.size() - 3, 3, u"...") == 0) c.resize(c.size() - 3);
  const std::size_t open = c.rfind(u'(');
  // "(&B)" is four characters and "(P)" three, so a longer bracket such as "(640x480)" stays part
  // of the caption.
  if (!c.empty() && c.back() == u')' && open != std::u16string::npos && c.size() - open <= 4) c.resize(open);
  return c;
}

TEST(HelpFile, TheKeyListNamesEveryMenuShortcutByItsMenuCaption) {
  const auto help = HelpFile::load(TARVELLE_HELP_FILE);
  ASSERT_TRUE(help.has_value()) << TARVELLE_HELP_FILE;
  const int keys = help->indexOf(u"keys");
  // Stops here on -1, which would become a huge index in the cast below.
  ASSERT_GE(keys, 0);
  // The list's entries, "F5：録画" apart by full-width blanks or lines, several keys apart by "、".
  std::map<std::u16string, std::u16string> listed;
  const std::u16string& text = help->topics()[static_cast<size_t>(keys)].text;
  // The last entry sets end to the text's size, so start passes it by one and the loop ends. Two
  // separators in a row give an empty entry, which has no colon and is skipped.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find_first_of(u"\n　", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string entry = text.substr(start, end - start);
    const std::size_t colon = entry.find(u'：');
    if (colon != std::u16string::npos) {
      const std::u16string what = entry.substr(colon + 1);
      for (std::size_t k = 0; k < colon;) {
        std::size_t comma = entry.find(u'、', k);
        // A "、" after the colon belongs to the caption, so the key ends at the colon instead. For
        // "F5、F9：録画" the colon is at 5: k = 0 gives "F5" up to 2, k = 3 gives "F9" up to 5, and k
        // = 6 ends the loop.
        if (comma == std::u16string::npos || comma > colon) comma = colon;
        listed[entry.substr(k, comma - k)] = what;
        k = comma + 1;
      }
    }
    start = end + 1;
  }
  for (const EditorMenu& menu : EditorMenuTable())
    for (const EditorMenuItem& item : menu.items)
      for (const MenuShortcut& key : {item.shortcut, item.alternate}) {
        if (key.empty()) continue;
        const auto found = listed.find(SjisToUtf16(key.text()));
        if (found == listed.end()) {
          // A non-fatal failure, so one run reports every shortcut that is absent from the list.
          ADD_FAILURE() << key.text() << " is not in the key list";
          continue;
        }
        // rfind from position 0 gives 0 only if the entry starts with the caption, so the list may
        // add words after it.
        EXPECT_EQ(found->second.rfind(PlainCaption(item.captionUtf8), 0), 0u)
            << key.text() << " is listed as " << SjisToUtf8(Utf16ToSjis(found->second)) << ", the menu says " << item.captionUtf8;
      }
}

}  // namespace
}  // namespace tv
