// The single-instance look-up over a local socket, within one process.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
