// The end of the process after its last window: prompt, whatever the rest of the teardown does.
#include "PromptExit.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tv {
namespace {

// A teardown that never ends, as the sound system's loader thread did with a cut wave file.
[[noreturn]] void BlockForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(PromptExitDeathTest, DeadlineEndsABlockedTeardownWithTheGivenCode) {
  EXPECT_EXIT(
      {
        EndProcessWithin(100, 0);
        BlockForever();
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        EndProcessWithin(100, 3);
        EndProcessWithin(100, 0);  // a second call changes nothing
        BlockForever();
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(PromptExitDeathTest, OutputWrittenBeforeTheDeadlineIsFlushed) {
  EXPECT_EXIT(
      {
        std::setvbuf(stderr, nullptr, _IOFBF, 4096);
        std::fputs("written at close", stderr);
        EndProcessWithin(100, 0);
        BlockForever();
      },
      ::testing::ExitedWithCode(0), "written at close");
}

TEST(PromptExitDeathTest, LastWindowClosedReleasesThenEnds) {
  EXPECT_EXIT(
      {
        QWidget main;
        QWidget other;
        LastWindowWatch watch([] { std::fputs("released ", stderr); }, 100);
        qApp->installEventFilter(&watch);
        main.show();
        other.show();
        other.close();  // another window is still up: nothing happens
        std::fputs("after first ", stderr);
        main.close();
        BlockForever();
      },
      ::testing::ExitedWithCode(0), "after first released");
}

TEST(PromptExit, WindowsThatStayUpKeepTheProcess) {
  bool released = false;
  QWidget main, box;
  LastWindowWatch watch([&] { released = true; }, 100);
  qApp->installEventFilter(&watch);
  main.show();
  box.show();
  box.hide();
  EXPECT_FALSE(released) << "a window is still visible";
  qApp->removeEventFilter(&watch);
}

}  // namespace
}  // namespace tv

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The death tests' children start afresh (re-run this program) instead of forking a Qt process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
