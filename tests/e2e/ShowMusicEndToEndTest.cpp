// The real show under Xvfb with a list whose music is a 29-minute track, played on a private
// sound server's null sink (PulseAudio; skipped where it is missing): the track is decoded off
// the GUI thread, so a key pressed just after the window appears ends the show at once, and the
// music joins the show once it is decoded.
#include "EndToEnd.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// ShowVisible puts this between ^ and $ in a regular expression, so it must stay equal to the
// window's whole title.
const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");

// A mono 16-bit WAV at 8 kHz (small on disk, yet as long to decode and resample as any).
bool WriteLongWave(const QString& path, int seconds) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  constexpr int kRate = 8000;
  // For 29 minutes this is 1740 x 8000 = 13,920,000 samples, or 27,840,000 data bytes, well inside
  // the header's 32-bit sizes.
  const quint32 samples = static_cast<quint32>(seconds) * kRate;
  QDataStream out(&f);
  // QDataStream writes big-endian by default, while RIFF fields are little-endian.
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data chunk's header make 36, then the samples.
  out << quint32(36 + samples * 2);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << quint32(samples * 2);
  QByteArray second(kRate * 2, '\0');  // a beat a second: a short click, then quiet
  for (int i = 0; i < 200; ++i) {
    // The click fades linearly to nothing over 200 samples (25 ms), and its peak of 12000 stays
    // within a signed 16-bit sample.
    const auto v = static_cast<qint16>(12000 * std::sin(i * 0.7) * (1.0 - i / 200.0));
    second[2 * i] = static_cast<char>(v & 0xFF);
    second[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  // The stream keeps no buffer of its own, so these direct writes to the file land right after the
  // header.
  for (int s = 0; s < seconds; ++s)
    if (f.write(second) != second.size()) return false;
  return true;
}

// The long track, the sound server and the X display are made once and shared by the tests; each
// test starts a show process of its own. Suite setup stops at the first thing that fails and
// leaves the reason in missing_, which SetUp turns into a skip.
class ShowMusicEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool", "pulseaudio", "pactl"}); !tool.isEmpty()) {
      missing_ = QStringLiteral("%1 is not installed (packages xvfb, xdotool, pulseaudio, pulseaudio-utils)").arg(tool);
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_->path(), {"BigFire.wav", "Tarvelle.wav"});
    if (exe_.isEmpty()) {
      missing_ = QStringLiteral("cannot copy the program");
      return;
    }
    // The list: one peony a second, its music the long track beside it.
    const QString list = dir_->filePath(QStringLiteral("long.fwl"));
    QFile l(list);
    if (!l.open(QIODevice::WriteOnly)) return void(missing_ = QStringLiteral("cannot write the list"));
    l.write("0\r\n20,\x89\xB2\x92\x4F,\x90\xD4,300,300\r\n\r\n");
    l.close();
    QFile link(list + QStringLiteral(".music"));
    if (!link.open(QIODevice::WriteOnly)) return void(missing_ = QStringLiteral("cannot write the music link"));
    link.write("[Music]\nFile=long.wav\nOffset=0\n");
    link.close();
    if (!WriteLongWave(dir_->filePath(QStringLiteral("long.wav")), 29 * 60)) {
      missing_ = QStringLiteral("cannot write the long track");
      return;
    }
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return void(missing_ = QStringLiteral("cannot write the settings"));
    ini.write("[Status]\r\nFileFlag=1\r\nRandFlag=0\r\nMouseFlag=1\r\nFileName=" + list.toLocal8Bit() +
              "\r\n[Sound]\r\nMusicFlag=1\r\n");
    ini.close();

    // A sound server of our own with a null sink: the show finds an audio output and plays to it.
    QDir(dir_->path()).mkpath(QStringLiteral("pulse"));
    // Set before the server starts, because both its command line and SinkInputs use this path.
    socket_ = dir_->filePath(QStringLiteral("pulse/native"));
    pulse_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With its home and runtime folders in the temporary directory, this server stays apart from
    // one the user may be running.
    env.insert(QStringLiteral("HOME"), dir_->filePath(QStringLiteral("pulse")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->filePath(QStringLiteral("pulse")));
    pulse_->setProcessEnvironment(env);
    pulse_->setStandardOutputFile(QProcess::nullDevice());
    pulse_->setStandardErrorFile(QProcess::nullDevice());
    // -n skips the default start-up script, so just the two modules given here are loaded. Staying
    // in the foreground keeps the server our child, which TearDownTestSuite can terminate, and the
    // idle time of -1 stops it from quitting while no client is connected.
    pulse_->start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket_),
                   QStringLiteral("-L"), QStringLiteral("module-null-sink")});
    // The socket file can exist before the server answers, so a successful pactl query is required
    // too; an empty list of streams counts as an answer.
    if (!tv::e2e::PollUntil([] { return QFile::exists(socket_) && SinkInputs().has_value(); }, 10000)) {
      missing_ = QStringLiteral("the sound server did not start");
      return;
    }
    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    if (!xvfb_->start(1024, 768)) missing_ = QStringLiteral("Xvfb did not start");
  }

  // The directory goes last, since the server's socket and home lie in it. Suite setup may have
  // stopped early, so pulse_ can be null here.
  static void TearDownTestSuite() {
    xvfb_.reset();
    if (pulse_) {
      pulse_->terminate();
      if (!pulse_->waitForFinished(5000)) pulse_->kill();
      pulse_->waitForFinished(3000);
    }
    pulse_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "end-to-end test skipped: " << missing_.toStdString();
  }

  static QProcessEnvironment Env() {
    QProcessEnvironment env = tv::e2e::ProgramEnv(xvfb_ ? xvfb_->display() : QString(), dir_->path());
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket_);
    return env;
  }

  // The sound server's playing streams, one a line (nullopt when it cannot be asked).
  static std::optional<QString> SinkInputs() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket_);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!p.waitForFinished(5000) || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  static std::unique_ptr<QProcess> StartShow() {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(Env());
    p->setWorkingDirectory(dir_->path());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(exe_, {QStringLiteral("/s")});
    // The result is not checked here: a program that failed to start shows up as the tests' "no
    // show window" failure.
    p->waitForStarted(5000);
    return p;
  }

  static bool ShowVisible() {
    return !tv::e2e::RunTool(Env(), QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^") + kCaption + QStringLiteral("$")})
                .trimmed()
                .isEmpty();
  }

  // No window is named, so the key goes to whatever has the keyboard focus on the private display.
  static void Key() { tv::e2e::RunTool(Env(), QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}); }

  // Does nothing once the show has ended by itself; otherwise it keeps a show that ignored the key
  // from running on into the next test.
  static void Kill(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(5000);
  }

  // Empty means the tests can run; any text is the reason they are skipped.
  static inline QString missing_;
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString exe_, socket_;
  static inline std::unique_ptr<QProcess> pulse_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
};

