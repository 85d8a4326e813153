// The single-instance look-up over a local socket, within one process.
#include "DisplayInstance.h"
#include "EndToEnd.h"
#include "InstancePlace.h"
#include "OtherUser.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace tv {
namespace {

QString UniqueName() { return QStringLiteral("tarvelle-test-") + QUuid::createUuid().toString(QUuid::Id128); }

using test::kNobody;
using test::kNoGroup;
using test::OtherUser;

// Sets an environment variable (or removes it) for one scope.
class EnvSetting {
 public:
  EnvSetting(const char* name, const std::optional<QByteArray>& value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) before_ = qgetenv(name);
    value ? qputenv(name, *value) : qunsetenv(name);
  }
  ~EnvSetting() { before_ ? qputenv(name_, *before_) : qunsetenv(name_); }

 private:
  const char* name_;
  std::optional<QByteArray> before_;
};

QByteArray Folder(const QTemporaryDir& dir, const char* name, mode_t mode, uid_t owner = ::geteuid()) {
  const QByteArray path = QFile::encodeName(dir.filePath(QString::fromLatin1(name)));
  ::mkdir(path.constData(), mode);
  ::chmod(path.constData(), mode);
  if (owner != ::geteuid() && ::chown(path.constData(), owner, kNoGroup) != 0) return {};
  return path;
}

// The environment of a copy without X: the socket's rule alone.
struct NoXDisplay {
  EnvSetting display{"DISPLAY", std::nullopt};
  EnvSetting platform{"QT_QPA_PLATFORM", std::nullopt};
  EnvSetting wayland{"WAYLAND_DISPLAY", std::nullopt};
};

