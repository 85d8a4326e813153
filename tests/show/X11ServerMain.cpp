// main() for the show-window tests on a real X server: a private Xvfb, the xcb platform on it, and
// the tests skip themselves (X11Server() is false) where Xvfb is missing or does not start.
#include "EndToEnd.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace tv::test {
namespace {
bool g_server = false;
}
bool X11Server() { return g_server; }
}  // namespace tv::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tv::e2e::XvfbSession xvfb;
  // Listing the tests needs no server.
  if (GTEST_FLAG_GET(list_tests) || !tv::e2e::MissingTool({"Xvfb"}).isEmpty() || !xvfb.start(800, 600)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    tv::test::g_server = true;
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
