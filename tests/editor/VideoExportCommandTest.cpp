// File > "動画に書き出す..." on the offscreen platform: the list as the editor plays it for one pass
// at the chosen screen size, on a worker thread, decoded back with libavformat; the editor's own
// run and preview untouched; cancel and failure.
#include "EditorPreview.h"
#include "EditorVideoSource.h"
#include "AudioFiles.h"
#include "FGEdit.h"
#include "SyntheticTracks.h"
#include "SjisText.h"
#include "VideoExportCommand.h"
#include "VideoReader.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

namespace tv {
namespace {

ListCells Row(const char* time, const char* typeUtf8, const char* colorUtf8, const char* x, const char* y) {
  return {time, Sjis(typeUtf8), Sjis(colorUtf8), x, y};
}

// Two peonies (32 ticks) and a character (27 ticks) in rows of Time 0, 5 and 5: up in ticks 1, 6
// and 11; the character's final call is in tick 37, and tick 38 finds nothing burning and ends
// the playback. With a peony for the character the end moves to tick 43.
ProgramList ThreeRows() {
  ProgramList l;
  l.rows = {Row("0", "牡丹", "赤", "100", "100"), Row("5", "牡丹", "緑", "320", "240"), Row("5", "文字", "白", "500", "300")};
  l.banner = Sjis("ＡＢ");
  return l;
}

TEST(EditorVideoSource, OnePassEndsInTheTickAfterTheLastBurstsFinalCall) {
  EditorExportInput in;
  in.list = ThreeRows();
  in.list.rows[2] = Row("5", "牡丹", "白", "500", "300");
  in.size = QSize(640, 480);
  EXPECT_EQ(EditorPassTicks(in, 1000), 43);
  // A row whose Time holds a letter misfires: skipped without a launch, the next waits a tick.
  in.list.rows[1][kColTime] = "x";
  in.list.rows[2][kColTime] = "0";
  // Row 1 goes up in tick 1 and row 2 misfires in the same tick; row 3 (Time 0) goes up in tick 2
  // and makes its final call in tick 33.
  EXPECT_EQ(EditorPassTicks(in, 1000), 34);
}

TEST(EditorVideoSource, FramesShowTheRowsAtTheirPlacesAndTheBannerCharacter) {
  EditorExportInput in;
  in.list = ThreeRows();
  in.size = QSize(640, 480);
  EditorVideoSource source(in, nullptr);
  auto litNear = [&](int cx, int cy, int r) {
    int n = 0;
    const QImage& img = source.frame();
    for (int y = std::max(0, cy - r); y < std::min(img.height(), cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(img.width(), cx + r); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  };
  for (int k = 1; k <= 11; ++k) source.advance();
  EXPECT_GT(litNear(100, 100, 60), 0) << "row 1's peony";
  EXPECT_GT(litNear(320, 240, 60), 0) << "row 2's peony";
  EXPECT_GT(litNear(500, 300, 40), 0) << "row 3's character";
  EXPECT_FALSE(source.ended());
}

class VideoExportCommandTest : public ::testing::Test {
 protected:
  TfrmGEdit& open() {
    const std::string ini = Sjis(dir.filePath("Tarvelle.ini").toStdString());
    editor = std::make_unique<TfrmGEdit>(nullptr, ini, Sjis((dir.path() + '/').toStdString()));
    editor->show();
    editor->listModel().replaceWith([](ProgramList& l) {
      l = ThreeRows();
      return true;
    });
    editor->edtText->setText(QStringLiteral("ＡＢ"));
    editor->cmbSize->setCurrentIndex(1);  // 640 x 480
    command = editor->findChild<VideoExportCommand*>(QStringLiteral("videoExportCommand"));
    EXPECT_NE(command, nullptr);
    command->setErrorBox([this](const QString& text) { errors << text; });
    return *editor;
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QStringList entries() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir;
  std::unique_ptr<TfrmGEdit> editor;
  VideoExportCommand* command = nullptr;
  QStringList errors;
};

TEST_F(VideoExportCommandTest, TheItemFollowsTheSaveItemsOfTheFileMenu) {
  TfrmGEdit& e = open();
  const QList<QAction*> items = e.mnuFile->actions();
  const auto at = items.indexOf(e.mnuSaveAs);
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 2, items.size());
  EXPECT_EQ(items[at + 1]->objectName(), QStringLiteral("mnuVideo"));
  EXPECT_EQ(items[at + 1]->text(), QStringLiteral("動画に書き出す..."));
  EXPECT_TRUE(items[at + 2]->isSeparator());
  // A cancelled file dialog does nothing.
  command->setFileChooser([] { return QString(); });
  items[at + 1]->trigger();
  EXPECT_FALSE(command->busy());
}

TEST_F(VideoExportCommandTest, ExportsOnePassAtTheChosenSizeOffTheGuiThreadLeavingTheEditorAlone) {
  TfrmGEdit& e = open();
  const QImage previewBefore = e.pbxScreen->canvas().image().copy();
  const int playRowBefore = e.PlayRow;
  QSignalSpy finished(command, &VideoExportCommand::finished);
  command->setFileChooser([this] { return path("three.webm"); });
  e.findChild<QAction*>(QStringLiteral("mnuVideo"))->trigger();
  EXPECT_TRUE(command->busy()) << "the export runs on after the menu handler returned";
  EXPECT_NE(e.findChild<QProgressDialog*>(), nullptr);
  // The editor goes on meanwhile: its grid takes an edit, which the running export does not see.
  e.listModel().setCell(0, kColLeft, "600");
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Done);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
  EXPECT_FALSE(command->busy());

  const video::testing::DecodedVideo v = video::testing::DecodeVideo(path("three.webm"), true);
  ASSERT_EQ(v.error, "");
  EXPECT_EQ(v.frameCount, 38);
  EXPECT_EQ(v.width, 640);
  EXPECT_EQ(v.height, 480);
  EXPECT_DOUBLE_EQ(v.frameRate, 20.0);
  EXPECT_TRUE(v.hasAudio);
  ASSERT_GE(v.frames.size(), 2u);
  int nearFirstRow = 0;
  for (int y = 60; y < 140; ++y)
    for (int x = 60; x < 140; ++x) nearFirstRow += qGray(v.frames[1].pixel(x, y)) > 40;
  EXPECT_GT(nearFirstRow, 5) << "tick 2 shows row 1's peony where the list had it when the export began";

  EXPECT_FALSE(e.run().Running());
  EXPECT_EQ(e.PlayRow, playRowBefore);
  EXPECT_EQ(e.pbxScreen->canvas().image(), previewBefore) << "the preview was not drawn on";
  EXPECT_TRUE(entries().contains(QStringLiteral("three.webm")));
  EXPECT_FALSE(entries().join(' ').contains(".part")) << entries().join(' ').toStdString();
}

TEST_F(VideoExportCommandTest, CancelInTheProgressDialogLeavesNoFileAndTheEarlierOneAsItWas) {
  TfrmGEdit& e = open();
  e.listModel().setCell(2, kColTime, "4000");  // a long pass
  QFile earlier(path("long.mp4"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("an earlier video");
  earlier.close();
  QSignalSpy finished(command, &VideoExportCommand::finished);
  ASSERT_TRUE(command->exportTo(path("long.mp4")));
  QProgressDialog* dialog = e.findChild<QProgressDialog*>();
  ASSERT_NE(dialog, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(dialog->value() > 0, 60000);
  QPushButton* cancel = dialog->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
  cancel->click();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Cancelled);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_FALSE(entries().join(' ').contains(".part")) << entries().join(' ').toStdString();
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("an earlier video"));
}

TEST_F(VideoExportCommandTest, AFailureShowsAMessageBoxNamingTheFile) {
  open();
  QSignalSpy finished(command, &VideoExportCommand::finished);
  const QString target = path("no-such-folder/show.gif");
  ASSERT_TRUE(command->exportTo(target));
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Failed);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(target))) << errors[0].toStdString();
}

// A screen larger than any codec takes (a 16384 x 16384 virtual screen at the size "現モニタサイズ"):
// the export is refused before the pass is counted on a canvas of that size (1 GiB), so the
// process's peak memory stays where it was, and the earlier file of the name is left as it was.
TEST_F(VideoExportCommandTest, AScreenSizeNoVideoTakesIsRefusedBeforeItsCanvas) {
  TfrmGEdit& e = open();
  QCoreApplication::processEvents();
  e.pbxScreen->setCurrentScreenSize(QSize(16384, 16384));
  e.cmbSize->setCurrentIndex(0);
  ASSERT_EQ(e.pbxScreen->presetSize(), QSize(16384, 16384));
  QFile earlier(path("huge.mp4"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("an earlier video");
  earlier.close();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  QSignalSpy finished(command, &VideoExportCommand::finished);
  ASSERT_TRUE(command->exportTo(path("huge.mp4")));
  ASSERT_TRUE(finished.wait(60000));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Refused);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("16384x16384"))) << errors[0].toStdString();
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "the peak rose by " << (after.ru_maxrss - before.ru_maxrss) / 1024
                                                           << " MB before the refusal";
  EXPECT_FALSE(entries().join(' ').contains(".part")) << entries().join(' ').toStdString();
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("an earlier video"));
}

