#pragma once
// What a video may be, checked before anything of its size is allocated: the picture that each
// format's codec defines and FFmpeg takes, and the frames an export may run. A canvas, an encoder
// and its pictures are made only for what passes here, so that a size nobody can encode is refused
// at once, not after a gigabyte of canvas (16384 x 16384: 1 GiB of pixels alone).
#include "VideoEncoder.h"

#include <cstdint>
#include <string>

namespace tv::video {

// H.264 and VP9 at their highest level (6.2) hold at most this many pixels a picture (8192 x 4352),
// and VP9 no side over kMaxCodedSide (H.264's own bound lies above it); pictures beyond them no
// player is made for, and the VP9 encoder alone needs some 75 bytes a pixel.
inline constexpr int64_t kMaxCodedPixels = 35'651'584;
inline constexpr int kMaxCodedSide = 16384;
// GIF keeps each side in 16 bits.
inline constexpr int kMaxGifSide = 65535;
// Frames of one export: some 14 hours at 20 frames a second.
inline constexpr int kMaxVideoFrames = 1'000'000;

// Why a video of `format` and width x height pixels (the frame's size, before any padding to even
// sides) cannot be written; empty when it can.
std::string VideoSizeRefusal(VideoFormat format, int width, int height);

// Why an export of `frames` frames cannot be written; empty when it can (0 to kMaxVideoFrames).
std::string VideoFramesRefusal(int frames);

}  // namespace tv::video
