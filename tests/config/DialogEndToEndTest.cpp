// The real program's configuration dialog under Xvfb, driven by xdotool as a user would: it opens
// where the settings place it, a bare Esc (no click first, no window manager) closes it with code 0,
// and the settings file then holds what the dialog showed. The program runs from a temporary copy
// of its folder, so nothing is written beside the build.
#include "EndToEnd.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");

class DialogEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool"}); !tool.isEmpty()) {
      missing_ = QStringLiteral("%1 is not installed (packages xvfb, xdotool)").arg(tool);
      return;
    }
    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    if (!xvfb_->start(191, 250, 1024, 768)) missing_ = QStringLiteral("Xvfb did not start");
  }

  static void TearDownTestSuite() { xvfb_.reset(); }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "end-to-end test skipped: " << missing_.toStdString();
    ASSERT_TRUE(dir_.isValid());
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_.path(), {"BigFire.wav", "Tarvelle.wav"});
    ASSERT_FALSE(exe_.isEmpty()) << "cannot copy the program";
  }

  void TearDown() override {
    if (dialog_ && dialog_->state() != QProcess::NotRunning) {
      dialog_->kill();
      dialog_->waitForFinished(3000);
    }
  }

  QString iniPath() const { return dir_.filePath(QStringLiteral("Tarvelle.ini")); }

  void writeIni(const QByteArray& text) {
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QByteArray readIni() const {
    QFile f(iniPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QProcessEnvironment env() const { return tv::e2e::ProgramEnv(xvfb_->display(), dir_.path()); }

  void start(const QStringList& args) {
    dialog_ = std::make_unique<QProcess>();
    dialog_->setProcessEnvironment(env());
    dialog_->setWorkingDirectory(dir_.path());
    dialog_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dialog_->start(exe_, args);
    ASSERT_TRUE(dialog_->waitForStarted(5000));
  }

  QString tool(const QStringList& args) const {
    return tv::e2e::RunTool(env(), QStringLiteral("xdotool"), args).trimmed();
  }

  // The visible window with the product caption, or empty after the timeout.
  QString waitForDialog() const {
    QElapsedTimer t;
    t.start();
    QString id;
    while (t.elapsed() < 10000) {
      id = tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^") + kCaption + QStringLiteral("$")})
               .section('\n', 0, 0);
      if (!id.isEmpty()) return id;
      QThread::msleep(100);
    }
    return {};
  }

  // Esc into whatever window has the keyboard, then the exit code (-1: still running after 5 s).
  int pressEscapeAndWait() {
    tool({QStringLiteral("key"), QStringLiteral("Escape")});
    if (!dialog_->waitForFinished(5000)) return -1;
    return dialog_->exitStatus() == QProcess::NormalExit ? dialog_->exitCode() : -2;
  }

  static inline QString missing_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
  QTemporaryDir dir_;
  QString exe_;
  std::unique_ptr<QProcess> dialog_;
};

TEST_F(DialogEndToEnd, OpensAtItsPlaceAndABareEscapeClosesItWritingWhatItShowed) {
  writeIni("[Status]\r\nLeft=-50\r\nTop=40\r\nRandFlag=1\r\nFileFlag=1\r\nRandSpeed=5\r\nRandColor=12\r\n"
           "TextColor=12\r\nTextTime=0\r\nHandWritten=keep\r\n");
  start({QStringLiteral("/c:1234")});
  const QString id = waitForDialog();
  ASSERT_FALSE(id.isEmpty()) << "no dialog window appeared";
  const QString geometry = tool({QStringLiteral("getwindowgeometry"), id});
  EXPECT_TRUE(geometry.contains(QStringLiteral("Position: 0,40"))) << geometry.toStdString();
  QThread::msleep(500);  // let the dialog settle before the key, as a user would

  ASSERT_EQ(pressEscapeAndWait(), 0) << "Esc did not end the dialog";
  const QByteArray ini = readIni();
  for (const char* line : {"[Status]", "[Sound]", "Left=0\r\n", "Top=40\r\n", "RandFlag=0\r\n", "FileFlag=1\r\n",
                           "RandSpeed=5\r\n", "RandColor=12\r\n", "TextColor=-1\r\n", "TextTime=0\r\n",
                           "HandWritten=keep\r\n", "Play9=1\r\n"})
    EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.toStdString();
}

TEST_F(DialogEndToEnd, NoSwitchOpensTheDialogCentredAndClosingCreatesTheFile) {
  start({});
  const QString id = waitForDialog();
  ASSERT_FALSE(id.isEmpty()) << "no dialog window appeared";
  // 362 x 338 on 1024 x 768, no frame without a window manager.
  const QString geometry = tool({QStringLiteral("getwindowgeometry"), id});
  EXPECT_TRUE(geometry.contains(QStringLiteral("Position: 331,215"))) << geometry.toStdString();
  QThread::msleep(500);
  ASSERT_EQ(pressEscapeAndWait(), 0) << "Esc did not end the dialog";
  const QByteArray ini = readIni();
  for (const char* line : {"[Status]", "[Sound]", "RandSpeed=13\r\n", "TextTime=17\r\n", "RandFlag=1\r\n"})
    EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.toStdString();
}

}  // namespace
