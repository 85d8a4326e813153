// The real program under Xvfb, driven by xdotool as a user would: the configuration dialog's button
// opens the editor, clicks recorded into the playing preview light it up, the list saved through
// the File menu holds one row per click, and the show window plays that file where the clicks were.
// The program runs from a temporary copy of its folder, so nothing is written beside the build.
#include "EndToEnd.h"
#include "VideoReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A file dialog's caption as the program shows it: the toolkit's own text in Japanese, the
// program's interface language, where Qt's translations are installed (else in English).
QString FileDialogCaption(const char* english) {
  QTranslator japanese;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale ja(QLocale::Japanese, QLocale::Japan);
  if (japanese.load(ja, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    const QString text = japanese.translate("QFileDialog", english);
    if (!text.isEmpty()) return text;
  }
  return QString::fromLatin1(english);
}

const QString kDialogCaption = QStringLiteral("Velyraスクリーンセーバー２");
constexpr int kScreenW = 1024, kScreenH = 768;

class EditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool", "import"}); !tool.isEmpty())
      GTEST_SKIP() << "end-to-end test skipped: " << tool.toStdString()
                   << " is not installed (packages xvfb, xdotool, imagemagick)";
    ASSERT_TRUE(dir_.isValid());
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_.path(),
                                {"BigFire.wav", "Tarvelle.wav", "Tarvelle.hlp"});
    ASSERT_FALSE(exe_.isEmpty()) << "cannot copy the program";
    if (!xvfb_.start(190, 290, kScreenW, kScreenH)) GTEST_SKIP() << "Xvfb did not start";
    display_ = xvfb_.display();
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(3000)) {
        program_.kill();
        program_.waitForFinished(3000);
      }
    }
    xvfb_.stop();
  }

  QProcessEnvironment env() const { return tv::e2e::ProgramEnv(display_, dir_.path()); }

  void start(const QStringList& args) {
    program_.setProcessEnvironment(env());
    program_.setWorkingDirectory(dir_.path());
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(exe_, args);
    ASSERT_TRUE(program_.waitForStarted(5000));
  }

  QString tool(const QString& program, const QStringList& args) const { return tv::e2e::RunTool(env(), program, args); }
  void xdo(const QStringList& args) const { tool(QStringLiteral("xdotool"), args); }
  void pause(int ms) const { QThread::msleep(static_cast<unsigned long>(ms)); }

  // The visible windows whose caption is exactly `caption`.
  QStringList windows(const QString& caption) const {
    return tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                            QStringLiteral("^%1$").arg(caption)})
        .split('\n', Qt::SkipEmptyParts);
  }

  // The visible window whose caption is exactly `caption`, waited for (a window opens within a
  // second; the deadline leaves a loaded machine room).
  QString waitForWindow(const QString& caption, int timeoutMs = 20000) const {
    QString found;
    tv::e2e::PollUntil(
        [&] {
          const QStringList all = windows(caption);
          found = all.isEmpty() ? QString() : all.last();
          return !found.isEmpty();
        },
        timeoutMs);
    return found;
  }

  // Waits until no visible window has the caption `caption`; false when one is still there.
  bool waitForWindowGone(const QString& caption, int timeoutMs = 20000) const {
    return tv::e2e::PollUntil([&] { return windows(caption).isEmpty(); }, timeoutMs);
  }

  QRect geometry(const QString& window) const {
    const QString out = tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : out.split('\n')) {
      if (line.startsWith(QStringLiteral("X="))) x = line.mid(2).toInt();
      if (line.startsWith(QStringLiteral("Y="))) y = line.mid(2).toInt();
      if (line.startsWith(QStringLiteral("WIDTH="))) w = line.mid(6).toInt();
      if (line.startsWith(QStringLiteral("HEIGHT="))) h = line.mid(7).toInt();
    }
    return QRect(x, y, w, h);
  }

  void click(int x, int y) const {
    xdo({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
  }
  // Keys to `window`, once it has the keyboard (a key sent before that goes elsewhere).
  void keys(const QString& window, const QStringList& names) const {
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    for (const QString& k : names) xdo({QStringLiteral("key"), k});
  }

  // The screen as it is now; a null image when the grab failed (never an older grab).
  QImage screenshot(const QString& name) const {
    const QString shot = dir_.filePath(name);
    QFile::remove(shot);
    tool(QStringLiteral("import"), {QStringLiteral("-display"), display_, QStringLiteral("-window"), QStringLiteral("root"), shot});
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
  }

  static int litPixels(const QImage& image, const QRect& box) {
    int lit = 0;
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    return lit;
  }

  bool waitForEnd(int timeoutMs) { return program_.waitForFinished(timeoutMs); }

  // Clicks the dialog's "花火ファイルを作る" (at its bottom left) and answers the editor's window, empty
  // when none opened. A click that comes before the dialog takes input is lost, so it is clicked
  // again while no editor shows; once the editor is up it holds the input for itself (modal).
  QString openEditor(const QString& dialog) const {
    const QString caption = QStringLiteral("Velyraエディタ２");
    QString editor;
    pause(500);  // the dialog laid out at its size
    for (int attempt = 0; attempt < 3 && editor.isEmpty(); ++attempt) {
      const QRect d = geometry(dialog);
      click(d.left() + 75, d.bottom() - 15);
      editor = waitForWindow(caption, 10000);
    }
    if (!editor.isEmpty()) pause(500);  // laid out at its size
    return editor;
  }

  // Waits until the file dialog captioned `caption` shows and has the keyboard, so that a name
  // typed next goes into it.
  bool waitForFileDialog(const QString& caption) const {
    const QString window = waitForWindow(caption);
    if (window.isEmpty()) return false;
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    pause(300);  // its name field takes the typed keys
    return true;
  }

  QTemporaryDir dir_;
  QString exe_, display_;
  tv::e2e::XvfbSession xvfb_;
  QProcess program_;
};

// A list file's rows as (Left, Top), read from its CR LF lines; nullopt when it is no list.
std::optional<std::vector<QPoint>> ListOrigins(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> lines = f.readAll().split('\n');
  bool ok = false;
  const int count = lines.value(0).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  std::vector<QPoint> origins;
  for (int r = 1; r <= count + 1 && r < lines.size(); ++r) {
    const QList<QByteArray> cells = lines[r].trimmed().split(',');
    if (cells.size() != 5) return std::nullopt;
    origins.emplace_back(cells[3].toInt(), cells[4].toInt());
  }
  return origins;
}

TEST_F(EditorEndToEnd, ClicksRecordedInTheEditorAreSavedAndPlayedByTheShow) {
  start({QStringLiteral("/c")});
  const QString dialog = waitForWindow(kDialogCaption);
  ASSERT_FALSE(dialog.isEmpty()) << "the configuration dialog did not show";
  const QString editor = openEditor(dialog);
  ASSERT_FALSE(editor.isEmpty()) << "the editor did not open";

  // Record three clicks into the preview (right of the 194 px list pane, below the bars).
  const QRect e = geometry(editor);
  const QRect preview(e.left() + 194, e.top() + 80, e.width() - 194, e.height() - 80 - 50);
  keys(editor, {QStringLiteral("F5")});
  const QPoint clicks[] = {preview.topLeft() + QPoint(100, 100), preview.topLeft() + QPoint(350, 150),
                           preview.topLeft() + QPoint(250, 300)};
  for (const QPoint& p : clicks) {
    pause(400);
    click(p.x(), p.y());
  }
  // The bursts go up in the preview's next ticks (later on a loaded machine).
  QImage playing;
  tv::e2e::PollUntil(
      [&] {
        playing = screenshot(QStringLiteral("recording.png"));
        return litPixels(playing, preview) > 200;
      },
      15000, 50);
  EXPECT_GT(litPixels(playing, preview), 200) << "the preview shows no bursts while recording";
  EXPECT_EQ(litPixels(playing, QRect(0, 0, e.left(), kScreenH)), 0) << "drawing outside the editor";
  keys(editor, {QStringLiteral("F8")});
  pause(300);

  // File > Save as, a name without its extension, typed once the file dialog has the keyboard.
  keys(editor, {QStringLiteral("alt+f"), QStringLiteral("a")});
  const QString saveAs = FileDialogCaption("Save As");
  if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
    EXPECT_NE(saveAs, QStringLiteral("Save As")) << "the toolkit's dialogs speak Japanese as the editor does";
  ASSERT_TRUE(waitForFileDialog(saveAs)) << "File > Save as showed no file dialog";
  xdo({QStringLiteral("type"), dir_.filePath(QStringLiteral("recorded"))});
  xdo({QStringLiteral("key"), QStringLiteral("Return")});
  const QString list = dir_.filePath(QStringLiteral("recorded.fwl"));
  ASSERT_FALSE(waitForWindow(QStringLiteral("Velyraエディタ - ") + list).isEmpty()) << "the caption does not name the saved file";
  const auto origins = ListOrigins(list);
  ASSERT_TRUE(origins.has_value()) << "the saved file is no list";
  ASSERT_EQ(origins->size(), 3u);

  // File > Exit, then the dialog's close: both write their settings.
  keys(editor, {QStringLiteral("alt+f"), QStringLiteral("x")});
  ASSERT_TRUE(waitForWindowGone(QStringLiteral("Velyraエディタ - ") + list)) << "File > Exit left the editor open";
  keys(dialog, {QStringLiteral("Escape")});
  ASSERT_TRUE(waitForEnd(15000)) << "the dialog did not close";

  // The show plays the file at the places of the clicks (preset 0: this screen's own pixels).
  QFile ini(dir_.filePath(QStringLiteral("Tarvelle.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QByteArray settings = ini.readAll();
  ini.close();
  ASSERT_TRUE(settings.contains("[Edit]")) << "the editor wrote no section Edit";
  settings.replace("RandFlag=1", "RandFlag=0").replace("FileFlag=0", "FileFlag=1");
  settings.replace("FileName=\r\n", "FileName=" + list.toLocal8Bit() + "\r\n");
  ASSERT_TRUE(settings.contains("RandFlag=0") && settings.contains("FileFlag=1") && settings.contains(list.toLocal8Bit()))
      << "the show's settings could not be set to play the list alone";
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(settings);
  ini.close();

  start({QStringLiteral("/s")});
  ASSERT_FALSE(waitForWindow(kDialogCaption).isEmpty()) << "the show did not start";
  // The first row goes up within about a second of the start (the recorded clicks were 0.4 s
  // apart); screenshots until one shows it.
  int litNearClicks = 0, shots = 0;
  tv::e2e::PollUntil(
      [&] {
        const QImage show = screenshot(QStringLiteral("show.png"));
        shots += !show.isNull();
        for (const QPoint& o : *origins) litNearClicks += litPixels(show, QRect(o - QPoint(40, 40), QSize(80, 80)));
        return litNearClicks > 0;
      },
      20000, 100);
  EXPECT_GT(litNearClicks, 0) << "no burst where the clicks were recorded, in " << shots << " screenshots";
}

// File > "動画に書き出す..." after opening a three-row list: the video of one pass appears beside
// the list, at the chosen screen size (preset 0: this screen), and decodes.
TEST_F(EditorEndToEnd, AThreeRowListIsExportedAsAVideoFromTheFileMenu) {
  // Three peonies (牡丹) in red, green and blue at Time 0, 5 and 5: up in ticks 1, 6 and 11, the
  // last one's final call in tick 42, the playback's end in tick 43.
  const QByteArray peony("\x89\xB2\x92\x4F");
  const QString list = dir_.filePath(QStringLiteral("three.fwl"));
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("2\r\n0," + peony + ",\x90\xD4,200,200\r\n5," + peony + ",\x97\xCE,500,400\r\n5," + peony +
          ",\x90\xC2,800,300\r\n\r\n");
  f.close();

  start({QStringLiteral("/c")});
  const QString dialog = waitForWindow(kDialogCaption);
  ASSERT_FALSE(dialog.isEmpty()) << "the configuration dialog did not show";
  const QString editor = openEditor(dialog);
  ASSERT_FALSE(editor.isEmpty()) << "the editor did not open";

  keys(editor, {QStringLiteral("alt+f"), QStringLiteral("o")});
  ASSERT_TRUE(waitForFileDialog(FileDialogCaption("Open"))) << "File > Open showed no file dialog";
  xdo({QStringLiteral("type"), list});
  xdo({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_FALSE(waitForWindow(QStringLiteral("Velyraエディタ - ") + list).isEmpty()) << "the list did not open";
  pause(300);

  // The item stands after the save items, just above the separator and Exit: up twice from the top.
  keys(editor, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
  ASSERT_TRUE(waitForFileDialog(QStringLiteral("動画に書き出す"))) << "the export item showed no file dialog";
  const QString video = dir_.filePath(QStringLiteral("three.mp4"));
  xdo({QStringLiteral("type"), video});
  xdo({QStringLiteral("key"), QStringLiteral("Return")});

  QElapsedTimer t;
  t.start();
  while (!QFile::exists(video) && t.elapsed() < 60000) pause(200);
  ASSERT_TRUE(QFile::exists(video)) << "no video was written";
  const tv::video::testing::DecodedVideo v = tv::video::testing::DecodeVideo(video, false);
  ASSERT_EQ(v.error, "");
  EXPECT_EQ(v.videoCodec, "h264");
  EXPECT_EQ(v.frameCount, 43);
  EXPECT_EQ(v.width, kScreenW);
  EXPECT_EQ(v.height, kScreenH);
  EXPECT_DOUBLE_EQ(v.frameRate, 20.0);
  EXPECT_TRUE(v.hasAudio);

  keys(editor, {QStringLiteral("alt+f"), QStringLiteral("x")});
  ASSERT_TRUE(waitForWindowGone(QStringLiteral("Velyraエディタ - ") + list)) << "File > Exit left the editor open";
  keys(dialog, {QStringLiteral("Escape")});
  EXPECT_TRUE(waitForEnd(15000)) << "the dialog did not close";
}

}  // namespace
