// The headless renderer driven by the show's own settings and list playback (--ini, --list).
#include "RenderArgs.h"
#include "Renderer.h"

#include "SjisText.h"

#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tv::render {
namespace {

class RenderShowOptions : public ::testing::Test {
 protected:
  std::string write(const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toLocal8Bit().toStdString();
  }
  RenderOptions options(int w, int h, int ticks) {
    RenderOptions o;
    o.width = w;
    o.height = h;
    o.ticks = ticks;
    o.out = "unused.png";
    return o;
  }
  QTemporaryDir dir;
};

int CountPixels(const QImage& img, const std::function<bool(int x, int y, QRgb p)>& pred) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += pred(x, y, img.pixel(x, y)) ? 1 : 0;
  return n;
}

bool Lit(QRgb p) { return (p & 0xFFFFFF) != 0; }

const std::string kExampleList = "1\r\n10," + Sjis("一尺玉") + "," + Sjis("赤") + ",320,240\r\n0," + Sjis("文字") +
                                 ",,100,0\r\n" + Sjis("ＡＢ") + "\r\n";

TEST_F(RenderShowOptions, ExampleListShowsRedShellAndWhiteCharacterInTickEleven) {
  RenderOptions o = options(640, 480, 11);
  o.list = write("example.fwl", kExampleList);
  std::string error;
  const QImage img = RenderShow(o, &error);
  ASSERT_FALSE(img.isNull()) << error;
  const QRect shell(320 - 40, 240 - 40, 80, 80), character(100 - 30, 0, 60, 40);
  // The shell's first frame is red whitened (red full, green and blue equal and lower).
  EXPECT_GT(CountPixels(img, [&](int x, int y, QRgb p) {
              return shell.contains(x, y) && qRed(p) == 255 && qGreen(p) == qBlue(p) && qGreen(p) < 255 && qGreen(p) > 0;
            }),
            20);
  EXPECT_GT(CountPixels(img, [&](int x, int y, QRgb p) { return character.contains(x, y) && (p & 0xFFFFFF) == 0xFFFFFF; }),
            20);
  EXPECT_EQ(CountPixels(img, [&](int x, int y, QRgb p) { return Lit(p) && !shell.contains(x, y) && !character.contains(x, y); }),
            0)
      << "nothing else goes up";
}

TEST_F(RenderShowOptions, BeforeItsTickTheListLaunchesNothing) {
  RenderOptions o = options(640, 480, 10);
  o.list = write("example.fwl", kExampleList);
  const QImage img = RenderShow(o, nullptr);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(CountPixels(img, [](int, int, QRgb p) { return Lit(p); }), 0);
}

// Given bursts and no settings file: only those go up, nothing by itself (a dud draws nothing).
TEST_F(RenderShowOptions, WithBurstsAndNoSettingsNothingElseGoesUp) {
  RenderOptions o = options(320, 240, 200);
  o.bursts = {BurstSpec{0, 1, 160, 120}};
  const QImage img = RenderShow(o, nullptr);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(CountPixels(img, [](int, int, QRgb p) { return Lit(p); }), 0);
}

// Neither bursts nor a settings file: the show as the user's settings play it, which without a
// settings file beside the program are the defaults, random launches.
TEST_F(RenderShowOptions, WithoutBurstsOrSettingsTheShowLaunchesAtRandom) {
  const QImage img = RenderShow(options(320, 240, 200), nullptr);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(CountPixels(img, [](int, int, QRgb p) { return Lit(p); }), 100);
}

