// Where a copy keeps its files: beside the executable for a build or program folder, share/tarvelle
// and the XDG config folder for a copy in a prefix's bin/.
#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv {
namespace {

class AppLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root_.isValid()); }

  QString make(const QString& relative) {
    const QString path = QDir(root_.path()).filePath(relative);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
  void touch(const QString& relative) {
    QFile f(QDir(root_.path()).filePath(relative));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString at(const QString& relative) const { return QDir(root_.path()).filePath(relative) + '/'; }

  // A prefix "usr" with its bin/ and share/tarvelle/ (holding the data).
  QString prefixLayout() {
    make(QStringLiteral("usr/share/tarvelle"));
    touch(QStringLiteral("usr/share/tarvelle/BigFire.wav"));
    touch(QStringLiteral("usr/share/tarvelle/Tarvelle.hlp"));
    return make(QStringLiteral("usr/bin"));
  }

  QTemporaryDir root_;
  const QString rel_ = QStringLiteral("../share/tarvelle");
};

TEST_F(AppLayoutTest, ACopyInAPrefixReadsShareAndWritesToXdgConfigHome) {
  const QString bin = prefixLayout();
  const AppLayout l =
      ResolveAppLayout(bin, rel_, at(QStringLiteral("cfg")).chopped(1), at(QStringLiteral("home")).chopped(1));
  EXPECT_TRUE(l.installed);
  EXPECT_EQ(l.dataDir, at(QStringLiteral("usr/share/tarvelle")));
  EXPECT_EQ(l.settingsDir, at(QStringLiteral("cfg/tarvelle")));
}

TEST_F(AppLayoutTest, WithoutAUsableXdgConfigHomeTheSettingsGoToDotConfig) {
  const QString bin = prefixLayout();
  const QString home = at(QStringLiteral("home")).chopped(1);
  for (const QString& xdg : {QString(), QStringLiteral("relative/config")}) {
    const AppLayout l = ResolveAppLayout(bin, rel_, xdg, home);
    EXPECT_TRUE(l.installed) << xdg.toStdString();
    EXPECT_EQ(l.settingsDir, at(QStringLiteral("home/.config/tarvelle"))) << xdg.toStdString();
  }
}

TEST_F(AppLayoutTest, WithNoHomeAnInstalledCopyHasNoSettingsFolderRatherThanItsBin) {
  const QString bin = prefixLayout();
  const AppLayout l = ResolveAppLayout(bin, rel_, {}, {});
  EXPECT_TRUE(l.installed);
  EXPECT_TRUE(l.settingsDir.isEmpty());
}

TEST_F(AppLayoutTest, ABuildFolderKeepsEverythingBesideTheExecutable) {
  prefixLayout();  // even with a share/tarvelle next to it
  for (const char* file : {"Tarvelle.hlp", "BigFire.wav", "Tarvelle.ini"}) {
    QTemporaryDir dir;
    const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("share/tarvelle")));
    QFile f(QDir(bin).filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const AppLayout l = ResolveAppLayout(bin, rel_, at(QStringLiteral("cfg")), at(QStringLiteral("home")));
    EXPECT_FALSE(l.installed) << file;
    EXPECT_EQ(l.dataDir, bin + '/') << file;
    EXPECT_EQ(l.settingsDir, bin + '/') << file;
  }
}

TEST_F(AppLayoutTest, AProgramAloneInAFolderWithoutShareIsNotInstalled) {
  const QString bin = make(QStringLiteral("opt/bin"));
  const AppLayout l = ResolveAppLayout(bin, rel_, {}, at(QStringLiteral("home")).chopped(1));
  EXPECT_FALSE(l.installed);
  EXPECT_EQ(l.settingsDir, bin + '/');
}

// Where the file dialogs open: the last folder used, a data folder the user may write (a copy in
// its own folder), else the documents folder: never an installed copy's share/tarvelle.
TEST_F(AppLayoutTest, FileDialogsOpenInTheLastFolderElseTheCopysOwnFolderElseTheDocuments) {
  const QString last = make(QStringLiteral("lists"));
  const QString data = make(QStringLiteral("prog"));
  const QString share = make(QStringLiteral("usr/share/tarvelle"));
  const QString documents = make(QStringLiteral("home/Documents"));
  struct Row {
    const char* name;
    QString last, data;
    bool installed;
    QString expected;
  };
  const Row rows[] = {
      {"LastFolderFirst", last, share, true, last},
      {"LastFolderWithSlash", last + '/', data, false, last},
      {"CopysOwnFolder", {}, data + '/', false, data},
      {"LastFolderGoneThenOwnFolder", QDir(root_.path()).filePath(QStringLiteral("gone")), data, false, data},
      {"InstalledCopysShareThenDocuments", {}, share + '/', true, documents},
      {"NoDataFolderThenDocuments", {}, {}, false, documents},
      {"OwnFolderGoneThenDocuments", {}, QDir(root_.path()).filePath(QStringLiteral("gone")), false, documents},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ChooseDialogFolder(row.last, row.data, row.installed, documents), row.expected) << row.name;
  EXPECT_EQ(ChooseDialogFolder({}, share, true, {}), QDir::homePath()) << "no documents folder: the home folder";

  // A folder of its own that the user may not write is passed over too (not as root, who may).
  ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
  if (!QFileInfo(data).isWritable()) {
    EXPECT_EQ(ChooseDialogFolder({}, data, false, documents), documents);
  }
  QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace tv
