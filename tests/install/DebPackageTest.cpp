// `cpack -G DEB` of this build: tarvelle_<version>_<arch>.deb with the installed layout under /usr,
// Depends computed from the shared libraries, Section x11 and the screen-saver daemons suggested.
#include "InstallTree.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::install::HaveTool;
using tv::install::RunTool;

TEST(DebPackage, HoldsTheInstalledLayoutUnderUsrWithComputedDepends) {
  for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"}) {
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " missing (packages cmake, dpkg-dev)";
  }
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const auto pack = RunTool(QStringLiteral("cpack"),
                            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                             QStringLiteral(TARVELLE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out.path()},
                            300000, QStringLiteral(TARVELLE_BUILD_DIR));
  ASSERT_EQ(pack.code, 0) << pack.output.toStdString();
  const auto arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
  const QString deb =
      QDir(out.path()).filePath(QStringLiteral("tarvelle_" TARVELLE_VERSION "_") + arch.output.trimmed() + ".deb");
  ASSERT_TRUE(QFileInfo::exists(deb)) << deb.toStdString() << "\n" << pack.output.toStdString();

  const auto fields = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb});
  ASSERT_EQ(fields.code, 0) << fields.output.toStdString();
  const QString f = fields.output;
  EXPECT_TRUE(f.contains(QStringLiteral("\nPackage: tarvelle\n")) ||
              f.startsWith(QStringLiteral("Package: tarvelle\n")))
      << f.toStdString();
  EXPECT_TRUE(f.contains(QStringLiteral("\nSection: x11\n"))) << f.toStdString();
  EXPECT_TRUE(
      f.contains(QStringLiteral("\nSuggests: xscreensaver | mate-screensaver | xfce4-screensaver | xss-lock\n")))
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

}  // namespace
