#pragma once
// The colours of one GIF frame. The show draws a few colours and their fades on black, so a frame
// nearly always holds at most 256 colours: it then gets exactly those (the frame decodes to the
// rendered image bit for bit). A frame with more keeps its 256 most frequent colours and maps
// every other pixel to the nearest of them.
#include <QImage>

#include <array>
#include <cstdint>

namespace tv::video {

struct IndexedFrame {
  std::array<uint32_t, 256> palette{};  // 0xFFRRGGBB, unused entries black
  bool exact = true;                    // every pixel kept its colour
};

// rgb32: Format_RGB32 or ARGB32 (alpha ignored). indices: height rows of `stride` bytes.
IndexedFrame IndexFrame(const QImage& rgb32, uint8_t* indices, int stride);

}  // namespace tv::video
