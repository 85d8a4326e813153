// main() for the show-window tests on a real X server: a private Xvfb, the xcb platform on it, and
// the tests skip themselves (X11Server() is false) where Xvfb is missing or does not start. With
// --without-shared-memory the server leaves out MIT-SHM; with --over-tcp the program reaches it
// over TCP, as a display on another machine, where the server offers MIT-SHM but cannot share our
// memory.
#include "EndToEnd.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>

namespace tv::test {
namespace {
bool g_server = false;
bool g_sharedMemory = false;
}  // namespace
bool X11Server() { return g_server; }
bool X11SharedMemory() { return g_sharedMemory; }
}  // namespace tv::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool withoutExtension = false, overTcp = false;
  for (int i = 1; i < argc; ++i) {
    withoutExtension = withoutExtension || std::strcmp(argv[i], "--without-shared-memory") == 0;
    overTcp = overTcp || std::strcmp(argv[i], "--over-tcp") == 0;
  }
  QStringList extra;
  if (withoutExtension) extra << QStringLiteral("-extension") << QStringLiteral("MIT-SHM");
  if (overTcp) extra << QStringLiteral("-listen") << QStringLiteral("tcp");
  tv::e2e::XvfbSession xvfb;
  // Listing the tests needs no server.
  if (GTEST_FLAG_GET(list_tests) || !tv::e2e::MissingTool({"Xvfb"}).isEmpty() || !xvfb.start(800, 600, extra)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("DISPLAY", ((overTcp ? QStringLiteral("localhost") : QString()) + xvfb.display()).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    tv::test::g_server = true;
    tv::test::g_sharedMemory = !withoutExtension && !overTcp;
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
