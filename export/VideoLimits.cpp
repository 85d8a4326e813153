#include "VideoLimits.h"

namespace tv::video {
namespace {

const char* CodecName(VideoFormat format) {
  switch (format) {
    case VideoFormat::Mp4: return "MP4 (H.264)";
    case VideoFormat::WebM: return "WebM (VP9)";
    case VideoFormat::Gif: return "GIF";
  }
  return "video";
}

// FFmpeg opens an encoder only for a picture whose rows of 8 bytes a pixel, with a margin of 128
// pixels each way, stay under 2 GiB in all (its check of a picture size for any pixel format).
bool FfmpegTakes(int64_t width, int64_t height) {
  constexpr int64_t kLimit = 2147483647;  // INT_MAX
  const int64_t stride = 8 * width + 128 * 8;
  return stride < kLimit && stride * (height + 128) < kLimit;
}

}  // namespace

std::string VideoSizeRefusal(VideoFormat format, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width < 1 || height < 1) return "a picture of " + size + " pixels cannot be encoded";
  const int64_t w = EncodedSide(format, width), h = EncodedSide(format, height);
  const std::string codec = CodecName(format);
  if (format == VideoFormat::Gif) {
    if (w > kMaxGifSide || h > kMaxGifSide) {
      return codec + " takes no side over " + std::to_string(kMaxGifSide) + " pixels, not " + size;
    }
  } else {
    if (w > kMaxCodedSide || h > kMaxCodedSide) {
      return codec + " takes no side over " + std::to_string(kMaxCodedSide) + " pixels, not " + size;
    }
    if (w * h > kMaxCodedPixels) {
      return codec + " takes at most " + std::to_string(kMaxCodedPixels) + " pixels a picture (as 8192x4352), not " + size;
    }
  }
  if (!FfmpegTakes(w, h)) return codec + " cannot encode a picture of " + size + " (too large for FFmpeg)";
  return {};
}

std::string VideoFramesRefusal(int frames) {
  if (frames < 0) return "a video cannot have " + std::to_string(frames) + " frames";
  if (frames > kMaxVideoFrames) {
    return std::to_string(frames) + " frames are more than a video takes (at most " + std::to_string(kMaxVideoFrames) + ")";
  }
  return {};
}

}  // namespace tv::video
