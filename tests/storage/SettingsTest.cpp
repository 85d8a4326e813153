#include "FileIo.h"
#include "Profile.h"
#include "RowName.h"
#include "Settings.h"
#include "SjisText.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

struct SettingsFixture : ::testing::Test {
  TempFolder dir;
  std::string ini = dir.file("Tarvelle.ini");
  std::string exeDir = dir.path().string() + "/";
  ~SettingsFixture() override { SetFileFaultsForTesting({}); }
};

TEST_F(SettingsFixture, NoFileGivesTheDefaultsAndCreatesNothing) {
  const ShowSettings s = ReadShowSettings(ini, exeDir);
  EXPECT_EQ(s.FileName, "");
  EXPECT_TRUE(s.RandFlag);
  EXPECT_FALSE(s.FileFlag);
  EXPECT_FALSE(s.NoneFlag);
  EXPECT_FALSE(s.TextFlag);
  EXPECT_EQ(s.RandColor, 0);
  EXPECT_TRUE(s.MouseFlag);
  EXPECT_EQ(s.RandSpeed, 16);
  EXPECT_EQ(s.Special, "\x81\x99");  // ☆
  EXPECT_EQ(s.TextName, Sjis("Velyra　スクリーンセーバー２"));
  EXPECT_EQ(s.TextTime, 20);
  EXPECT_EQ(s.TextNumber, 5);
  EXPECT_EQ(s.TextLine, 4);
  EXPECT_EQ(s.TextColor, 0);
  EXPECT_EQ(s.Font, Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(s.sound.pyrolan[1], exeDir + "BigFire.wav");
  for (int t = 2; t <= 9; ++t) EXPECT_EQ(s.sound.pyrolan[t], exeDir + "Tarvelle.wav") << t;
  for (int t = 1; t <= 9; ++t) EXPECT_TRUE(s.sound.play[t]) << t;
  EXPECT_FALSE(s.sound.next);
  EXPECT_FALSE(std::filesystem::exists(ini));

  const ShowSettings d = DefaultShowSettings(exeDir);
  EXPECT_EQ(d.TextName, s.TextName);
  EXPECT_EQ(d.sound.pyrolan, s.sound.pyrolan);
  EXPECT_EQ(d.RandSpeed, s.RandSpeed);
}

TEST_F(SettingsFixture, ShowReadsValuesAndDefaultsForWhatIsMalformed) {
  WriteBytes(ini, "[status]\r\nRandSpeed=0x10\r\nTextTime=fast\r\nRandColor=12\r\nMouseFlag=0\r\nTextName=" +
                      Sjis("花火") + "\r\n[Sound]\r\nPlay3=true\r\nPlay4=2\r\nPlay5=0\r\nNext=1\r\npyrolan2=/x.wav\r\n");
  const ShowSettings s = ReadShowSettings(ini, exeDir);
  EXPECT_EQ(s.RandSpeed, 16);
  EXPECT_EQ(s.TextTime, 20);
  EXPECT_EQ(s.RandColor, 12);  // out of range values are taken as they are
  EXPECT_FALSE(s.MouseFlag);
  EXPECT_EQ(s.TextName, Sjis("花火"));
  EXPECT_TRUE(s.sound.play[3]);
  EXPECT_TRUE(s.sound.play[4]);
  EXPECT_FALSE(s.sound.play[5]);
  EXPECT_TRUE(s.sound.next);
  EXPECT_EQ(s.sound.pyrolan[2], "/x.wav");
  EXPECT_EQ(ReadSoundSettings(ini, exeDir).pyrolan, s.sound.pyrolan);
}

struct EdgeRow {
  const char* name;
  const char* file;
  int32_t left, top;  // expected
};

class DialogPlacement : public SettingsFixture, public ::testing::WithParamInterface<EdgeRow> {};

TEST_P(DialogPlacement, NegativeEdgesBecomeZero) {
  if (*GetParam().file) WriteBytes(ini, GetParam().file);
  const DialogSettings d = ReadDialogSettings(ini, exeDir, 300, 200);
  EXPECT_EQ(d.Left, GetParam().left);
  EXPECT_EQ(d.Top, GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogPlacement,
                         ::testing::Values(EdgeRow{"NoFileCentres", "", 300, 200},
                                           EdgeRow{"Stored", "[Status]\r\nLeft=10\r\nTop=20\r\n", 10, 20},
                                           EdgeRow{"Negative", "[Status]\r\nLeft=-50\r\nTop=-1\r\n", 0, 0},
                                           EdgeRow{"EditSectionIsNotTheDialogs", "[Edit]\r\nLeft=5\r\n", 300, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, DialogNegativeCentreBecomesZero) {
  const DialogSettings d = ReadDialogSettings(ini, exeDir, -40, -2);
  EXPECT_EQ(d.Left, 0);
  EXPECT_EQ(d.Top, 0);
}

TEST_F(SettingsFixture, EditorReadsItsSectionWithCentredDefaults) {
  EditSettings e = ReadEditSettings(ini, 1024, 768);
  EXPECT_EQ(e.Left, 112);
  EXPECT_EQ(e.Top, 84);
  EXPECT_EQ(e.Width, 800);
  EXPECT_EQ(e.Height, 600);
  EXPECT_FALSE(e.Max);
  EXPECT_TRUE(e.DragFire && e.RunButton && e.ProgramList && e.Status && e.ToolButton && e.TimeBar && e.TextBar);

  EXPECT_EQ(ReadEditSettings(ini, 640, 480).Left, 0);  // (640 - 800) div 2 is negative

  WriteBytes(ini, "[Edit]\r\nLeft=-50\r\nTop=7\r\nWidth=900\r\nMax=1\r\nScreenMode=3\r\nStatus=0\r\nTextBar=0\r\n");
  e = ReadEditSettings(ini, 1024, 768);
  EXPECT_EQ(e.Left, 0);
  EXPECT_EQ(e.Top, 7);
  EXPECT_EQ(e.Width, 900);
  EXPECT_TRUE(e.Max);
  EXPECT_EQ(e.ScreenMode, 3);
  EXPECT_FALSE(e.Status);
  EXPECT_FALSE(e.TextBar);
  EXPECT_TRUE(e.TimeBar);
}

DialogSettings SampleDialog(const std::string& exeDir) {
  DialogSettings d;
  d.Left = 11;
  d.Top = 22;
  d.FileName = Sjis("花火.fwl");
  d.TextName = Sjis("ＡＢ");
  d.Special = Sjis("★");
  d.Font = Sjis("ＭＳ ゴシック");
  d.NoneFlag = false;
  d.RandFlag = false;
  d.FileFlag = true;
  d.TextFlag = true;
  d.MouseFlag = false;
  d.RandSpeed = 13;
  d.RandColor = 4;
  d.TextTime = 17;
  d.TextNumber = 6;
  d.TextLine = 3;
  d.TextColor = -1;
  d.sound = DefaultSoundSettings(exeDir);
  d.sound.play[4] = false;
  d.sound.next = true;
  d.display.Monitors = 2;
  d.display.Scale = 3;
  return d;
}

TEST_F(SettingsFixture, DialogWritesStatusThenSoundInItsOrder) {
  const DialogSettings d = SampleDialog("/opt/t/");
  ASSERT_FALSE(WriteDialogSettings(ini, d).failed);
  std::string expected = "[Status]\r\nFileName=" + d.FileName + "\r\nTextName=" + d.TextName + "\r\nSpecial=" +
                         d.Special + "\r\nFont=" + d.Font +
                         "\r\nRandFlag=0\r\nFileFlag=1\r\nNoneFlag=0\r\nTextFlag=1\r\nMouseFlag=0\r\nLeft=11\r\n"
                         "Top=22\r\nRandSpeed=13\r\nRandColor=4\r\nTextTime=17\r\nTextNumber=6\r\nTextLine=3\r\n"
                         "TextColor=-1\r\n[Sound]\r\npyrolan1=/opt/t/BigFire.wav\r\n";
  for (int t = 2; t <= 9; ++t) expected += "pyrolan" + std::to_string(t) + "=/opt/t/Tarvelle.wav\r\n";
  for (int t = 1; t <= 9; ++t) expected += "Play" + std::to_string(t) + (t == 4 ? "=0\r\n" : "=1\r\n");
  expected += "Next=1\r\nMusicFlag=1\r\n[Display]\r\nMonitors=2\r\nScale=3\r\n";
  EXPECT_EQ(ReadBytes(ini), expected);

  const DialogSettings back = ReadDialogSettings(ini, exeDir, 0, 0);
  EXPECT_EQ(back.FileName, d.FileName);
  EXPECT_EQ(back.TextColor, -1);
  EXPECT_EQ(back.sound.play, d.sound.play);
  EXPECT_EQ(back.sound.pyrolan, d.sound.pyrolan);
  EXPECT_TRUE(back.FileFlag);
  EXPECT_EQ(back.display.Monitors, 2);
  EXPECT_EQ(back.display.Scale, 3);
}

// The sequence stops at the key that cannot be written: the keys before it stay, none after it.
struct StopRow {
  const char* name;
  int failingWrite;             // 0-based number of the key write that fails
  const char* lastWrittenLine;  // the file's last line then
};

class DialogWriteStops : public SettingsFixture, public ::testing::WithParamInterface<StopRow> {};

TEST_P(DialogWriteStops, AtTheFirstKeyThatCannotBeWritten) {
  SetFileFaultsForTesting({.failKeyWrite = GetParam().failingWrite});
  const WriteOutcome out = WriteDialogSettings(ini, SampleDialog("/d/"));
  SetFileFaultsForTesting({});
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(out.file, ini);
  const std::string text = ReadBytes(ini);
  const std::string tail = std::string(GetParam().lastWrittenLine) + "\r\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogWriteStops,
                         ::testing::Values(StopRow{"AtTextName", 1, "FileName=\x89\xd4\x89\xce.fwl"},
                                           StopRow{"AtLeft", 9, "MouseFlag=0"},
                                           StopRow{"AtFirstSoundKey", 17, "TextColor=-1"},
                                           StopRow{"AtPlay1", 26, "pyrolan9=/d/Tarvelle.wav"},
                                           StopRow{"AtNext", 35, "Play9=1"},
                                           StopRow{"AtMonitors", 36, "Next=1"},
                                           StopRow{"AtScale", 37, "Monitors=2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, EachWriteSequenceReplacesTheFileOnce) {
  // Only the second replacement of the file would fail: a sequence that replaced the file once per
  // key would stop at its second key.
  SetFileFaultsForTesting({.failReplacement = 1});
  ASSERT_FALSE(WriteDialogSettings(ini, SampleDialog("/d/")).failed);
  SetFileFaultsForTesting({.failReplacement = 1});
  ASSERT_FALSE(WriteEditSettings(ini, EditSettings{}).failed);
  EXPECT_TRUE(ReadDialogSettings(ini, exeDir, 0, 0).FileFlag);
  EXPECT_EQ(ReadEditSettings(ini, 1024, 768).Width, 800);
}

TEST_F(SettingsFixture, FolderInPlaceOfTheFileReportsItAndWritesNothing) {
  std::filesystem::create_directory(ini);
  const WriteOutcome out = WriteEditSettings(ini, EditSettings{});
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(out.file, ini);
}

TEST_F(SettingsFixture, EditorClosedNormallyWritesItsBounds) {
  ASSERT_FALSE(WriteDialogSettings(ini, SampleDialog("/d/")).failed);
  const std::string dialogPart = ReadBytes(ini);
  EditSettings present;
  present.Left = 5;
  present.Top = 6;
  present.Width = 700;
  present.Height = 500;
  present.ScreenMode = 2;
  present.ToolButton = false;
  ASSERT_FALSE(WriteEditSettings(ini, present).failed);
  EXPECT_EQ(ReadBytes(ini), dialogPart +
                                "[Edit]\r\nLeft=5\r\nTop=6\r\nWidth=700\r\nHeight=500\r\nMax=0\r\nScreenMode=2\r\n"
                                "DragFire=1\r\nRunButton=1\r\nProgramList=1\r\nStatus=1\r\nToolButton=0\r\n"
                                "TimeBar=1\r\nTextBar=1\r\n");
}

TEST_F(SettingsFixture, EditorClosedMaximisedKeepsTheStoredBounds) {
  WriteBytes(ini, "[Edit]\r\nLeft=-50\r\nTop=40\r\nWidth=fast\r\nMax=0\r\n");
  EditSettings present;
  present.Max = true;
  present.Left = 0;
  present.Top = 0;
  present.Width = 1920;
  present.Height = 1080;
  ASSERT_FALSE(WriteEditSettings(ini, present).failed);
  // Stored values go back unchanged; a malformed or missing one takes the maximised bounds.
  EXPECT_EQ(ReadBytes(ini),
            "[Edit]\r\nLeft=-50\r\nTop=40\r\nWidth=1920\r\nMax=1\r\nHeight=1080\r\nScreenMode=0\r\nDragFire=1\r\n"
            "RunButton=1\r\nProgramList=1\r\nStatus=1\r\nToolButton=1\r\nTimeBar=1\r\nTextBar=1\r\n");
  const EditSettings next = ReadEditSettings(ini, 1920, 1080);
  EXPECT_TRUE(next.Max);
  EXPECT_EQ(next.Top, 40);
}

TEST_F(SettingsFixture, DisplaySectionIsReadByShowAndDialogWithItsDefaults) {
  EXPECT_EQ(ReadShowSettings(ini, exeDir).display.Monitors, 0);
  EXPECT_EQ(ReadShowSettings(ini, exeDir).display.Scale, 0);
  WriteBytes(ini, "[Status]\r\nRandSpeed=5\r\n[display]\r\nmonitors=1\r\nScale=0x2\r\n");
  const ShowSettings s = ReadShowSettings(ini, exeDir);
  EXPECT_EQ(s.display.Monitors, 1);
  EXPECT_EQ(s.display.Scale, 2);
  EXPECT_EQ(s.RandSpeed, 5);
  const DialogSettings d = ReadDialogSettings(ini, exeDir, 0, 0);
  EXPECT_EQ(d.display.Monitors, 1);
  EXPECT_EQ(d.display.Scale, 2);
  WriteBytes(ini, "[Display]\r\nMonitors=many\r\nScale=\r\n");
  const DisplaySettings bad = ReadDisplaySettings(ini);
  EXPECT_EQ(bad.Monitors, 0);
  EXPECT_EQ(bad.Scale, 0);
}

struct DisplayValueRow {
  int32_t stored;
  MonitorMode mode;
  int32_t scale;
};

TEST(DisplayValues, OutOfRangeValuesMeanTheDefaults) {
  const DisplayValueRow rows[] = {{0, MonitorMode::EachMonitor, 0},  {1, MonitorMode::Spanning, 1},
                                  {2, MonitorMode::PrimaryOnly, 2},  {3, MonitorMode::EachMonitor, 3},
                                  {4, MonitorMode::EachMonitor, 4},  {5, MonitorMode::EachMonitor, 0},
                                  {-1, MonitorMode::EachMonitor, 0}, {1000, MonitorMode::EachMonitor, 0}};
  for (const DisplayValueRow& r : rows) {
    EXPECT_EQ(MonitorModeOf(r.stored), r.mode) << r.stored;
    EXPECT_EQ(DisplayScaleOf(r.stored), r.scale) << r.stored;
  }
}

TEST_F(SettingsFixture, MissingSoundsAreSwitchedOffInMemoryOnly) {
  WriteBytes(dir.file("here.wav"), "RIFF");
  std::filesystem::create_directory(dir.path() / "folder");
  SoundSettings s = DefaultSoundSettings(exeDir);
  s.pyrolan[1] = dir.file("here.wav");
  s.pyrolan[2] = dir.file("folder");
  s.pyrolan[3] = dir.file("missing.wav");
  s.pyrolan[4] = "";
  s.pyrolan[5] = dir.file("here.wav");
  s.play[5] = false;
  // Links need a privilege on Windows: without it, those two cases are left out.
  std::error_code noLinks;
  std::filesystem::create_symlink(dir.path() / "gone.wav", dir.path() / "dangling.wav", noLinks);
  if (!noLinks) std::filesystem::create_symlink(dir.path() / "here.wav", dir.path() / "link.wav", noLinks);
  s.pyrolan[7] = dir.file("dangling.wav");
  s.pyrolan[8] = noLinks ? dir.file("here.wav") : dir.file("link.wav");
  SwitchOffMissingSounds(s);
  EXPECT_TRUE(s.play[1]);
  EXPECT_TRUE(s.play[2]);
  EXPECT_FALSE(s.play[3]);
  EXPECT_FALSE(s.play[4]);
  EXPECT_FALSE(s.play[5]);
  EXPECT_FALSE(s.play[6]);  // the default Tarvelle.wav is not in the test folder
  EXPECT_FALSE(s.play[7]);
  EXPECT_TRUE(s.play[8]);
}

}  // namespace
}  // namespace tv
