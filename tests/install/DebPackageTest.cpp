// `cpack -G DEB` of this build: tarvelle_<version>_<arch>.deb with the installed layout under /usr,
// Depends computed from the shared libraries, Section x11 and the screen-saver daemons suggested.
#include "InstallTree.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using tv::install::HaveTool;
using tv::install::RunTool;

// cpack of this build into a fresh folder, once for every test of the package.
class DebPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"}) {
      if (!HaveTool(tool)) {
        why_ = QString::fromLatin1(tool) + QStringLiteral(" missing (packages cmake, dpkg-dev)");
        return;
      }
    }
    out_ = std::make_unique<QTemporaryDir>();
    const auto pack = RunTool(QStringLiteral("cpack"),
                              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                               QStringLiteral(TARVELLE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out_->path()},
                              300000, QStringLiteral(TARVELLE_BUILD_DIR));
    const auto arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    deb_ = QDir(out_->path()).filePath(QStringLiteral("tarvelle_" TARVELLE_VERSION "_") + arch.output.trimmed() + ".deb");
    if (pack.code != 0 || !QFileInfo::exists(deb_)) packFailure_ = deb_ + QStringLiteral("\n") + pack.output;
  }
  static void TearDownTestSuite() { out_.reset(); }
  void SetUp() override {
    if (!why_.isEmpty()) GTEST_SKIP() << why_.toStdString();
    ASSERT_TRUE(packFailure_.isEmpty()) << packFailure_.toStdString();
  }

  static inline std::unique_ptr<QTemporaryDir> out_;
  static inline QString deb_, why_, packFailure_;
};

TEST_F(DebPackage, HoldsTheInstalledLayoutUnderUsrWithComputedDepends) {
  const QString deb = deb_;
  const auto fields = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb});
  ASSERT_EQ(fields.code, 0) << fields.output.toStdString();
  const QString f = fields.output;
  EXPECT_TRUE(f.contains(QStringLiteral("\nPackage: tarvelle\n")) ||
              f.startsWith(QStringLiteral("Package: tarvelle\n")))
      << f.toStdString();
  EXPECT_TRUE(f.contains(QStringLiteral("\nSection: x11\n"))) << f.toStdString();
  EXPECT_TRUE(
      f.contains(QStringLiteral("\nSuggests: xscreensaver | mate-screensaver | xss-lock\n")))
      << f.toStdString();
  // From dpkg-shlibdeps: the Qt, ICU and C libraries with versions.
  const QRegularExpression depends(QStringLiteral("\nDepends: ([^\n]*)\n"));
  const auto m = depends.match(f);
  ASSERT_TRUE(m.hasMatch()) << f.toStdString();
  for (const char* lib : {"libqt6widgets6 (>=", "libqt6multimedia6 (>=", "libqt6network6 (>=", "libc6 (>="})
    EXPECT_TRUE(m.captured(1).contains(QString::fromLatin1(lib))) << lib << " in " << m.captured(1).toStdString();
  EXPECT_TRUE(m.captured(1).contains(QRegularExpression(QStringLiteral("libicu[0-9]+"))));

  const auto contents = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
  ASSERT_EQ(contents.code, 0) << contents.output.toStdString();
  QStringList files;  // regular files and links, without the folders
  for (const QString& line : contents.output.split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith('d')) continue;
    QString path = line.section(QStringLiteral(" ./"), 1);
    files << path.section(QStringLiteral(" -> "), 0, 0);
    if (line.startsWith('l')) {
      EXPECT_EQ(path, QStringLiteral("usr/libexec/xscreensaver/tarvelle -> ../../bin/tarvelle"));
    }
  }
  files.sort();
  QStringList expected = {
      QStringLiteral("usr/bin/tarvelle"),
      QStringLiteral("usr/bin/tarvelle-list"),
      QStringLiteral("usr/bin/tarvelle-render"),
      QStringLiteral("usr/libexec/xscreensaver/tarvelle"),
      QStringLiteral("usr/share/applications/screensavers/tarvelle.desktop"),
      QStringLiteral("usr/share/applications/tarvelle.desktop"),
      QStringLiteral("usr/share/icons/hicolor/scalable/apps/tarvelle.svg"),
      QStringLiteral("usr/share/doc/tarvelle/changelog.gz"),
      QStringLiteral("usr/share/doc/tarvelle/copyright"),
      QStringLiteral("usr/share/man/man1/tarvelle-list.1.gz"),
      QStringLiteral("usr/share/man/man1/tarvelle-render.1.gz"),
      QStringLiteral("usr/share/man/man6/tarvelle.6.gz"),
      QStringLiteral("usr/share/metainfo/org.velyra.tarvelle.metainfo.xml"),
      QStringLiteral("usr/share/tarvelle/BigFire.wav"),
      QStringLiteral("usr/share/tarvelle/Tarvelle.hlp"),
      QStringLiteral("usr/share/tarvelle/Tarvelle.wav"),
      QStringLiteral("usr/share/xscreensaver/config/tarvelle.xml"),
  };
  expected.sort();
  EXPECT_EQ(files, expected);
}

// Debian's own checker finds no error and no warning in the package (informational tags are
// allowed; the package's README names those that remain).
TEST_F(DebPackage, LintianFindsNoErrorOrWarning) {
  if (!HaveTool("lintian")) GTEST_SKIP() << "lintian missing (package lintian)";
  const auto r = RunTool(QStringLiteral("lintian"), {QStringLiteral("--no-cfg"), QStringLiteral("--fail-on"),
                                                     QStringLiteral("error,warning"), deb_},
                         300000);
  QStringList complaints;
  for (const QString& line : r.output.split('\n', Qt::SkipEmptyParts))
    if (line.startsWith(QStringLiteral("E: ")) || line.startsWith(QStringLiteral("W: "))) complaints << line;
  EXPECT_EQ(complaints, QStringList()) << r.output.toStdString();
  EXPECT_EQ(r.code, 0) << r.output.toStdString();
}

// The copyright file is the machine-readable form, naming the project's licence.
TEST_F(DebPackage, CopyrightFileIsMachineReadableGplThreeOrLater) {
  QTemporaryDir tree;
  ASSERT_TRUE(tree.isValid());
  ASSERT_EQ(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, tree.path()}).code, 0);
  QFile copyright(QDir(tree.path()).filePath(QStringLiteral("usr/share/doc/tarvelle/copyright")));
  ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
  const QByteArray text = copyright.readAll();
  EXPECT_TRUE(text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  EXPECT_TRUE(text.contains("\nFiles: *\n"));
  EXPECT_TRUE(text.contains("\nLicense: GPL-3+\n"));
  EXPECT_TRUE(text.contains("/usr/share/common-licenses/GPL-3"));
}

}  // namespace