TEST_F(ShowMusicEndToEnd, TheFirstKeyJustAfterTheWindowAppearsEndsTheShowWhileTheTrackDecodes) {
  std::unique_ptr<QProcess> show = StartShow();
  // Polling every 20 ms keeps the gap small between the window's appearance and the start of the
  // timer below.
  ASSERT_TRUE(tv::e2e::PollUntil(ShowVisible, 15000, 20)) << "no show window";
  QElapsedTimer sinceSeen;
  sinceSeen.start();
  QThread::msleep(250);
  Key();
  // Read after xdotool has returned, so it covers the 250 ms sleep and the tool's whole run, which
  // leaves the tool about 150 ms of the 400 allowed.
  const qint64 keyAt = sinceSeen.elapsed();
  EXPECT_LE(keyAt, 300 + 100) << "the key went late";  // xdotool's own start counts in
  // The limit is short on purpose: a show that had to finish decoding 29 minutes of sound before
  // handling the key would overrun it.
  const bool ended = show->waitForFinished(1000);
  EXPECT_TRUE(ended) << "the show did not end within 1 s of the key, " << keyAt << " ms after its window appeared";
  // The exit code means something only after the process has finished.
  if (ended) EXPECT_EQ(show->exitCode(), 0);
  Kill(*show);
}

TEST_F(ShowMusicEndToEnd, TheMusicJoinsOnceDecodedAndAKeyStillEndsTheShow) {
  std::unique_ptr<QProcess> show = StartShow();
  ASSERT_TRUE(tv::e2e::PollUntil(ShowVisible, 15000, 20)) << "no show window";
  // A failed query counts as nothing playing yet, so one bad pactl call just leads to another try.
  // The private server has no other clients that play, so any stream is the show's.
  EXPECT_TRUE(tv::e2e::PollUntil([] { return !SinkInputs().value_or(QString()).trimmed().isEmpty(); }, 60000, 200))
      << "the music never started playing";
  Key();
  const bool ended = show->waitForFinished(3000);
  EXPECT_TRUE(ended) << "a key did not end the show with its music playing";
  Kill(*show);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
