// `tarvelle --install-xscreensaver` as a user runs it, on a fixture ~/.xscreensaver in a
// temporary home: one line added, every other byte kept, the file's mode and link kept, a second
// run changes nothing, and a missing file is made from the daemon's own defaults.
#include "XScreensaverInstall.h"
#include "XScreensaverList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

struct RunResult {
  int code = -1;
  QString out, err;
};

class InstallXScreensaver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    QFile fixture(QStringLiteral(TARVELLE_FIXTURE_DIR "/dot-xscreensaver"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    original_ = fixture.readAll();
  }

  QString dotFile() const { return home_.filePath(QStringLiteral(".xscreensaver")); }

  void writeDotFile(const QString& path, QFile::Permissions mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original_);
    f.close();
    ASSERT_TRUE(f.setPermissions(mode));
  }

  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The program with this home; `pathDir` is the PATH's only folder.
  RunResult run(const QString& pathDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("PATH"), pathDir);
    env.remove(QStringLiteral("DISPLAY"));  // the option needs no display
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVELLE_EXE), {QStringLiteral("--install-xscreensaver")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // The one line of `now` that `before` lacks, with the rest byte-identical; empty when not so.
  static std::string AddedLine(const QByteArray& before, const QByteArray& now) {
    if (now.size() <= before.size()) return {};
    std::size_t i = 0;
    while (i < static_cast<std::size_t>(before.size()) && before[i] == now[i]) ++i;
    i = before.lastIndexOf('\n', static_cast<qsizetype>(i) - 1) + 1;  // the start of the line that differs
    const qsizetype end = now.indexOf('\n', static_cast<qsizetype>(i));
    if (end < 0) return {};
    const QByteArray line = now.mid(static_cast<qsizetype>(i), end + 1 - static_cast<qsizetype>(i));
    if (now.left(static_cast<qsizetype>(i)) + now.mid(end + 1) != before) return {};
    return line.toStdString();
  }

  QTemporaryDir home_;
  QByteArray original_;
};

TEST_F(InstallXScreensaver, AddsOneLineKeepsTheRestAndItsModeAndASecondRunChangesNothing) {
  writeDotFile(dotFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QString binDir = QFileInfo(QStringLiteral(TARVELLE_EXE)).absolutePath();

  const RunResult first = run(binDir);  // `tarvelle` on the PATH is this program
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains(QStringLiteral("xscreensaver-settings"))) << first.out.toStdString();
  const QByteArray after = read(dotFile());
  EXPECT_EQ(AddedLine(original_, after), "\t\t\t\ttarvelle --root\t\t\t\t    \\n\\\n");
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(dotFile().toStdString()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto hacks = tv::ProgramsListOf(after.toStdString());
  ASSERT_FALSE(hacks.empty());
  EXPECT_EQ(hacks.back().command, "tarvelle --root");

  const RunResult second = run(binDir);
  EXPECT_EQ(second.code, 0) << second.err.toStdString();
  EXPECT_TRUE(second.out.contains(QStringLiteral("already"))) << second.out.toStdString();
  EXPECT_EQ(read(dotFile()), after);
  EXPECT_EQ(QDir(home_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral(".xscreensaver")});  // no temporary file left behind
}

TEST_F(InstallXScreensaver, NotOnThePathTheListNamesTheProgramByItsFullPath) {
  writeDotFile(dotFile(), QFile::ReadOwner | QFile::WriteOwner);
  const RunResult r = run(home_.path());
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const auto hacks = tv::ProgramsListOf(read(dotFile()).toStdString());
  ASSERT_FALSE(hacks.empty());
  EXPECT_EQ(hacks.back().command,
            QFileInfo(QStringLiteral(TARVELLE_EXE)).canonicalFilePath().toStdString() + " --root");
}

TEST_F(InstallXScreensaver, ALinkedFileIsChangedWhereItLivesAndStaysALink) {
  ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("dotfiles")));
  const QString target = home_.filePath(QStringLiteral("dotfiles/xscreensaver"));
  writeDotFile(target, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(QFile::link(target, dotFile()));
  const RunResult r = run(QFileInfo(QStringLiteral(TARVELLE_EXE)).absolutePath());
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo(dotFile()).isSymLink());
  EXPECT_FALSE(AddedLine(original_, read(target)).empty());
}

