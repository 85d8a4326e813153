#pragma once
// The encoder seam of the export: a video file of one format, fed frame by frame (20 a second)
// and with the audio track's samples as they are mixed. The FFmpeg implementation is the real
// one; tests put a failing one in its place.
#include <QImage>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tv::video {

enum class VideoFormat {
  Mp4,   // H.264 (libx264) + AAC
  WebM,  // VP9 (libvpx) + Opus (libopus)
  Gif,   // animated, looping, no sound
};

inline constexpr int kFramesPerSecond = 20;  // one frame per tick
inline constexpr int kAudioRate = 48000;     // samples a second, mono
inline constexpr int kSamplesPerTick = kAudioRate / kFramesPerSecond;

// The format its extension names (".mp4", ".webm", ".gif", any letter case), else none.
std::optional<VideoFormat> VideoFormatOfPath(const std::string& path);
bool HasSound(VideoFormat format);

// The size of the encoded picture: H.264 4:2:0 needs even sides, so an odd width or height gets
// one black column or row on the right or at the bottom; the other formats keep the size.
int EncodedSide(VideoFormat format, int side);

enum class EncoderStatus {
  Ok,
  Refused,  // the codec does not take this size (or is missing): nothing may be written
  Failed,   // the file cannot be created or written
};

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // Creates (or truncates) `path` for a video of width x height pixels with an audio track when
  // `audio` (ignored for GIF). On failure error() says why.
  virtual EncoderStatus open(const QString& path, VideoFormat format, int width, int height, bool audio) = 0;
  // One frame, Format_RGB32 of the opened size.
  virtual bool writeFrame(const QImage& frame) = 0;
  // Mono samples in -1..1 at kAudioRate, continuing the track.
  virtual bool writeAudio(const float* samples, size_t count) = 0;
  // Flushes the codecs, writes the trailer and closes the file.
  virtual bool finish() = 0;
  virtual std::string error() const = 0;
};

std::unique_ptr<VideoEncoder> MakeFfmpegEncoder();

}  // namespace tv::video