TEST(SingleInstance, TheRuleIsTheXDisplaysElseASocketForEachWaylandDisplay) {
  struct Case {
    const char* name;
    const char* platform;
    const char* display;
    const char* wayland;
    bool onXDisplay;
    const char* socket;
  };
  const Case cases[] = {
      {"X", "", ":0", "", true, "Tarvelle"},
      {"X told outright", "xcb", ":1", "", true, "Tarvelle"},
      {"Wayland with X beside it", "", ":0", "wayland-0", true, "Tarvelle-wayland-0"},
      {"Wayland told outright, X beside it", "wayland", ":0", "wayland-1", true, "Tarvelle-wayland-1"},
      {"Wayland alone", "", "", "wayland-0", false, "Tarvelle-wayland-0"},
      {"another Wayland display", "", "", "wayland-1", false, "Tarvelle-wayland-1"},
      {"a Wayland display by its path", "", "", "/run/user/1000/wayland-0", false, "Tarvelle-_run_user_1000_wayland-0"},
      {"no display at all", "", "", "", false, "Tarvelle"},
      {"a platform of no display", "offscreen", ":0", "wayland-0", false, "Tarvelle"},
      {"X told outright in a Wayland session", "xcb", ":0", "wayland-0", true, "Tarvelle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InstancePlace place = InstancePlaceOf(c.platform, c.display, c.wayland);
    EXPECT_EQ(place.onXDisplay, c.onXDisplay);
    EXPECT_EQ(place.socketName, c.socket);
  }
}

TEST(SingleInstance, NameLivesInTheRuntimeFolderOnlyWhenOnlyTheUserCanReachIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray tmp = Folder(dir, "tmp", 01777);
  const QByteArray mine = Folder(dir, "mine", 0700);
  const QByteArray open = Folder(dir, "open", 0755);
  struct Case {
    const char* name;
    std::optional<QByteArray> runtime;  // XDG_RUNTIME_DIR
    std::optional<QByteArray> wayland;  // WAYLAND_DISPLAY
    QString serverName;                 // empty: no rule can be had
  };
  const QString inMine = QFile::decodeName(mine);
  const Case cases[] = {
      {"own runtime folder", mine, std::nullopt, inMine + QStringLiteral("/Tarvelle")},
      {"own runtime folder, Wayland", mine, QByteArray("wayland-1"), inMine + QStringLiteral("/Tarvelle-wayland-1")},
      {"no runtime folder", std::nullopt, std::nullopt, {}},
      {"relative runtime folder", QByteArray("run"), std::nullopt, {}},
      {"runtime folder open to others", open, QByteArray("wayland-0"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoXDisplay noX;
    EnvSetting runtime("XDG_RUNTIME_DIR", c.runtime);
    EnvSetting wayland("WAYLAND_DISPLAY", c.wayland);
    EnvSetting temp("TMPDIR", tmp);
    EXPECT_EQ(SingleInstance::ServerName(), c.serverName);
    SingleInstance instance;
    if (c.serverName.isEmpty()) {
      // Then the copy runs without the rule and says why; nothing is made anywhere instead.
      EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise());
      EXPECT_FALSE(instance.listen([] {}));
      EXPECT_FALSE(instance.otherCopyRuns());
      EXPECT_TRUE(instance.problem().contains(QStringLiteral("XDG_RUNTIME_DIR"))) << instance.problem().toStdString();
    } else {
      EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise());
      EXPECT_TRUE(instance.listen([] {}));
      EXPECT_TRUE(instance.problem().isEmpty());
      EXPECT_TRUE(QFile::exists(c.serverName));
      instance.close();
    }
    EXPECT_TRUE(QDir(QFile::decodeName(tmp)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "something was made in the temporary folder";
  }
}

TEST(SingleInstance, ARuntimeFolderSomeoneElseCouldEnterIsNotUsed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray mine = Folder(dir, "mine", 0700);
  struct Case {
    const char* name;
    std::function<bool(const QByteArray& runtime)> squat;  // false: cannot be set up here
  };
  const Case cases[] = {
      {"a link to a folder", [&](const QByteArray& f) { return ::symlink(mine.constData(), f.constData()) == 0; }},
      {"a folder open to others",
       [](const QByteArray& f) { return ::mkdir(f.constData(), 0777) == 0 && ::chmod(f.constData(), 0777) == 0; }},
      {"another user's folder",
       [](const QByteArray& f) {
         return ::geteuid() == 0 && ::mkdir(f.constData(), 0700) == 0 && ::chown(f.constData(), kNobody, kNoGroup) == 0;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray runtime = QFile::encodeName(dir.filePath(QStringLiteral("run%1").arg(n++)));
    if (!c.squat(runtime)) continue;  // another user needs root to be made
    NoXDisplay noX;
    EnvSetting runtimeDir("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(SingleInstance::ServerName().isEmpty()) << SingleInstance::ServerName().toStdString();
    EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise());
    SingleInstance instance;
    EXPECT_FALSE(instance.listen([] {}));
    EXPECT_FALSE(instance.otherCopyRuns());
    EXPECT_FALSE(instance.problem().isEmpty());
    // Nothing of ours was put into it.
    EXPECT_FALSE(QFile::exists(QFile::decodeName(runtime) + QStringLiteral("/Tarvelle")));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(runtime) + QStringLiteral("/Tarvelle.lock")));
  }
}

TEST(SingleInstance, OnAnXDisplayTheLookUpTakesTheDisplayAndListenAnswersItsRequests) {
  if (!e2e::MissingTool({"Xvfb"}).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  e2e::XvfbSession xvfb;
  ASSERT_TRUE(xvfb.start(320, 240));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray runtime = Folder(dir, "run", 0700);
  EnvSetting display("DISPLAY", xvfb.display().toLocal8Bit());
  EnvSetting platform("QT_QPA_PLATFORM", std::nullopt);
  EnvSetting wayland("WAYLAND_DISPLAY", std::nullopt);
  EnvSetting runtimeDir("XDG_RUNTIME_DIR", runtime);
  const std::string here = xvfb.display().toStdString();

  EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise()) << "nobody runs on a new display";
  // A copy that starts while this one is still starting: its request waits for the message loop.
  EXPECT_EQ(ClaimDisplay(here, true).outcome, DisplayClaim::Outcome::OtherCopy);
  SingleInstance instance;
  int raised = 0;
  ASSERT_TRUE(instance.listen([&] { ++raised; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 5000)) << raised;
  EXPECT_EQ(ClaimDisplay(here, false).outcome, DisplayClaim::Outcome::OtherCopy);
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 2; }, 5000)) << raised;
  // No socket anywhere: the display alone keeps the rule.
  EXPECT_TRUE(QDir(QFile::decodeName(runtime)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

  instance.close();
  EXPECT_EQ(ClaimDisplay(here, false).outcome, DisplayClaim::Outcome::Free) << "the display was not let go";
  // A copy that makes no window only looks: the display stays free for the next show.
  EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise(false));
  EXPECT_EQ(ClaimDisplay(here, false).outcome, DisplayClaim::Outcome::Free);
}

TEST(SingleInstance, ACopyOfAnotherUserIsNeitherBelievedNorObeyed) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a process of another user needs root";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
  const QString name = dir.filePath(QStringLiteral("Tarvelle"));
  {
    OtherUser squatter(test::ListenAsNobody(QFile::encodeName(name).toStdString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name); }, 5000));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    ASSERT_EQ(st.st_uid, kNobody);
    EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise(name, 1000)) << "another user's listener was believed";
    SingleInstance mine;
    EXPECT_TRUE(mine.listen([] {}, name)) << "another user's listener kept the name";
    EXPECT_FALSE(mine.otherCopyRuns());
  }
  SingleInstance copy;
  int raised = 0;
  ASSERT_TRUE(copy.listen([&] { ++raised; }, name));
  // Open to all, as on a system that ignores a socket's permission bits: only the peer check is left.
  ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0777), 0);
  // Nobody's request, answered by a hang-up (the child ends when it comes).
  std::atomic<int> nobodyEnd{-1};
  std::thread nobody([&] { nobodyEnd = test::AskAsNobody(QFile::encodeName(name).toStdString()); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return nobodyEnd != -1; }, 5000));
  nobody.join();
  EXPECT_EQ(nobodyEnd, 0);
  EXPECT_TRUE(SingleInstance::AskRunningCopyToRaise(name, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised >= 1; }, 2000));
  QTest::qWait(100);
  EXPECT_EQ(raised, 1) << "another user's request raised the window";
}

