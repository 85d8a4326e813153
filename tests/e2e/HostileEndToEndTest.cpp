// The real program under Xvfb with input that once hung or doubled it: broken sound files, two
// copies started at the same moment, a list too long to play in one tick; and the X servers of
// tests started together. Each case runs the program from its own copy of the program's folder.
#include "EndToEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");

class HostileEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool"}); !tool.isEmpty()) {
      GTEST_SKIP() << "end-to-end test skipped: " << tool.toStdString() << " is not installed";
    }
    ASSERT_TRUE(dir_.isValid());
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_.path(), {"BigFire.wav", "Tarvelle.wav"});
    ASSERT_FALSE(exe_.isEmpty()) << "cannot copy the program";
    ASSERT_TRUE(xvfb_.start(1024, 768)) << "Xvfb did not start";
  }

  QString path(const QString& name) const { return dir_.filePath(name); }

  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  QProcessEnvironment env() const { return tv::e2e::ProgramEnv(xvfb_.display(), dir_.path()); }

  std::unique_ptr<QProcess> start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env());
    p->setWorkingDirectory(dir_.path());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(exe_, args);
    p->waitForStarted(5000);
    return p;
  }

  QStringList visibleShowWindows() const {
    return tv::e2e::RunTool(env(), QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("^") + kCaption + QStringLiteral("$")})
        .split('\n', Qt::SkipEmptyParts);
  }

  bool waitForShowWindow(int timeoutMs) const {
    return tv::e2e::PollUntil([&] { return !visibleShowWindows().isEmpty(); }, timeoutMs);
  }

  // Presses the key, again while the show runs on (a key counts only once the show ticks, and on
  // a loaded machine the first tick may come late), until `p` ends, at most three times `waitMs`.
  bool keyUntilEnded(QProcess& p, const char* name, int waitMs = 5000) const {
    for (int attempt = 0; attempt < 3; ++attempt) {
      key(name);
      if (p.waitForFinished(waitMs)) return true;
    }
    return false;
  }

  void key(const char* name) const {
    tv::e2e::RunTool(env(), QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)});
  }

  // Ends what a failed check left running.
  static void kill(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(3000);
  }

  QTemporaryDir dir_;
  QString exe_;
  tv::e2e::XvfbSession xvfb_;
};

// A cut wave file once made the sound system wait for the rest of it at exit, forever, with the
// single-instance name still held: every later start then ended at once without a window.
TEST_F(HostileEndToEnd, BrokenSoundFilesNeitherHoldTheExitNorTheNextStart) {
  QFile good(path(QStringLiteral("Tarvelle.wav")));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray wave = good.readAll();
  ASSERT_GT(wave.size(), 2000);
  writeFile(QStringLiteral("cut.wav"), wave.left(2000));
  writeFile(QStringLiteral("header.wav"), wave.left(44));
  writeFile(QStringLiteral("empty.wav"), QByteArray());
  // A launch in every tick: each type goes up many times within the first seconds.
  writeFile(QStringLiteral("Tarvelle.ini"), "[Status]\r\nRandSpeed=1\r\nMouseFlag=1\r\n[Sound]\r\npyrolan6=" +
                                                path(QStringLiteral("cut.wav")).toLocal8Bit() + "\r\npyrolan7=" +
                                                path(QStringLiteral("header.wav")).toLocal8Bit() + "\r\npyrolan8=" +
                                                path(QStringLiteral("empty.wav")).toLocal8Bit() + "\r\n");
  auto show = start({QStringLiteral("/s")});
  ASSERT_TRUE(waitForShowWindow(10000)) << "no show window";
  QThread::msleep(3000);
  ASSERT_EQ(show->state(), QProcess::Running);
  // Normally well under a second; the hang was for ever.
  EXPECT_TRUE(keyUntilEnded(*show, "a")) << "the show did not end after its window closed";
  EXPECT_EQ(show->exitCode(), 0);
  kill(*show);

  auto next = start({QStringLiteral("/s")});
  EXPECT_TRUE(waitForShowWindow(15000)) << "the next start showed no window";
  QThread::msleep(1000);  // keys count once the show has started its ticks
  EXPECT_TRUE(keyUntilEnded(*next, "a")) << "the next start did not end on a key";
  EXPECT_EQ(next->exitCode(), 0);
  kill(*next);
}

