// The single-instance look-up over a local socket, within one process.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tv {
namespace {

QString UniqueName() { return QStringLiteral("tarvelle-test-") + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, NameCarriesProductAndUser) {
  const QString name = SingleInstance::ServerName();
  EXPECT_TRUE(name.startsWith(QStringLiteral("Tarvelle-")));
  EXPECT_GT(name.size(), 9);
  EXPECT_FALSE(name.contains('/'));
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
