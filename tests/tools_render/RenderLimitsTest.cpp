// tarvelle-render refuses a video that no format takes before it draws anything: the refusal of a
// 16384 x 16384 video (whose canvas alone would be 1 GiB) costs the process under 100 MB at its
// peak, measured by the system for the child, in each format, with a display scale and with a
// list played to its end.
#include "RendererProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tv::render {
namespace {

struct PeakRun {
  int code = -1;
  long peakKb = -1;  // the child's peak resident memory
  std::string err;
};

// Runs the renderer as a child of this process (its own runtime folder, stderr into a file) and
// reads its peak from wait4.
PeakRun RunMeasured(const QTemporaryDir& dir, const std::vector<std::string>& args) {
  const std::string errPath = dir.filePath("stderr.txt").toStdString();
  const std::string runtime = dir.filePath("run").toStdString();
  QDir().mkpath(QString::fromStdString(runtime));
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime, "QT_QPA_PLATFORM=offscreen"};
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("XDG_RUNTIME_DIR=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
  }
  std::vector<std::string> argv = {TARVELLE_RENDER_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv, cenv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  PeakRun r;
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  r.peakKb = usage.ru_maxrss;
  QFile err(QString::fromStdString(errPath));
  if (err.open(QIODevice::ReadOnly)) r.err = err.readAll().toStdString();
  QFile::remove(QString::fromStdString(errPath));
  return r;
}

TEST(RenderLimits, AVideoNoFormatTakesIsRefusedBeforeItsCanvas) {
  const std::vector<std::vector<std::string>> runs = {
      {"--size", "16384x16384", "--ticks", "5", "--video", "x.mp4"},
      {"--size", "16384x16384", "--ticks", "5", "--video", "x.webm"},
      {"--size", "16384x16384", "--ticks", "5", "--video", "x.gif", "--burst", "1,1,100,100"},
      {"--size", "16384x16384", "--scale", "16", "--ticks", "5", "--video", "x.mp4"},
      {"--size", "16384x16384", "--until-end", "--list", "show.fwl", "--video", "x.webm"},
      {"--size", "9000x9000", "--ticks", "5", "--video", "x.webm"},
  };
  for (std::vector<std::string> args : runs) {
    SCOPED_TRACE(testing::PrintToString(args));
    QTemporaryDir dir;
    for (std::string& a : args) {
      if (a.rfind("x.", 0) == 0 || a == "show.fwl") a = dir.filePath(QString::fromStdString(a)).toStdString();
    }
    const PeakRun r = RunMeasured(dir, args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(args[1]), std::string::npos) << "the message names the size: " << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_GT(r.peakKb, 0);
    EXPECT_LT(r.peakKb, 100 * 1024) << "peak " << r.peakKb / 1024 << " MB before the refusal";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  }
}

}  // namespace
}  // namespace tv::render
