// The single-instance look-up over a local socket, within one process.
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

TEST(SingleInstance, NameLivesInAFolderOnlyTheUserCanReach) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray tmp = Folder(dir, "tmp", 01777);
  const QByteArray fallback = tmp + "/tarvelle-" + QByteArray::number(::geteuid());
  const QByteArray mine = Folder(dir, "mine", 0700);
  const QByteArray open = Folder(dir, "open", 0755);
  struct Case {
    const char* name;
    std::optional<QByteArray> runtime;  // XDG_RUNTIME_DIR
    QByteArray folder;                   // where the name must be
  };
  const Case cases[] = {
      {"own runtime folder", mine, mine},
      {"no runtime folder", std::nullopt, fallback},
      {"relative runtime folder", QByteArray("run"), fallback},
      {"runtime folder open to others", open, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvSetting runtime("XDG_RUNTIME_DIR", c.runtime);
    EnvSetting temp("TMPDIR", tmp);
    EXPECT_EQ(SingleInstance::ServerName(), QFile::decodeName(c.folder) + QStringLiteral("/Tarvelle"));
    struct stat st {};
    ASSERT_EQ(::lstat(c.folder.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

TEST(SingleInstance, AFolderSomeoneElsePutInItsPlaceIsNotUsed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray mine = Folder(dir, "mine", 0700);
  struct Case {
    const char* name;
    std::function<bool(const QByteArray& fallback)> squat;  // false: cannot be set up here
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
    const QByteArray tmp = Folder(dir, ("tmp" + std::to_string(n++)).c_str(), 01777);
    const QByteArray fallback = tmp + "/tarvelle-" + QByteArray::number(::geteuid());
    if (!c.squat(fallback)) continue;  // another user needs root to be made
    EnvSetting runtime("XDG_RUNTIME_DIR", std::nullopt);
    EnvSetting temp("TMPDIR", tmp);
    EXPECT_TRUE(SingleInstance::ServerName().isEmpty()) << SingleInstance::ServerName().toStdString();
    // Then the program runs without the rule, and nothing is made anywhere.
    EXPECT_FALSE(SingleInstance::AskRunningCopyToRaise(SingleInstance::ServerName(), 200));
    SingleInstance instance;
    EXPECT_FALSE(instance.listen([] {}, SingleInstance::ServerName()));
    EXPECT_FALSE(instance.otherCopyRuns());
    EXPECT_EQ(QDir(QFile::decodeName(tmp)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
  }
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