TEST_F(RenderShowOptions, SettingsFileTurnsRandomLaunchesOnAndIsRepeatable) {
  RenderOptions o = options(320, 240, 40);
  o.ini = write("Tarvelle.ini", "[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
  const QImage a = RenderShow(o, nullptr), b = RenderShow(o, nullptr);
  ASSERT_FALSE(a.isNull());
  EXPECT_GT(CountPixels(a, [](int, int, QRgb p) { return qBlue(p) > 0 && qRed(p) < qBlue(p); }), 100)
      << "blue bursts from random launches";
  EXPECT_EQ(a, b) << "the seed, not the clock, drives the draws";
}

TEST_F(RenderShowOptions, ListOnTopOfSettingsTurnsRandomLaunchesOff) {
  RenderOptions o = options(400, 300, 5);
  o.ini = write("Tarvelle.ini", "[Status]\r\nRandFlag=1\r\nRandSpeed=1\r\n");
  o.list = write("one.fwl", "0\r\n0," + Sjis("牡丹") + "," + Sjis("緑") + ",200,150\r\n\r\n");
  const QImage img = RenderShow(o, nullptr);
  ASSERT_FALSE(img.isNull());
  const QRect peony(200 - 40, 150 - 40, 80, 80);
  EXPECT_GT(CountPixels(img, [&](int x, int y, QRgb p) { return peony.contains(x, y) && qGreen(p) > 0; }), 20);
  EXPECT_EQ(CountPixels(img, [&](int x, int y, QRgb p) { return Lit(p) && !peony.contains(x, y); }), 0);
}

TEST_F(RenderShowOptions, RowMessageIsDrawnAsInTheShowWindow) {
  RenderOptions o = options(400, 300, 1);
  o.list = write("bad.fwl", "0\r\nsoon," + Sjis("菊") + ",,10,10\r\n\r\n");
  const QImage img = RenderShow(o, nullptr);
  ASSERT_FALSE(img.isNull());
  const int inRow = CountPixels(img, [](int x, int y, QRgb p) { 
    return y >= 20 && y < 40 && x < 300 && Lit(p) && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
  });
  EXPECT_GT(inRow, 50) << "the misfire message in white (grey at its smoothed edges) at (0, 20)";
  EXPECT_EQ(CountPixels(img, [](int, int y, QRgb p) { return Lit(p) && (y < 20 || y >= 40); }), 0);
}

TEST_F(RenderShowOptions, BannerFromSettingsGoesUpOnItsGrid) {
  RenderOptions o = options(600, 400, 1);
  o.ini = write("Tarvelle.ini", "[Status]\r\nRandFlag=0\r\nTextFlag=1\r\nTextTime=0\r\nTextNumber=2\r\nTextLine=1\r\n"
                                "TextColor=4\r\nTextName=" + Sjis("ＡＢ") + "\r\n");
  const QImage img = RenderShow(o, nullptr);
  ASSERT_FALSE(img.isNull());
  // Two cells: (200, 200) and (400, 200); yellow whitened in the first frame.
  for (const QPoint c : {QPoint(200, 200), QPoint(400, 200)}) {
    const QRect cell(c.x() - 20, c.y() - 20, 40, 40);
    EXPECT_GT(CountPixels(img, [&](int x, int y, QRgb p) { return cell.contains(x, y) && qRed(p) == 255 && qGreen(p) == 255; }), 10)
        << c.x();
  }
}

TEST_F(RenderShowOptions, UnusableFilesAreClearErrorsThatSayWhatFailed) {
  struct Case {
    const char* what;
    const char* listName;   // nullptr: no --list
    const char* listBytes;  // nullptr: the file is not written
    const char* iniName;
    const char* said;
    const char* notSaid;
  };
  const Case cases[] = {
      {"missing list", "missing.fwl", nullptr, nullptr, "cannot open the list file \"", "is not a fireworks list"},
      {"text that is no list", "garbage.fwl", "this is no list\r\n", nullptr,
       "garbage.fwl\" is not a fireworks list (its first line is no row count of at most 999999)", "cannot open"},
      {"count above the largest list", "huge.fwl", "99999999\r\n", nullptr, "is not a fireworks list", "cannot open"},
      {"missing settings", nullptr, nullptr, "missing.ini", "cannot read the settings file \"", "list"},
  };
  for (const Case& c : cases) {
    RenderOptions o = options(100, 100, 1);
    if (c.listName)
      o.list = c.listBytes ? write(c.listName, c.listBytes)
                           : dir.filePath(QString::fromLatin1(c.listName)).toLocal8Bit().toStdString();
    if (c.iniName) o.ini = dir.filePath(QString::fromLatin1(c.iniName)).toLocal8Bit().toStdString();
    std::string error;
    EXPECT_TRUE(RenderShow(o, &error).isNull()) << c.what;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find(c.notSaid), std::string::npos) << c.what << ": " << error;
  }
}

TEST(RenderShowArgs, IniAndListAreParsedAndNeedAValue) {
  const std::vector<std::string> base = {"--size", "10x10", "--ticks", "1", "--out", "x.png"};
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--ini", "a.ini", "--list", "b.fwl"});
  const ParseResult ok = ParseRenderArgs(args);
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->ini, "a.ini");
  EXPECT_EQ(ok.options->list, "b.fwl");
  for (const char* opt : {"--ini", "--list"}) {
    std::vector<std::string> missing = base;
    missing.push_back(opt);
    EXPECT_FALSE(ParseRenderArgs(missing).options) << opt;
    std::vector<std::string> empty = base;
    empty.insert(empty.end(), {opt, ""});
    const ParseResult r = ParseRenderArgs(empty);
    EXPECT_FALSE(r.options) << opt;
    EXPECT_NE(r.error.find(opt), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace tv::render
