// The sizes and lengths a video may have, checked before a canvas or an encoder is made: the table
// of sizes at each format's bounds (an odd side counted as H.264 pads it), the bound that stands
// for FFmpeg's own check against FFmpeg, and an export refused at once: no encoder, no frame drawn,
// no file, the earlier video of the target's name untouched.
#include "VideoExport.h"
#include "VideoLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace tv::video {
namespace {

// A file the user already has where the export would write.
bool WriteEarlierVideo(QFile& file) {
  if (!file.open(QIODevice::WriteOnly)) return false;
  const bool written = file.write("an earlier video") == 16;
  file.close();
  return written;
}

struct SizeCase {
  VideoFormat format;
  int width, height;
  bool taken;
};

TEST(VideoLimits, SizesAtEachFormatsBounds) {
  const SizeCase cases[] = {
      {VideoFormat::Mp4, 1, 1, true},
      {VideoFormat::Mp4, 3840, 2160, true},
      {VideoFormat::Mp4, 8192, 4352, true},    // the most pixels H.264 and VP9 define
      {VideoFormat::Mp4, 8192, 4353, false},
      {VideoFormat::Mp4, 8191, 4352, true},    // padded to 8192 x 4352
      {VideoFormat::Mp4, 8192, 4351, true},    // padded to 8192 x 4352
      {VideoFormat::Mp4, 8191, 4353, false},   // padded to 8192 x 4354
      {VideoFormat::Mp4, 16384, 2176, true},
      {VideoFormat::Mp4, 16384, 16384, false},
      {VideoFormat::Mp4, 0, 100, false},
      {VideoFormat::WebM, 3840, 2160, true},
      {VideoFormat::WebM, 8192, 4352, true},
      {VideoFormat::WebM, 8193, 4352, false},  // VP9 pads nothing: 35,655,936 pixels
      {VideoFormat::WebM, 16384, 2176, true},
      {VideoFormat::WebM, 16385, 100, false},  // no side over 16384
      {VideoFormat::WebM, 100, 16385, false},
      {VideoFormat::WebM, 16384, 16384, false},
      {VideoFormat::WebM, 100, -1, false},
      {VideoFormat::Gif, 16384, 16128, true},  // FFmpeg's bound
      {VideoFormat::Gif, 16384, 16129, false},
      {VideoFormat::Gif, 16384, 16384, false},
      {VideoFormat::Gif, 65535, 100, true},
      {VideoFormat::Gif, 65536, 1, false},     // 16 bits a side
      {VideoFormat::Gif, 1, 0, false},
  };
  for (const SizeCase& c : cases) {
    const std::string why = VideoSizeRefusal(c.format, c.width, c.height);
    EXPECT_EQ(why.empty(), c.taken) << static_cast<int>(c.format) << " " << c.width << "x" << c.height << ": " << why;
    if (!c.taken) {
      EXPECT_NE(why.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos)
          << "the refusal names the size: " << why;
    }
  }
}

TEST(VideoLimits, FrameCounts) {
  EXPECT_EQ(VideoFramesRefusal(0), "");
  EXPECT_EQ(VideoFramesRefusal(kMaxVideoFrames), "");
  EXPECT_NE(VideoFramesRefusal(kMaxVideoFrames + 1).find(std::to_string(kMaxVideoFrames + 1)), std::string::npos);
  EXPECT_NE(VideoFramesRefusal(-1), "");
}

// The GIF bound is FFmpeg's check of a picture size, written out here so that it is known before
// the canvas: FFmpeg's encoder must open just inside it and refuse just outside (else the canvas
// would be made for a size the encoder then refuses, or a size it takes refused). Its open
// allocates nothing of the picture's size.
TEST(VideoLimits, TheGifBoundIsFfmpegsOwn) {
  const AVCodec* gif = avcodec_find_encoder_by_name("gif");
  ASSERT_NE(gif, nullptr);
  const int level = av_log_get_level();
  av_log_set_level(AV_LOG_QUIET);  // the refusals' own lines
  for (const auto& [w, h] : {std::pair{16384, 16128}, std::pair{16384, 16129}, std::pair{65535, 3960},
                            std::pair{65535, 3961}, std::pair{20000, 13000}, std::pair{20000, 13300}}) {
    AVCodecContext* c = avcodec_alloc_context3(gif);
    c->width = w;
    c->height = h;
    c->pix_fmt = AV_PIX_FMT_PAL8;
    c->time_base = AVRational{1, kFramesPerSecond};
    const bool opened = avcodec_open2(c, gif, nullptr) >= 0;
    avcodec_free_context(&c);
    EXPECT_EQ(opened, VideoSizeRefusal(VideoFormat::Gif, w, h).empty()) << w << "x" << h;
  }
  av_log_set_level(level);
}

class CountingSource : public FrameSource {
 public:
  void advance() override { ++advanced; }
  const QImage& frame() const override { return image; }
  int advanced = 0;
  QImage image{8, 8, QImage::Format_RGB32};
};

TEST(VideoLimits, AnExportBeyondThemIsRefusedBeforeItsEncoderAndFile) {
  struct Case {
    const char* file;
    int width, height, frames;
  };
  for (const Case& c : {Case{"big.mp4", 16384, 16384, 10}, Case{"big.webm", 16385, 64, 10}, Case{"big.gif", 16384, 16384, 10},
                        Case{"long.mp4", 64, 48, kMaxVideoFrames + 1}, Case{"long.gif", 64, 48, -3}}) {
    SCOPED_TRACE(c.file);
    QTemporaryDir dir;
    const QString target = dir.filePath(QString::fromLatin1(c.file));
    QFile earlier(target);
    ASSERT_TRUE(WriteEarlierVideo(earlier));
    CountingSource source;
    int encoders = 0;
    ExportHooks hooks;
    hooks.makeEncoder = [&encoders] {
      ++encoders;
      return MakeFfmpegEncoder();
    };
    const ExportResult r = ExportVideo({target, c.frames, true}, source, c.width, c.height, nullptr, hooks);
    EXPECT_EQ(r.status, ExportStatus::Refused) << r.message;
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(encoders, 0);
    EXPECT_EQ(source.advanced, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{c.file});
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier video"));
  }
}

// The one check every export asks before it makes anything of the video's size: the type, the
// size, and the length once it is known.
TEST(VideoLimits, TheRefusalOfAnExportBeforeItsLengthIsKnown) {
  struct Case {
    const char* file;
    int width, height;
    std::optional<int> frames;
    bool refused;
  };
  for (const Case& c : {Case{"a.mp4", 64, 48, std::nullopt, false}, Case{"a.webm", 8192, 4352, 10, false},
                        Case{"a.mkv", 64, 48, std::nullopt, true}, Case{"a.mp4", 16384, 16384, std::nullopt, true},
                        Case{"a.gif", 0, 48, 10, true}, Case{"a.mp4", 64, 48, kMaxVideoFrames, false},
                        Case{"a.mp4", 64, 48, kMaxVideoFrames + 1, true}, Case{"a.webm", 64, 48, -1, true}}) {
    const std::optional<ExportResult> r = ExportRefusal(QString::fromLatin1(c.file), c.width, c.height, c.frames);
    EXPECT_EQ(r.has_value(), c.refused) << c.file << " " << c.width << "x" << c.height;
    if (r) {
      EXPECT_EQ(r->status, ExportStatus::Refused);
      EXPECT_FALSE(r->message.empty());
    }
  }
}

// An export that makes its own frame source makes it only for a video that passes, after its file
// and before its encoder; a source that cannot be made fails the export with its reason, and
// leaves the earlier file as it was.
TEST(VideoLimits, TheFrameSourceIsMadeOnlyForAVideoThatPassesBeforeItsEncoder) {
  struct Case {
    const char* file;
    int width, height, frames;
    bool sourceFails;
    ExportStatus status;
  };
  for (const Case& c : {Case{"big.mp4", 16384, 16384, 10, false, ExportStatus::Refused},
                        Case{"long.webm", 64, 48, kMaxVideoFrames + 1, false, ExportStatus::Refused},
                        Case{"none.gif", 64, 48, 3, true, ExportStatus::Failed},
                        Case{"fine.gif", 8, 8, 3, false, ExportStatus::Done}}) {
    SCOPED_TRACE(c.file);
    QTemporaryDir dir;
    const QString target = dir.filePath(QString::fromLatin1(c.file));
    QFile earlier(target);
    ASSERT_TRUE(WriteEarlierVideo(earlier));
    std::vector<std::string> made;
    CountingSource* source = nullptr;
    FrameSourceMaker maker = [&](std::string& error) -> std::unique_ptr<FrameSource> {
      made.push_back("source");
      if (c.sourceFails) {
        error = "the list cannot be read";
        return nullptr;
      }
      auto s = std::make_unique<CountingSource>();
      source = s.get();
      return s;
    };
    ExportHooks hooks;
    hooks.makeEncoder = [&made] {
      made.push_back("encoder");
      return MakeFfmpegEncoder();
    };
    const ExportResult r = ExportVideo({target, c.frames, true}, maker, c.width, c.height, nullptr, hooks);
    EXPECT_EQ(r.status, c.status) << r.message;
    if (c.status == ExportStatus::Refused) {
      EXPECT_TRUE(made.empty());
    } else if (c.sourceFails) {
      EXPECT_EQ(made, std::vector<std::string>{"source"});
      EXPECT_EQ(r.message, "the list cannot be read");
    } else {
      EXPECT_EQ(made, (std::vector<std::string>{"source", "encoder"}));
      EXPECT_NE(source, nullptr);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{c.file});
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll() == QByteArray("an earlier video"), c.status != ExportStatus::Done);
  }
}

// The encoder checks the same bounds itself, so that a caller that skips the export's check still
// gets a refusal before a picture is allocated, and writes nothing.
TEST(VideoLimits, TheEncoderRefusesTheSameSizes) {
  QTemporaryDir dir;
  for (const auto& [format, w, h] : {std::tuple{VideoFormat::Mp4, 8192, 4353}, std::tuple{VideoFormat::WebM, 16385, 8},
                                    std::tuple{VideoFormat::Gif, 65536, 8}}) {
    std::unique_ptr<VideoEncoder> encoder = MakeFfmpegEncoder();
    EXPECT_EQ(encoder->open(dir.filePath("x.video"), format, w, h, true), EncoderStatus::Refused) << w << "x" << h;
    EXPECT_EQ(encoder->error(), VideoSizeRefusal(format, w, h));
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace tv::video
