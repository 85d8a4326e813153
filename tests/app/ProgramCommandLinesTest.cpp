// The three programs run as a user runs them from a terminal: what --help, --version and the
// switches print and answer, with and without a display.
#include "RowName.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

enum class Display { None, Unreachable };

struct ProgramRun {
  const char* name;
  const char* program;
  QStringList args;  // "OUT" stands for a file in a fresh folder
  Display display;
  int exitCode;
  const char* stdoutHas;  // "" for an empty standard output
  const char* stderrIs;   // the whole error output
};

class ProgramCommandLine : public ::testing::TestWithParam<ProgramRun> {};

TEST_P(ProgramCommandLine, AnswersAndPrintsAsAUserExpects) {
  const ProgramRun& row = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "XSCREENSAVER_WINDOW"})
    env.remove(QString::fromLatin1(name));
  if (row.display == Display::Unreachable) env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
  env.insert(QStringLiteral("TMPDIR"), dir.path());  // the single-instance socket meets no one else's
  env.insert(QStringLiteral("HOME"), dir.path());

  QStringList args = row.args;
  args.replaceInStrings(QStringLiteral("OUT"), dir.filePath(QStringLiteral("out.png")));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QString::fromLatin1(row.program), args);
  ASSERT_TRUE(p.waitForFinished(60000));
  const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << err.constData();
  EXPECT_EQ(p.exitCode(), row.exitCode) << err.constData();
  if (*row.stdoutHas) {
    EXPECT_TRUE(out.contains(row.stdoutHas)) << out.constData();
  } else {
    EXPECT_TRUE(out.isEmpty()) << out.constData();
  }
  EXPECT_EQ(err.toStdString(), row.stderrIs);
}

const char* const kTarvelle = TARVELLE_EXE;
const char* const kRender = TARVELLE_RENDER_EXE;
const char* const kList = TARVELLE_LIST_EXE;
const char* const kNoDisplay = "tarvelle: no X display: DISPLAY is not set\n";
const char* const kUnreachable = "tarvelle: cannot open the X display :4711\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramCommandLine,
    ::testing::Values(
        ProgramRun{"Help", kTarvelle, {"--help"}, Display::None, 0, "--install-xscreensaver", ""},
        ProgramRun{"HelpNamesHackMode", kTarvelle, {"--help"}, Display::None, 0, "--window-id ID", ""},
        ProgramRun{"HelpNamesTheSwitches", kTarvelle, {"--help"}, Display::None, 0, "/c[:N]", ""},
        ProgramRun{"HelpNamesTheToolsAndPages", kTarvelle, {"-h"}, Display::None, 0, "tarvelle-render(1)", ""},
        ProgramRun{"HelpBeforeTheDisplayIsAsked", kTarvelle, {"--help"}, Display::Unreachable, 0, "Usage: tarvelle", ""},
        ProgramRun{"Version", kTarvelle, {"--version"}, Display::None, 0, "tarvelle " TARVELLE_VERSION "\n", ""},
        ProgramRun{"DialogWithoutDisplay", kTarvelle, {"/c"}, Display::None, 1, "", kNoDisplay},
        ProgramRun{"NoSwitchWithoutDisplay", kTarvelle, {}, Display::None, 1, "", kNoDisplay},
        ProgramRun{"ShowWithoutDisplay", kTarvelle, {"/s"}, Display::None, 1, "", kNoDisplay},
        ProgramRun{"ShowOnAnUnreachableDisplay", kTarvelle, {"-S"}, Display::Unreachable, 1, "", kUnreachable},
        ProgramRun{"HackWithoutDisplay", kTarvelle, {"--root"}, Display::None, 1, "", kNoDisplay},
        ProgramRun{"PreviewEndsAtOnce", kTarvelle, {"/p", "1234"}, Display::None, 0, "", ""},
        ProgramRun{"UnknownSwitchEndsAtOnce", kTarvelle, {"/x"}, Display::None, 0, "", ""},
        ProgramRun{"ShowSwitchIsWhole", kTarvelle, {"/s:1"}, Display::None, 0, "", ""},
        ProgramRun{"HelpIsExact", kTarvelle, {"--HELP"}, Display::None, 0, "", ""},
        ProgramRun{"RenderHelp", kRender, {"--help"}, Display::None, 0, "usage: tarvelle-render", ""},
        ProgramRun{"RenderHelpAmongOthers", kRender, {"--size", "8x8", "-h"}, Display::None, 0, "--until-end", ""},
        ProgramRun{"RenderHelpTellsWhereSettingsComeFrom", kRender, {"--help"}, Display::None, 0,
                   "~/.config/tarvelle/Tarvelle.ini", ""},
        ProgramRun{"RenderWithoutRuntimeDirIsQuiet", kRender, {"--size", "8x8", "--ticks", "1", "--out", "OUT"},
                   Display::None, 0, "", ""},
        ProgramRun{"ListHelp", kList, {"--help"}, Display::None, 0, "from-tsv IN.tsv OUT.fwl", ""},
        ProgramRun{"ListShortHelp", kList, {"-h"}, Display::None, 0, "check FILE.fwl", ""},
        ProgramRun{"ListWithoutCommand", kList, {}, Display::None, 2, "",
                   "usage: tarvelle-list check FILE.fwl | to-tsv FILE.fwl | from-tsv IN.tsv OUT.fwl | onsets MUSIC | beats MUSIC | "
                   "tempo MUSIC | snap LIST.fwl\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