TEST_F(VideoExportCommandTest, TheListsMusicIsInTheVideoWithTickZeroAtItsOffset) {
  TfrmGEdit& e = open();
  const std::filesystem::path song = path("song.wav").toStdString();
  ASSERT_TRUE(music::testing::WriteWaveFile(song, music::testing::Clicks({900}, 3.0, 48000), 48000));
  e.music.attach(song, 300);
  QSignalSpy finished(command, &VideoExportCommand::finished);
  ASSERT_TRUE(command->exportTo(path("music.mp4")));
  ASSERT_TRUE(finished.wait(120000));
  ASSERT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Done);
  const video::testing::DecodedVideo v = video::testing::DecodeVideo(path("music.mp4"), false);
  ASSERT_TRUE(v.hasAudio);
  double first = -1;
  for (size_t i = 0; i < v.audio.size() && first < 0; ++i)
    if (std::abs(v.audio[i]) > 0.4f) first = 1000.0 * static_cast<double>(i) / v.sampleRate;
  EXPECT_NEAR(first, 600, 50) << "the music's 900 ms, 300 ms after its offset";
}

// The three rows are a pass of 38 ticks; 3 s of music from 300 ms end at the video's 2.7 s (54
// frames). A list with music asks how far; to the music's end or to the list's, or not at all.
TEST_F(VideoExportCommandTest, AListWithMusicAsksWhetherTheVideoRunsToTheMusicsEnd) {
  TfrmGEdit& e = open();
  int asked = 0;
  std::optional<VideoExportCommand::End> answer;
  command->setEndChooser([&] {
    ++asked;
    return answer;
  });
  QAction* item = e.findChild<QAction*>(QStringLiteral("mnuVideo"));
  QSignalSpy finished(command, &VideoExportCommand::finished);
  struct Case {
    const char* file;
    bool music;
    std::optional<VideoExportCommand::End> answer;
    int frames;  // 0: nothing exported
  } cases[] = {
      {"plain.webm", false, std::nullopt, 38},
      {"tomusic.webm", true, VideoExportCommand::End::ListOrMusic, 54},
      {"tolist.webm", true, VideoExportCommand::End::List, 38},
      {"cancelled.webm", true, std::nullopt, 0},
  };
  const std::filesystem::path song = path("song.wav").toStdString();
  ASSERT_TRUE(music::testing::WriteWaveFile(song, music::testing::Clicks({900}, 3.0, 48000), 48000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.music && !e.music.link()) e.music.attach(song, 300);
    const int askedBefore = asked;
    answer = c.answer;
    command->setFileChooser([this, &c] { return path(c.file); });
    finished.clear();
    item->trigger();
    EXPECT_EQ(asked - askedBefore, c.music ? 1 : 0) << "asked only when the list has music";
    if (c.frames == 0) {
      EXPECT_FALSE(command->busy());
      EXPECT_FALSE(entries().contains(QString::fromLatin1(c.file)));
      continue;
    }
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Done);
    EXPECT_EQ(video::testing::DecodeVideo(path(c.file), false).frameCount, c.frames);
  }
}

TEST_F(VideoExportCommandTest, MusicThatIsGoneLeavesASilentVideoAndSaysSo) {
  TfrmGEdit& e = open();
  e.music.attach(path("gone.ogg").toStdString(), 0);
  QSignalSpy finished(command, &VideoExportCommand::finished);
  ASSERT_TRUE(command->exportTo(path("quiet.mp4")));
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_EQ(finished.at(0).at(0).value<video::ExportStatus>(), video::ExportStatus::Done);
  EXPECT_TRUE(errors.isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(e.stbMainPanels[2]->text(), QStringLiteral("音楽ファイルが見つかりません（音楽なしで再生します。）"), 5000);
}

}  // namespace
}  // namespace tv