// Where xscreensaver's own defaults are not installed either, nothing is made up.
TEST_F(InstallXScreensaver, AMissingFileWithoutTheDaemonsDefaultsIsExplainedAndNotMade) {
  std::ostringstream out, err;
  const int code = tv::InstallIntoXScreensaver(home_.path(), "tarvelle --root", out, err,
                                               {home_.filePath(QStringLiteral("no/such/XScreenSaver"))});
  EXPECT_NE(code, 0);
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(err.str().find("xscreensaver-settings"), std::string::npos) << err.str();
  EXPECT_TRUE(QDir(home_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A user who never saved xscreensaver's settings gets the daemon's own default list with the hack
// added at the end, in xscreensaver's layout; a second run changes nothing.
TEST_F(InstallXScreensaver, AMissingFileIsMadeFromTheDaemonsDefaultListWithTheHackAdded) {
  const QString defaults = QStringLiteral(TARVELLE_FIXTURE_DIR "/app-defaults-XScreenSaver");
  std::ostringstream out, err;
  ASSERT_EQ(tv::InstallIntoXScreensaver(home_.path(), "tarvelle --root", out, err,
                                        {home_.filePath(QStringLiteral("missing")), defaults}),
            0)
      << err.str();
  const QByteArray made = read(dotFile());
  const auto hacks = tv::ProgramsListOf(made.toStdString());
  std::vector<std::string> programs;
  for (const auto& h : hacks) programs.push_back((h.enabled ? "" : "-") + h.program);
  EXPECT_EQ(programs, (std::vector<std::string>{"maze", "-superquadrics", "attraction", "-pyro", "glmatrix", "tarvelle"}))
      << made.constData();
  EXPECT_EQ(hacks.back().command, "tarvelle --root");
  EXPECT_EQ(made.indexOf("timeout"), -1) << "the daemon's other defaults stay its own";

  std::ostringstream again, againErr;
  EXPECT_EQ(tv::InstallIntoXScreensaver(home_.path(), "tarvelle --root", again, againErr, {defaults}), 0);
  EXPECT_EQ(read(dotFile()), made);
}

// The installed daemon's own defaults, where it is installed, give a list that holds the hack.
TEST_F(InstallXScreensaver, TheProgramMakesTheFileFromTheInstalledDefaults) {
  const QStringList installed = tv::XScreensaverAppDefaults();
  if (std::none_of(installed.begin(), installed.end(), [](const QString& f) { return QFileInfo(f).isFile(); }))
    GTEST_SKIP() << "xscreensaver is not installed";
  const RunResult r = run(QFileInfo(QStringLiteral(TARVELLE_EXE)).absolutePath());
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const auto hacks = tv::ProgramsListOf(read(dotFile()).toStdString());
  ASSERT_GT(hacks.size(), 1u);
  EXPECT_EQ(hacks.back().program, "tarvelle");
}

TEST_F(InstallXScreensaver, AFileOfAnotherUserIsNotTakenOver) {
  writeDotFile(dotFile(), QFile::ReadOwner | QFile::WriteOwner);
  // Only root can give a file away: as sudo would leave it, the user's file and root's run.
  if (::chown(QFile::encodeName(dotFile()).constData(), 4242, 4242) != 0)
    GTEST_SKIP() << "needs root to give the file away";
  const RunResult r = run(QFileInfo(QStringLiteral(TARVELLE_EXE)).absolutePath());
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains(QStringLiteral("another user"))) << r.err.toStdString();
  EXPECT_EQ(read(dotFile()), original_);
  EXPECT_EQ(QFileInfo(dotFile()).ownerId(), 4242u);
  EXPECT_EQ(QDir(home_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral(".xscreensaver")});
}

TEST_F(InstallXScreensaver, AFileWithoutAListIsLeftAsItWas) {
  QFile f(dotFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("timeout:\t0:10:00\nlock:\t\tFalse\n");
  f.close();
  const RunResult r = run(QFileInfo(QStringLiteral(TARVELLE_EXE)).absolutePath());
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains(QStringLiteral("programs:"))) << r.err.toStdString();
  EXPECT_EQ(read(dotFile()), QByteArray("timeout:\t0:10:00\nlock:\t\tFalse\n"));
}

}  // namespace