TEST(SingleInstance, NobodyListeningMeansNoRunningCopy) {
  EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise(UniqueName(), 200));
}

TEST(SingleInstance, RunningCopyIsAskedToRaise) {
  const QString name = UniqueName();
  SingleInstance first;
  int raised = 0;
  ASSERT_TRUE(first.listen([&] { ++raised; }, name));
  EXPECT_TRUE(SingleInstance::AskRunningCopyToRaise(name, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 2000)) << raised;
  EXPECT_TRUE(SingleInstance::AskRunningCopyToRaise(name, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 2; }, 2000)) << raised;
}

TEST(SingleInstance, NameLeftOverByACopyThatDiedIsTakenOver) {
  const QString name = UniqueName();
  {
    // A server whose socket file stays behind, as after a crash.
    QLocalServer stale;
    stale.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(stale.listen(name));
    const QString path = stale.fullServerName();
    stale.close();
    if (!QFile::exists(path)) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise(name, 200));
  SingleInstance next;
  int raised = 0;
  ASSERT_TRUE(next.listen([&] { ++raised; }, name));
  EXPECT_TRUE(SingleInstance::AskRunningCopyToRaise(name, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 2000)) << raised;
}

TEST(SingleInstance, NameThatAnotherCopyServesIsLeftAlone) {
  const QString name = UniqueName();
  SingleInstance first;
  int raisedFirst = 0;
  ASSERT_TRUE(first.listen([&] { ++raisedFirst; }, name));

  SingleInstance second;
  EXPECT_FALSE(second.listen([] {}, name)) << "the second copy took a live name";
  EXPECT_TRUE(second.otherCopyRuns());
  // The first copy still gets the requests of later copies.
  EXPECT_TRUE(SingleInstance::AskRunningCopyToRaise(name, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raisedFirst == 1; }, 2000)) << raisedFirst;
}

TEST(SingleInstance, ClosedNameIsFreeForTheNextCopy) {
  const QString name = UniqueName();
  SingleInstance first;
  ASSERT_TRUE(first.listen([] {}, name));
  first.close();
  EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise(name, 200));
  SingleInstance next;
  EXPECT_TRUE(next.listen([] {}, name));
  EXPECT_FALSE(next.otherCopyRuns());
}

TEST(SingleInstance, LookUpWaitsForACopyBetweenItsLookUpAndItsListen) {
  const QString name = UniqueName();
  // Another copy's start-up lock, held while it starts (a lock of this process's own would not block).
  QLockFile starting(SingleInstance::LockPath(name));
  ASSERT_TRUE(starting.tryLock(0));
  std::atomic<bool> asked{false};
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    server.listen(name);
    starting.unlock();
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  // The look-up waits for the lock, then finds the copy that started first.
  EXPECT_TRUE(SingleInstance::AskRunningCopyToRaise(name, 1000));
  asked = true;
  other.join();
}

}  // namespace
}  // namespace tv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
