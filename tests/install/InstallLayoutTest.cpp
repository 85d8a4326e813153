// `cmake --install` into a temporary prefix: exactly the three programs and their data, the hooks
// that the screen-saver daemons look for, desktop entries and AppStream data that their validators
// accept, a manual page that formats cleanly, and xscreensaver's settings page in its format.
#include "HackOptions.h"
#include "InstallTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using tv::install::DesktopEntry;
using tv::install::HaveTool;
using tv::install::RunTool;

const QString kHackXmlSource = QStringLiteral(TARVELLE_SOURCE_DIR "/data/xscreensaver/tarvelle.xml");

class InstallLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
      error_ = QStringLiteral("no temporary folder");
      return;
    }
    error_ = tv::install::InstallInto(prefix());
  }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override { ASSERT_TRUE(error_.isEmpty()) << error_.toStdString(); }

  static QString prefix() { return dir_->filePath(QStringLiteral("prefix")); }
  static QString installed(const QString& relative) { return QDir(prefix()).filePath(relative); }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString error_;
};

TEST_F(InstallLayout, InstallsTheThreeProgramsTheirDataAndNothingElse) {
  QStringList expected = {
      QStringLiteral("bin/tarvelle"),
      QStringLiteral("bin/tarvelle-list"),
      QStringLiteral("bin/tarvelle-render"),
      QStringLiteral("libexec/xscreensaver/tarvelle"),
      QStringLiteral("share/applications/screensavers/tarvelle.desktop"),
      QStringLiteral("share/applications/tarvelle.desktop"),
      QStringLiteral("share/icons/hicolor/scalable/apps/tarvelle.svg"),
      QStringLiteral("share/doc/tarvelle/changelog.gz"),
      QStringLiteral("share/doc/tarvelle/copyright"),
      QStringLiteral("share/man/man1/tarvelle-list.1.gz"),
      QStringLiteral("share/man/man1/tarvelle-render.1.gz"),
      QStringLiteral("share/man/man6/tarvelle.6.gz"),
      QStringLiteral("share/metainfo/org.velyra.tarvelle.metainfo.xml"),
      QStringLiteral("share/tarvelle/BigFire.wav"),
      QStringLiteral("share/tarvelle/Tarvelle.hlp"),
      QStringLiteral("share/tarvelle/Tarvelle.wav"),
      QStringLiteral("share/xscreensaver/config/tarvelle.xml"),
  };
  expected.sort();
  EXPECT_EQ(tv::install::FilesUnder(prefix()), expected);
  for (const char* program : {"bin/tarvelle", "bin/tarvelle-list", "bin/tarvelle-render"})
    EXPECT_TRUE(QFileInfo(installed(QString::fromLatin1(program))).isExecutable()) << program;
}

TEST_F(InstallLayout, TheXscreensaverHackIsARelativeLinkToTheProgram) {
  const QFileInfo link(installed(QStringLiteral("libexec/xscreensaver/tarvelle")));
  ASSERT_TRUE(link.isSymLink());
  // Relative, so that it survives DESTDIR (the package build) and a moved prefix.
  EXPECT_EQ(std::filesystem::read_symlink(QFile::encodeName(link.filePath()).toStdString()).string(),
            "../../bin/tarvelle");
  EXPECT_EQ(link.canonicalFilePath(), QFileInfo(installed(QStringLiteral("bin/tarvelle"))).canonicalFilePath());
}

TEST_F(InstallLayout, TheScreenSaverEntryIsWhatMateAndXfceList) {
  const QString path = installed(QStringLiteral("share/applications/screensavers/tarvelle.desktop"));
  const auto keys = DesktopEntry(path);
  EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("tarvelle --root"));
  EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Screensaver;"));
  EXPECT_EQ(keys.value(QStringLiteral("OnlyShowIn")), QStringLiteral("MATE;XFCE;"));
  EXPECT_FALSE(keys.contains(QStringLiteral("NoDisplay")));  // the desktops' menus would drop it
  if (!HaveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate missing (desktop-file-utils)";
  const auto r = RunTool(QStringLiteral("desktop-file-validate"), {path});
  EXPECT_EQ(r.code, 0) << r.output.toStdString();
  EXPECT_FALSE(r.output.contains(QStringLiteral("error"))) << r.output.toStdString();
}

