// Whole exports through FFmpeg, decoded back with libavformat: each format's frame count, size
// and rate; the frames against the renderer's PNG after as many ticks; the audio track against
// the launch that starts it; and the temporary-file rule under failure, refusal and cancel.
#include "Renderer.h"
#include "SjisQt.h"
#include "VideoExport.h"
#include "VideoReader.h"
#include "WaveBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace tv::video {
namespace {

using testing::DecodedVideo;
using testing::DecodeVideo;

class SessionFrames : public FrameSource {
 public:
  explicit SessionFrames(render::RenderSession& s) : s_(s) {}
  void advance() override { s_.tick(); }
  const QImage& frame() const override { return s_.image(); }

 private:
  render::RenderSession& s_;
};

render::RenderOptions Bursts(int w, int h) {
  render::RenderOptions o;
  o.width = w;
  o.height = h;
  o.seed = 7;
  o.bursts = {{3, 1, w / 2, h / 2}, {2, 9, w / 4, h / 3}, {6, 4, 3 * w / 4, h / 4}};
  return o;
}

// Of the brightness: 4:2:0 video keeps colour at half resolution, and the show's dots are single
// pixels of pure colours, so colour loss is the codecs' design; brightness is kept per pixel.
double Psnr(const QImage& a, const QImage& b) {
  double se = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const double d = 0.299 * (qRed(p) - qRed(q)) + 0.587 * (qGreen(p) - qGreen(q)) + 0.114 * (qBlue(p) - qBlue(q));
      se += d * d;
    }
  }
  const double mse = se / (static_cast<double>(a.width()) * a.height());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

