// The program as a hack of the real xscreensaver daemon, under Xvfb: a user's ~/.xscreensaver names
// it, `xscreensaver-command -activate` makes the daemon run it in its own window (the show appears,
// the program has XSCREENSAVER_WINDOW in its environment), `-deactivate` ends it.
//
// As root, the daemon and the program run as an ordinary user (see XScreenSaverDaemon.h).
#include "XScreenSaverDaemon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using tv::e2e::ProcessesOf;

constexpr int kScreenW = 640, kScreenH = 480;

QByteArray EnvironmentOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class XScreenSaverEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = daemon_.whyNot(); !why.isEmpty())
      GTEST_SKIP() << "xscreensaver end-to-end test skipped: " << why.toStdString();
    exe_ = daemon_.copyProgram(QStringLiteral("/tmp/tarvelle-xss-XXXXXX"), QStringLiteral(TARVELLE_EXE),
                               "[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
    ASSERT_FALSE(exe_.isEmpty());

    // The user's own file, as xscreensaver-settings would leave it with only this hack listed.
    QFile prefs(daemon_.dotFile());
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(QStringLiteral("mode:\t\tone\nselected:\t0\ntimeout:\t1:00:00\nlock:\t\tFalse\nfade:\t\tFalse\n"
                               "unfade:\t\tFalse\nsplash:\t\tFalse\ndpmsEnabled:\tFalse\n"
                               "programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\t%1 --root\t\t\\n\\\n\n")
                    .arg(exe_)
                    .toUtf8());
    prefs.close();
    ASSERT_TRUE(daemon_.handOverAndStartX(kScreenW, kScreenH)) << "the folders were not handed over or Xvfb did not start";
  }

  void TearDown() override { daemon_.stop(); }

  int Command(const QString& what) { return daemon_.command({what}); }

  tv::e2e::XScreenSaverDaemon daemon_;
  QString exe_;
};

TEST_F(XScreenSaverEndToEnd, ActivateRunsTheShowInTheDaemonsWindowAndDeactivateEndsIt) {
  ASSERT_TRUE(daemon_.start()) << "the daemon did not answer: " << daemon_.output().constData();
  ASSERT_TRUE(ProcessesOf(exe_).isEmpty()) << "nothing runs before the screen saver starts";

  ASSERT_EQ(Command(QStringLiteral("-activate")), 0);
  QElapsedTimer t;
  t.start();
  QList<qint64> hacks;
  while ((hacks = ProcessesOf(exe_)).isEmpty() && t.elapsed() < 20000) QThread::msleep(100);
  ASSERT_EQ(hacks.size(), 1) << "the daemon ran the program once: " << daemon_.output().constData();
  const qint64 pid = hacks.front();

  const QByteArray environ = EnvironmentOf(pid);
  EXPECT_TRUE(environ.startsWith("XSCREENSAVER_WINDOW=0x") || environ.contains(QByteArray("\0XSCREENSAVER_WINDOW=0x", 23)))
      << "the daemon names its window to the hack";

  // A launch in every tick: the blue bursts cover the daemon's window within a second or two
  // (later on a loaded machine); grabs until they do.
  QImage shot;
  tv::e2e::BluePixels counted;
  tv::e2e::PollUntil(
      [&] {
        shot = daemon_.grabRoot();
        counted = tv::e2e::CountBluePixels(shot);
        return counted.blue > 500;
      },
      20000, 200);
  ASSERT_EQ(shot.size(), QSize(kScreenW, kScreenH));
  const auto [blue, other] = counted;
  QThread::msleep(500);
  ASSERT_FALSE(ProcessesOf(exe_).isEmpty()) << "the show keeps running: " << daemon_.output().constData();
  EXPECT_GT(blue, 500) << "the show, blue by the settings file, covers the daemon's window";
  EXPECT_EQ(other, 0);

  ASSERT_EQ(Command(QStringLiteral("-deactivate")), 0);
  t.restart();
  while (!ProcessesOf(exe_).isEmpty() && t.elapsed() < 10000) QThread::msleep(50);
  EXPECT_TRUE(ProcessesOf(exe_).isEmpty()) << "the program ended with the screen saver";
  std::printf("[ measured ] -deactivate to the program's end: %lld ms\n", static_cast<long long>(t.elapsed()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