TEST_F(InstallLayout, TheDialogEntryOpensTheDialogWithJapaneseAndEnglishNamesAndOurIcon) {
  const QString path = installed(QStringLiteral("share/applications/tarvelle.desktop"));
  const auto keys = DesktopEntry(path);
  EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("tarvelle /c"));
  EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Settings;DesktopSettings;"));
  EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Tarvelle"));
  EXPECT_EQ(keys.value(QStringLiteral("Name[ja]")), QStringLiteral("Velyraスクリーンセーバー２"));
  const QString icon = keys.value(QStringLiteral("Icon"));
  EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon + ".svg")))
      << icon.toStdString();
  if (!HaveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate missing (desktop-file-utils)";
  const auto r = RunTool(QStringLiteral("desktop-file-validate"), {path});
  EXPECT_EQ(r.code, 0) << r.output.toStdString();
  EXPECT_TRUE(r.output.trimmed().isEmpty()) << r.output.toStdString();
}

TEST_F(InstallLayout, TheIconIsAnSvgDrawing) {
  QFile f(installed(QStringLiteral("share/icons/hicolor/scalable/apps/tarvelle.svg")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
  int shapes = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement &&
        (xml.name() == QStringLiteral("circle") || xml.name() == QStringLiteral("line") ||
         xml.name() == QStringLiteral("use")))
      ++shapes;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(shapes, 8);
}

TEST_F(InstallLayout, TheAppStreamDataValidates) {
  const QString path = installed(QStringLiteral("share/metainfo/org.velyra.tarvelle.metainfo.xml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray xml = f.readAll();
  EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">tarvelle.desktop</launchable>"));
  EXPECT_TRUE(xml.contains("<project_license>GPL-3.0-or-later</project_license>"));
  if (!HaveTool("appstreamcli")) GTEST_SKIP() << "appstreamcli missing (package appstream)";
  const auto r =
      RunTool(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
  EXPECT_EQ(r.code, 0) << r.output.toStdString();
}

QString ManualPageText() {
  QFile man(QStringLiteral(TARVELLE_SOURCE_DIR "/data/man/tarvelle.6"));
  if (!man.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(man.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

bool Mentions(const QString& text, const QString& option) {
  return text.contains(QRegularExpression(QStringLiteral("(^|[^-a-z])") + QRegularExpression::escape(option) +
                                          QStringLiteral("($|[^-a-z])")));
}

TEST_F(InstallLayout, TheManualPagesAreCompressedAndFormatWithoutWarnings) {
  if (!HaveTool("gzip")) GTEST_SKIP() << "gzip missing";
  const bool haveGroff = HaveTool("groff");
  for (const char* page : {"man6/tarvelle.6", "man1/tarvelle-render.1", "man1/tarvelle-list.1"}) {
    SCOPED_TRACE(page);
    const QString name = QString::fromLatin1(page);
    const QString path = installed(QStringLiteral("share/man/") + name + QStringLiteral(".gz"));
    const QString source = QStringLiteral(TARVELLE_SOURCE_DIR "/data/man/") + name.section(QLatin1Char('/'), 1);
    QFile text(source);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const auto unpacked = RunTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    ASSERT_EQ(unpacked.code, 0) << unpacked.output.toStdString();
    EXPECT_EQ(unpacked.output.toUtf8(), text.readAll());
    if (!haveGroff) continue;
    const auto r = RunTool(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                                                     QStringLiteral("-Tutf8"), source});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.output.trimmed().isEmpty()) << r.output.toStdString();
  }
  if (!haveGroff) GTEST_SKIP() << "groff missing: the pages were not formatted";
}

// Each installed tool's manual page explains every option and command its --help names.
TEST_F(InstallLayout, EachToolsManualPageExplainsWhatItsHelpNames) {
  for (const char* tool : {"tarvelle-render", "tarvelle-list"}) {
    SCOPED_TRACE(tool);
    const QString name = QString::fromLatin1(tool);
    const auto help = RunTool(installed(QStringLiteral("bin/") + name), {QStringLiteral("--help")});
    ASSERT_EQ(help.code, 0) << help.output.toStdString();
    QFile page(QStringLiteral(TARVELLE_SOURCE_DIR "/data/man/") + name + QStringLiteral(".1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString man = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    QSet<QString> words;
    for (const auto& m : QRegularExpression(QStringLiteral("(?<![-a-z])--[a-z][-a-z]*")).globalMatch(help.output))
      words.insert(m.captured(0));
    for (const auto& m : QRegularExpression(QStringLiteral("(?m)^  ([a-z][-a-z]+) ")).globalMatch(help.output))
      words.insert(m.captured(1));
    ASSERT_GE(words.size(), 3) << help.output.toStdString();
    for (const QString& word : words) EXPECT_TRUE(Mentions(man, word)) << word.toStdString();
  }
}

TEST_F(InstallLayout, TheProgramsManualPageNamesTheToolsPages) {
  const QString man = ManualPageText();
  for (const char* tool : {".BR tarvelle-render (1)", ".BR tarvelle-list (1)", ".B Display"})
    EXPECT_TRUE(man.contains(QString::fromLatin1(tool))) << tool;
}

// xscreensaver's settings page: the format of its own config/*.xml files, as its settings dialog
// reads them.
TEST(HackSettingsPage, FollowsTheFormatOfXscreensaversConfigFiles) {
  QFile f(kHackXmlSource);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  ASSERT_TRUE(xml.readNextStartElement());
  ASSERT_EQ(xml.name(), QStringLiteral("screensaver"));
  EXPECT_EQ(xml.attributes().value(QStringLiteral("name")), QStringLiteral("tarvelle"));
  EXPECT_FALSE(xml.attributes().value(QStringLiteral("_label")).isEmpty());

  const QSet<QString> known = {QStringLiteral("command"),
                               QStringLiteral("fullcommand"),
                               QStringLiteral("number"),
                               QStringLiteral("boolean"),
                               QStringLiteral("select"),
                               QStringLiteral("option"),
                               QStringLiteral("string"),
                               QStringLiteral("file"),
                               QStringLiteral("hgroup"),
                               QStringLiteral("vgroup"),
                               QStringLiteral("_description"),
                               QStringLiteral("xscreensaver-text"),
                               QStringLiteral("xscreensaver-image"),
                               QStringLiteral("xscreensaver-updater"),
                               QStringLiteral("video")};
  QSet<QString> ids;
  QString description;
  bool rootCommand = false;
  int optionsInSelect = 0, defaultsInSelect = 0;
  QString select;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("select")) {
      EXPECT_GE(optionsInSelect, 2) << select.toStdString();
      EXPECT_LE(defaultsInSelect, 1) << select.toStdString() << ": more than one option without arg-set";
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    const auto a = xml.attributes();
    const QString id = a.value(QStringLiteral("id")).toString();
    EXPECT_TRUE(known.contains(name)) << "unknown element <" << name.toStdString() << ">";
    if (!id.isEmpty() && name != QStringLiteral("option")) {
      EXPECT_FALSE(ids.contains(id)) << "id used twice: " << id.toStdString();
      ids.insert(id);
    }
    if (name == QStringLiteral("command")) {
      rootCommand =
          rootCommand || a.value(QStringLiteral("arg")).toString().split(' ').contains(QStringLiteral("--root"));
    } else if (name == QStringLiteral("number")) {
      EXPECT_FALSE(id.isEmpty());
      const QString type = a.value(QStringLiteral("type")).toString();
      EXPECT_TRUE(type == QStringLiteral("slider") || type == QStringLiteral("spinbutton")) << id.toStdString();
      bool okLow = false, okHigh = false, okDef = false;
      const double low = a.value(QStringLiteral("low")).toDouble(&okLow);
      const double high = a.value(QStringLiteral("high")).toDouble(&okHigh);
      const double def = a.value(QStringLiteral("default")).toDouble(&okDef);
      EXPECT_TRUE(okLow && okHigh && okDef) << id.toStdString() << ": low, high and default are numbers";
      EXPECT_TRUE(low <= def && def <= high) << id.toStdString();
      EXPECT_TRUE(a.value(QStringLiteral("arg")).contains(QStringLiteral("%"))) << id.toStdString();
      EXPECT_FALSE(a.value(QStringLiteral("_label")).isEmpty()) << id.toStdString();
    } else if (name == QStringLiteral("boolean")) {
      EXPECT_FALSE(id.isEmpty());
      EXPECT_NE(a.hasAttribute(QStringLiteral("arg-set")), a.hasAttribute(QStringLiteral("arg-unset")))
          << id.toStdString() << ": exactly one of arg-set and arg-unset";
      EXPECT_FALSE(a.value(QStringLiteral("_label")).isEmpty()) << id.toStdString();
    } else if (name == QStringLiteral("select")) {
      EXPECT_FALSE(id.isEmpty());
      select = id;
      optionsInSelect = defaultsInSelect = 0;
    } else if (name == QStringLiteral("option")) {
      ++optionsInSelect;
      if (!a.hasAttribute(QStringLiteral("arg-set"))) ++defaultsInSelect;
      EXPECT_FALSE(a.value(QStringLiteral("_label")).isEmpty()) << select.toStdString();
    } else if (name == QStringLiteral("string") || name == QStringLiteral("file")) {
      EXPECT_FALSE(id.isEmpty());
      EXPECT_TRUE(a.value(QStringLiteral("arg")).contains(QStringLiteral("%"))) << id.toStdString();
    } else if (name == QStringLiteral("_description")) {
      description = xml.readElementText().trimmed();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  EXPECT_TRUE(rootCommand) << "no <command arg=\"--root\"/>";
  EXPECT_FALSE(description.isEmpty());
}


// The manual page keeps step with the option parser: each option of its usage text is explained.
TEST(ManualPage, ExplainsEveryOptionOfHackMode) {
  const QString man = ManualPageText();
  ASSERT_FALSE(man.isEmpty());
  const QString usage = QString::fromStdString(tv::HackUsage());
  QSet<QString> options;
  for (const auto& m : QRegularExpression(QStringLiteral("(?<![-a-z])--[a-z][-a-z]*")).globalMatch(usage))
    options.insert(m.captured(0));
  ASSERT_GE(options.size(), 2) << usage.toStdString();
  for (const QString& option : options) EXPECT_TRUE(Mentions(man, option)) << option.toStdString();
  for (const char* other : {"--install-xscreensaver", "/s", "/c", "/p", "/a", "XSCREENSAVER_WINDOW", "XDG_CONFIG_HOME"})
    EXPECT_TRUE(man.contains(QString::fromLatin1(other))) << other;
}

// Every option that the settings page can pass is explained in the manual page.
TEST(HackSettingsPage, EveryOptionItPassesIsInTheManualPage) {
  QFile page(kHackXmlSource);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString manText = ManualPageText();
  ASSERT_FALSE(manText.isEmpty());
  QXmlStreamReader xml(&page);
  QSet<QString> options;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    for (const char* attr : {"arg", "arg-set", "arg-unset"}) {
      for (const QString& word :
           xml.attributes().value(QString::fromLatin1(attr)).toString().split(' ', Qt::SkipEmptyParts))
        if (word.startsWith(QLatin1Char('-'))) options.insert(word);
    }
  }
  ASSERT_FALSE(options.isEmpty());
  for (const QString& option : options) {
    EXPECT_TRUE(Mentions(manText, option)) << option.toStdString() << " is not in the manual page";
  }
}

}  // namespace
