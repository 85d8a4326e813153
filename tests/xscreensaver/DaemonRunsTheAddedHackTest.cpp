// What `tarvelle --install-xscreensaver` adds to a user's ~/.xscreensaver is what the real
// xscreensaver daemon runs: a full file as xscreensaver-settings writes it, the option run as that
// user, the daemon started on it under Xvfb, and `xscreensaver-command -select` of the added hack
// (the ninth of the list) runs the program, which draws its show into the daemon's window.
//
// As root, the daemon and the option run as an ordinary user (see XScreenSaverDaemon.h).
#include "XScreenSaverDaemon.h"
#include "XScreensaverList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using tv::e2e::ProcessesOf;
using tv::e2e::RunToEnd;

constexpr int kScreenW = 640, kScreenH = 480;

class DaemonRunsTheAddedHack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = daemon_.whyNot(); !why.isEmpty()) GTEST_SKIP() << "skipped: " << why.toStdString();
    exe_ = daemon_.copyProgram(QStringLiteral("/tmp/tarvelle-xsslist-XXXXXX"), QStringLiteral(TARVELLE_EXE),
                               "[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
    ASSERT_FALSE(exe_.isEmpty());
  }

  // The fixture as xscreensaver-settings writes it; only what would slow the test down is set
  // otherwise (no fade, no splash, no lock, a long idle time).
  void writeSettingsFile() {
    QFile fixture(QStringLiteral(TARVELLE_FIXTURE_DIR "/dot-xscreensaver"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    for (const auto& [from, to] : {std::pair{"\nunfade:\t\tTrue", "\nunfade:\t\tFalse"},
                                   {"\nfade:\t\tTrue", "\nfade:\t\tFalse"},
                                   {"splash:\t\tTrue", "splash:\t\tFalse"},
                                   {"timeout:\t0:10:00", "timeout:\t1:00:00"}}) {
      ASSERT_TRUE(text.contains(from)) << from;
      text.replace(from, to);
    }
    QFile prefs(daemon_.dotFile());
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(text);
  }

  // The daemon on the option's file runs the hack at `index` (1-based, as -select counts) and it
  // draws its blue show over the daemon's window.
  void expectTheDaemonRunsTheHack(size_t index) {
    ASSERT_TRUE(daemon_.start()) << "the daemon did not answer: " << daemon_.output().constData();
    ASSERT_TRUE(ProcessesOf(exe_).isEmpty());

    ASSERT_EQ(daemon_.command({QStringLiteral("-select"), QString::number(index)}), 0);
    QElapsedTimer t;
    t.start();
    while (ProcessesOf(exe_).isEmpty() && t.elapsed() < 20000) QThread::msleep(100);
    ASSERT_EQ(ProcessesOf(exe_).size(), 1) << "the daemon ran the added hack: " << daemon_.output().constData();

    // Blue bursts by the program's settings on the daemon's window (generous on a loaded machine).
    int blue = 0, other = 0;
    t.restart();
    while (blue < 500 && t.elapsed() < 15000) {
      QThread::msleep(1000);
      const tv::e2e::BluePixels n = tv::e2e::CountBluePixels(daemon_.grabRoot());
      blue = n.blue;
      other = n.other;
    }
    EXPECT_GT(blue, 500) << "the show covers the daemon's window";
    EXPECT_EQ(other, 0) << "only the show (blue by its settings) is on the screen";
  }

  void TearDown() override { daemon_.stop(); }

  tv::e2e::XScreenSaverDaemon daemon_;
  QString exe_;
};

TEST_F(DaemonRunsTheAddedHack, TheDaemonRunsWhatTheOptionAdded) {
  writeSettingsFile();
  ASSERT_TRUE(daemon_.handOverAndStartX(kScreenW, kScreenH)) << "the folders were not handed over or Xvfb did not start";
  QByteArray out;
  ASSERT_EQ(RunToEnd(daemon_.asUser(exe_, {QStringLiteral("--install-xscreensaver")}), &out), 0) << out.constData();
  QFile prefs(daemon_.dotFile());
  ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
  const auto hacks = tv::ProgramsListOf(prefs.readAll().toStdString());
  ASSERT_EQ(hacks.size(), 9u);
  ASSERT_EQ(hacks.back().command, exe_.toStdString() + " --root");  // not on that PATH: by its full path
  expectTheDaemonRunsTheHack(9);
}

// A user who never opened xscreensaver's settings has no ~/.xscreensaver: the option writes the
// daemon's own default list with Tarvelle added, the daemon runs it from there, and a second run
// changes nothing.
TEST_F(DaemonRunsTheAddedHack, FromNoSettingsFileTheDaemonsDefaultListGetsTarvelle) {
  if (!QFileInfo::exists(QStringLiteral("/etc/X11/app-defaults/XScreenSaver")))
    GTEST_SKIP() << "xscreensaver's defaults are not where Debian installs them";
  ASSERT_TRUE(daemon_.handOverAndStartX(kScreenW, kScreenH)) << "the folders were not handed over or Xvfb did not start";
  ASSERT_FALSE(QFile::exists(daemon_.dotFile()));
  QByteArray out;
  ASSERT_EQ(RunToEnd(daemon_.asUser(exe_, {QStringLiteral("--install-xscreensaver")}), &out), 0) << out.constData();
  QFile prefs(daemon_.dotFile());
  ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
  const QByteArray written = prefs.readAll();
  prefs.close();
  const auto hacks = tv::ProgramsListOf(written.toStdString());
  ASSERT_GT(hacks.size(), 50u) << "xscreensaver's own list, not only Tarvelle";
  size_t index = 0;
  for (size_t i = 0; i < hacks.size(); ++i) {
    if (hacks[i].command == exe_.toStdString() + " --root") {
      EXPECT_EQ(index, 0u) << "listed once";
      index = i + 1;
    }
  }
  ASSERT_NE(index, 0u) << written.constData();
  EXPECT_TRUE(hacks[index - 1].enabled);
  EXPECT_TRUE(std::any_of(hacks.begin(), hacks.end(), [](const auto& h) { return h.program == "maze"; }));

  ASSERT_EQ(RunToEnd(daemon_.asUser(exe_, {QStringLiteral("--install-xscreensaver")}), &out), 0) << out.constData();
  ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
  EXPECT_EQ(prefs.readAll(), written) << "a second run changes nothing";
  prefs.close();
  expectTheDaemonRunsTheHack(index);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