double Rms(const std::vector<float>& s, double from, double to, int rate) {
  const auto a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double{s[i]} * s[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : -1;
}

// Sign changes in a window, as a rough frequency.
double Hz(const std::vector<float>& s, double from, double to, int rate) {
  const auto a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
  int changes = 0;
  for (size_t i = a + 1; i < b; ++i) changes += (s[i - 1] < 0) != (s[i] < 0);
  return changes / 2.0 / (to - from);
}

class Export : public ::testing::Test {
 protected:
  ExportResult run(const QString& path, const render::RenderOptions& o, int frames, bool sound = true,
                   const ExportHooks& hooks = {}) {
    RecordingSoundPort cues;
    render::RenderSession session(o, &cues);
    EXPECT_TRUE(session.ok()) << session.error();
    SessionFrames source(session);
    return ExportVideo({path, frames, sound}, source, o.width, o.height, &cues, hooks);
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  std::string write(const char* name, const std::string& bytes) {
    EXPECT_TRUE(testing::WriteBytes(path(name), bytes));
    return path(name).toLocal8Bit().toStdString();
  }
  QStringList entries() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  QTemporaryDir dir;
};

TEST_F(Export, EachFormatDecodesBackWithItsFrameCountSizeAndRate) {
  struct Case {
    const char* file;
    const char* videoCodec;
    const char* audioCodec;  // empty: no audio track
    int width, height;       // as decoded; H.264 pads an odd side with one black line
  };
  for (const Case& c : {Case{"show.mp4", "h264", "aac", 162, 122}, Case{"show.webm", "vp9", "opus", 161, 121},
                        Case{"show.gif", "gif", "", 161, 121}}) {
    SCOPED_TRACE(c.file);
    const ExportResult r = run(path(c.file), Bursts(161, 121), 24);
    ASSERT_EQ(r.status, ExportStatus::Done) << r.message;
    const DecodedVideo v = DecodeVideo(path(c.file), false);
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.videoCodec, c.videoCodec);
    EXPECT_EQ(v.frameCount, 24);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_DOUBLE_EQ(v.frameRate, 20.0);
    EXPECT_EQ(v.hasAudio, *c.audioCodec != '\0');
    if (v.hasAudio) {
      EXPECT_EQ(v.audioCodec, c.audioCodec);
      EXPECT_EQ(v.sampleRate, kAudioRate);
      EXPECT_NEAR(static_cast<double>(v.audio.size()) / kAudioRate, 24 / 20.0, 0.05) << "the track spans the video";
    }
  }
  EXPECT_EQ(entries(), (QStringList{"show.gif", "show.mp4", "show.webm"})) << "no temporary file left beside them";
}

TEST_F(Export, NoSoundLeavesTheAudioTrackOutAndASilentShowHasASilentTrack) {
  ASSERT_EQ(run(path("quiet.mp4"), Bursts(64, 48), 10, false).status, ExportStatus::Done);
  EXPECT_FALSE(DecodeVideo(path("quiet.mp4"), false).hasAudio);

  RecordingSoundPort unused;
  render::RenderSession session(Bursts(64, 48));  // no sound port: nothing plays
  SessionFrames source(session);
  ASSERT_EQ(ExportVideo({path("silent.webm"), 10, true}, source, 64, 48, nullptr).status, ExportStatus::Done);
  const DecodedVideo v = DecodeVideo(path("silent.webm"), false);
  ASSERT_TRUE(v.hasAudio);
  EXPECT_GT(v.audio.size(), 9u * kSamplesPerTick);
  EXPECT_LT(Rms(v.audio, 0, 0.5, kAudioRate), 1e-3);
}

// Also at 3840 x 2160, where the encoder runs with fewer threads and its own colour conversion
// meets a picture of a size the small one does not show, and with the display scale of such a
// screen (the canvas a quarter of it, each pixel a 2 x 2 block).
TEST_F(Export, FrameKOfAVideoIsTheRenderersPngAfterKTicksWithinCodecLoss) {
  struct Case {
    int width, height, scale, frames;
  };
  for (const Case& c : {Case{160, 120, 1, 30}, Case{3840, 2160, 1, 4}, Case{3840, 2160, 2, 4}}) {
    render::RenderOptions o = Bursts(c.width / c.scale, c.height / c.scale);  // launches in canvas pixels
    o.width = c.width;
    o.height = c.height;
    o.scale = c.scale;
    for (const char* file : {"show.webm", "show.mp4"}) {
      SCOPED_TRACE(::testing::Message() << file << " " << c.width << "x" << c.height << " scale " << c.scale);
      ASSERT_EQ(run(path(file), o, c.frames).status, ExportStatus::Done);
      const DecodedVideo v = DecodeVideo(path(file), true);
      ASSERT_EQ(v.frames.size(), static_cast<size_t>(c.frames));
      for (int k = 1; k <= c.frames; ++k) {
        render::RenderOptions ok = o;
        ok.ticks = k;
        const QImage png = render::RenderShow(ok);
        const QImage& frame = v.frames[static_cast<size_t>(k - 1)];
        ASSERT_EQ(frame.size(), png.size());
        EXPECT_GT(Psnr(frame, png), 30.0) << "frame " << k;
        if (k > 1) {
          render::RenderOptions other = o;
          other.ticks = k - 1;
          EXPECT_LT(Psnr(frame, render::RenderShow(other)), Psnr(frame, png))
              << "frame " << k << " is nearer its own tick than the one before";
        }
      }
    }
  }
}

TEST_F(Export, FrameKOfAGifIsTheRenderersPngAfterKTicksExactly) {
  render::RenderOptions o = Bursts(160, 120);
  ASSERT_EQ(run(path("show.gif"), o, 40).status, ExportStatus::Done);
  const DecodedVideo v = DecodeVideo(path("show.gif"), true);
  ASSERT_EQ(v.frames.size(), 40u);
  for (int k = 1; k <= 40; ++k) {
    o.ticks = k;
    const QImage png = render::RenderShow(o).convertToFormat(QImage::Format_RGB32);
    const QImage& frame = v.frames[static_cast<size_t>(k - 1)];
    int differing = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) differing += (frame.pixel(x, y) & 0xFFFFFF) != (png.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "frame " << k;
  }
}

// A peony whose row has Time 4 goes up in tick 5; its sound (a 1 kHz tone of 0.5 s) starts with
// the frame of that tick, at 0.2 s.
TEST_F(Export, TheAudioTrackIsSilentBeforeTheLaunchAndHoldsTheCueFromItsTickOn) {
  write("tone.wav", testing::WaveBytes(testing::Pcm16(testing::Tone(0.5, 1000, 0.5, kAudioRate)), kAudioRate, 1, 16));
  std::string ini = "[Sound]\r\npyrolan3=" + SjisFromQString(path("tone.wav")) + "\r\nNext=0\r\n";
  for (int t = 1; t <= 9; ++t) ini += "Play" + std::to_string(t) + "=" + (t == 3 ? "1" : "0") + "\r\n";
  render::RenderOptions o;
  o.width = 160;
  o.height = 120;
  o.ini = write("Tarvelle.ini", ini);
  o.list = write("peony.fwl", "1\r\n4," + Sjis("牡丹") + "," + Sjis("赤") + ",80,60\r\n\r\n");
  for (const char* file : {"tone.mp4", "tone.webm"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(run(path(file), o, 24).status, ExportStatus::Done);
    const DecodedVideo v = DecodeVideo(path(file), false);
    ASSERT_TRUE(v.hasAudio);
    const double start = 4.0 / 20.0;
    EXPECT_LT(Rms(v.audio, 0.0, start - 0.03, kAudioRate), 0.01) << "silence before the launch";
    EXPECT_NEAR(Rms(v.audio, start + 0.03, start + 0.47, kAudioRate), 0.5 / std::sqrt(2.0), 0.06);
    EXPECT_NEAR(Hz(v.audio, start + 0.03, start + 0.47, kAudioRate), 1000, 30);
    EXPECT_LT(Rms(v.audio, start + 0.55, 1.2, kAudioRate), 0.01) << "silence after the cue";
  }
}

// Plays a cue in tick 3 and stops every sound at the end of tick 6, as the editor's playback
// does when it ends; frames stay black.
class CueSource : public FrameSource {
 public:
  CueSource(SoundPort& port, std::string wave) : port_(port), wave_(std::move(wave)), frame_(64, 48, QImage::Format_RGB32) {
    frame_.fill(Qt::black);
  }
  void advance() override {
    ++tick_;
    if (tick_ == 3) port_.play(wave_, false);
    if (tick_ == 6) port_.stopAll();
  }
  const QImage& frame() const override { return frame_; }

 private:
  SoundPort& port_;
  std::string wave_;
  QImage frame_;
  int tick_ = 0;
};

TEST_F(Export, ACueSoundsFromItsTicksStartAndAStopFromItsTicksEnd) {
  write("tone.wav", testing::WaveBytes(testing::Pcm16(testing::Tone(1.0, 1000, 0.5, kAudioRate)), kAudioRate, 1, 16));
  RecordingSoundPort cues;
  CueSource source(cues, SjisFromQString(path("tone.wav")));
  ASSERT_EQ(ExportVideo({path("cut.webm"), 12, true}, source, 64, 48, &cues).status, ExportStatus::Done);
  const DecodedVideo v = DecodeVideo(path("cut.webm"), false);
  ASSERT_TRUE(v.hasAudio);
  EXPECT_LT(Rms(v.audio, 0.0, 0.08, kAudioRate), 0.01) << "ticks 1 and 2: silence";
  EXPECT_NEAR(Rms(v.audio, 0.12, 0.24, kAudioRate), 0.5 / std::sqrt(2.0), 0.06) << "ticks 3 to 5: the tone";
  EXPECT_NEAR(Rms(v.audio, 0.255, 0.29, kAudioRate), 0.5 / std::sqrt(2.0), 0.08) << "tick 6: still the tone";
  EXPECT_LT(Rms(v.audio, 0.33, 0.6, kAudioRate), 0.01) << "from the end of tick 6: silence";
}

// Wraps the real encoder and fails its frame `failAt`, after real bytes have gone to the file.
class FailingEncoder : public VideoEncoder {
 public:
  explicit FailingEncoder(int failAt) : real_(MakeFfmpegEncoder()), failAt_(failAt) {}
  EncoderStatus open(const QString& p, VideoFormat f, int w, int h, bool a) override {
    path_ = p;
    return real_->open(p, f, w, h, a);
  }
  bool writeFrame(const QImage& frame) override {
    if (++frames_ == failAt_) {
      seenSize_ = QFileInfo(path_).size();
      return false;
    }
    return real_->writeFrame(frame);
  }
  bool writeAudio(const float* s, size_t n) override { return real_->writeAudio(s, n); }
  bool finish() override { return real_->finish(); }
  std::string error() const override { return "injected failure"; }
  static inline qint64 seenSize_ = 0;

 private:
  std::unique_ptr<VideoEncoder> real_;
  int failAt_;
  int frames_ = 0;
  QString path_;
};

TEST_F(Export, AnEncoderFailureLeavesNoPartialFileAndTheEarlierFileUnchanged) {
  write("show.mp4", "an earlier video");
  ExportHooks hooks;
  hooks.makeEncoder = [] { return std::make_unique<FailingEncoder>(60); };
  const ExportResult r = run(path("show.mp4"), Bursts(320, 240), 100, true, hooks);
  EXPECT_EQ(r.status, ExportStatus::Failed);
  EXPECT_NE(r.message.find("injected failure"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("show.mp4"), std::string::npos) << "the message names the file: " << r.message;
  EXPECT_GT(FailingEncoder::seenSize_, 0) << "the failure came after bytes were written";
  EXPECT_EQ(entries(), QStringList{"show.mp4"});
  QFile f(path("show.mp4"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("an earlier video"));
}

// The codecs and the file are worked on a thread of their own: a write that fails there (here the
// file-size limit, as a full disk) still fails the export, at a later frame or at the end, with
// the file's error.
TEST_F(Export, AWriteThatFailsOnTheEncodersThreadFailsTheEncoderAndIsNotReportedAsDone) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  struct Restore {
    rlimit limit;
    void (*handler)(int);
    ~Restore() {
      setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, handler);
    }
  } restore{saved, oldHandler};

  std::unique_ptr<VideoEncoder> encoder = MakeFfmpegEncoder();
  ASSERT_EQ(encoder->open(path("big.mp4"), VideoFormat::Mp4, 320, 240, true), EncoderStatus::Ok) << encoder->error();
  QImage noise(320, 240, QImage::Format_RGB32);
  uint32_t seed = 1;
  bool allWritten = true;
  std::vector<float> samples(2205, 0.25f);
  for (int k = 0; k < 60 && allWritten; ++k) {
    for (int y = 0; y < noise.height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(noise.scanLine(y));
      for (int x = 0; x < noise.width(); ++x) row[x] = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    }
    allWritten = encoder->writeFrame(noise) && encoder->writeAudio(samples.data(), samples.size());
  }
  const bool finished = allWritten && encoder->finish();
  EXPECT_FALSE(finished) << "the file could not take the frames";
  EXPECT_NE(encoder->error().find("cannot write"), std::string::npos) << encoder->error();
}

class RefusingEncoder : public FailingEncoder {
 public:
  RefusingEncoder() : FailingEncoder(0) {}
  EncoderStatus open(const QString&, VideoFormat, int, int, bool) override { return EncoderStatus::Refused; }
};

TEST_F(Export, ARefusalOrACancelWritesNothing) {
  write("show.webm", "an earlier video");
  ExportHooks refuse;
  refuse.makeEncoder = [] { return std::make_unique<RefusingEncoder>(); };
  EXPECT_EQ(run(path("show.webm"), Bursts(64, 48), 10, true, refuse).status, ExportStatus::Refused);
  EXPECT_EQ(run(path("show.avi"), Bursts(64, 48), 10).status, ExportStatus::Refused);

  std::atomic<bool> cancel{false};
  ExportHooks hooks;
  hooks.cancel = &cancel;
  int last = 0;
  hooks.progress = [&](int done, int total) {
    EXPECT_EQ(total, 50);
    last = done;
    if (done == 20) cancel = true;
  };
  EXPECT_EQ(run(path("show.webm"), Bursts(64, 48), 50, true, hooks).status, ExportStatus::Cancelled);
  EXPECT_EQ(last, 20);
  EXPECT_EQ(entries(), QStringList{"show.webm"});
  QFile f(path("show.webm"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("an earlier video"));
}

TEST_F(Export, AnExportReplacesAnEarlierFileOnlyWhenItIsDone) {
  write("show.gif", "an earlier video");
  ASSERT_EQ(run(path("show.gif"), Bursts(64, 48), 5).status, ExportStatus::Done);
  EXPECT_EQ(DecodeVideo(path("show.gif"), false).frameCount, 5);
  EXPECT_EQ(entries(), QStringList{"show.gif"});
}

// The video's permission bits: a new file's under the umask, or those of the file it replaces.
TEST_F(Export, AVideoHasTheUmasksModeOrTheReplacedFilesMode) {
  struct Case {
    const char* name;
    mode_t umask;
    std::optional<QFile::Permissions> earlier;  // a file of the target's name before, with these bits
    QFile::Permissions expected;
  };
  const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
  const Case cases[] = {
      {"umask 077", 077, std::nullopt, rw},
      {"umask 022", 022, std::nullopt, rw | QFile::ReadGroup | QFile::ReadOther},
      {"replaced 0600 under umask 022", 022, rw, rw},
      {"replaced 0664 under umask 077", 077, rw | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther,
       rw | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = path("show.gif");
    QFile::remove(target);
    if (c.earlier) {
      write("show.gif", "an earlier video");
      ASSERT_TRUE(QFile::setPermissions(target, *c.earlier));
    }
    const mode_t before = ::umask(c.umask);
    const ExportStatus status = run(target, Bursts(64, 48), 3).status;
    ::umask(before);
    ASSERT_EQ(status, ExportStatus::Done);
    // Qt's user bits mirror the owner's for the owner; only the owner, group and others bits count.
    const QFile::Permissions bits = QFile::permissions(target) &
        (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
         QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    EXPECT_EQ(bits, c.expected);
    EXPECT_EQ(entries(), QStringList{"show.gif"});
  }
}

}  // namespace
}  // namespace tv::video