// Two copies started at the same moment: one shows its window, the other ends with code 0.
TEST_F(HostileEndToEnd, TwoCopiesStartedTogetherRunOnce) {
  writeFile(QStringLiteral("Tarvelle.ini"), "[Status]\r\nRandSpeed=4\r\nMouseFlag=1\r\n");
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int k = 0; k < 2; ++k) {
      copies.push_back(std::make_unique<QProcess>());
      copies.back()->setProcessEnvironment(env());
      copies.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    for (auto& p : copies) p->start(exe_, {QStringLiteral("/s")});
    for (auto& p : copies) p->waitForStarted(5000);
    ASSERT_TRUE(waitForShowWindow(15000)) << "round " << round << ": no show window";
    // The copy that lost ends within moments (seconds on a loaded machine); the state of a process
    // that ended is learnt while waiting for it (and waiting for one already learnt answers false).
    const auto runningCopies = [&] {
      int running = 0;
      for (auto& p : copies) running += p->state() != QProcess::NotRunning && !p->waitForFinished(50);
      return running;
    };
    tv::e2e::PollUntil([&] { return runningCopies() <= 1; }, 15000);
    QThread::msleep(1000);  // and the other one runs on
    EXPECT_EQ(runningCopies(), 1) << "round " << round;
    for (auto& p : copies) {
      if (p->state() == QProcess::NotRunning) {
        EXPECT_EQ(p->exitCode(), 0) << "round " << round;
      }
    }
    EXPECT_EQ(visibleShowWindows().size(), 1) << "round " << round;
    for (auto& p : copies) {
      if (p->state() != QProcess::NotRunning) {
        EXPECT_TRUE(keyUntilEnded(*p, "a")) << "round " << round;
      }
      kill(*p);
    }
  }
}

// A list of a million rows, all with Time 0: every one goes up in the same tick, which runs for
// longer than anyone waits. The input that ends the show still ends it within moments.
struct EndingInput {
  const char* name;
  bool mousePlay;
  std::vector<QStringList> xdotool;  // the commands, one after the other
};

class MillionRowList : public HostileEndToEnd, public ::testing::WithParamInterface<EndingInput> {};

TEST_P(MillionRowList, InputEndsTheShowInTheMiddleOfItsTick) {
  const EndingInput& c = GetParam();
  ASSERT_TRUE(tv::e2e::WriteTimeZeroList(path(QStringLiteral("million.fwl")), 1000000));
  writeFile(QStringLiteral("Tarvelle.ini"), "[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nMouseFlag=" +
                                                QByteArray(c.mousePlay ? "1" : "0") + "\r\nFileName=" +
                                                path(QStringLiteral("million.fwl")).toLocal8Bit() + "\r\n");
  tv::e2e::RunTool(env(), QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")});
  auto show = start({QStringLiteral("/s")});
  ASSERT_TRUE(waitForShowWindow(10000)) << "no show window";
  QThread::msleep(3000);  // the list is read and its first tick runs
  ASSERT_EQ(show->state(), QProcess::Running);
  // Input before the first tick does not count (as the rules say), and reading a list this long
  // takes longer in a sanitizer build: the input is given again until the show ends, and what
  // counts is how soon after the last one it did.
  QElapsedTimer sinceInput;
  bool ended = false;
  for (int attempt = 0; attempt < 15 && !ended; ++attempt) {
    for (const QStringList& args : c.xdotool) {
      tv::e2e::RunTool(env(), QStringLiteral("xdotool"), args);
      sinceInput.start();
      QThread::msleep(100);
    }
    ended = show->waitForFinished(2000);
  }
  // Within a second on an idle machine; the bound leaves room for a loaded one. Before, no input
  // ended such a show for minutes.
  EXPECT_TRUE(ended) << c.name << " did not end the show";
  EXPECT_LT(sinceInput.elapsed(), 2500);
  EXPECT_EQ(show->exitCode(), 0);
  kill(*show);
}

INSTANTIATE_TEST_SUITE_P(
    Input, MillionRowList,
    ::testing::Values(EndingInput{"key", true, {{QStringLiteral("key"), QStringLiteral("a")}}},
                      EndingInput{"rightClick", true, {{QStringLiteral("click"), QStringLiteral("3")}}},
                      EndingInput{"plainModeMove",
                                  false,
                                  {{QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")},
                                   {QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("500")}}}),
    [](const ::testing::TestParamInfo<EndingInput>& info) { return std::string(info.param.name); });

// X servers of tests started at the same moment each get a display of their own.
TEST(XvfbSessions, StartedTogetherGetDisplaysOfTheirOwn) {
  if (!tv::e2e::MissingTool({"Xvfb"}).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  constexpr int kServers = 4;
  std::vector<QString> displays(kServers);
  std::vector<bool> started(kServers, false);
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  std::atomic<bool> done{false};
  for (int k = 0; k < kServers; ++k) {
    threads.emplace_back([&, k] {
      tv::e2e::XvfbSession session;
      // The old search began at the caller's first number: every server here asks for the same one.
      started[k] = session.start(170, 250, 320, 240);
      displays[k] = session.display();
      ++ready;
      while (!done) QThread::msleep(20);  // all are up at the same time
    });
  }
  while (ready < kServers) QThread::msleep(20);
  done = true;
  for (auto& t : threads) t.join();
  for (int k = 0; k < kServers; ++k) {
    EXPECT_TRUE(started[k]) << k;
    for (int j = 0; j < k; ++j) EXPECT_NE(displays[j], displays[k]) << j << " and " << k;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
