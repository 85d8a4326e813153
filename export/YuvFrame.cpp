#include "YuvFrame.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace tv::video {
namespace {

// BT.601 coefficients scaled to studio range, in 1/65536: Y = 16 + (yr R + yg G + yb B) / 65536
// for 0..255 components, and the same for the colour differences around 128.
constexpr int kShift = 16;
constexpr int Fixed(double v) { return static_cast<int>(v * (1 << kShift) / 255.0 + (v < 0 ? -0.5 : 0.5)); }
constexpr int kYr = Fixed(65.481), kYg = Fixed(128.553), kYb = Fixed(24.966);
constexpr int kCbR = Fixed(-37.797), kCbG = Fixed(-74.203), kCbB = Fixed(112.0);
constexpr int kCrR = Fixed(112.0), kCrG = Fixed(-93.786), kCrB = Fixed(-18.214);
constexpr int kHalf = 1 << (kShift - 1);

constexpr uint8_t kBlackY = 16;
constexpr int64_t kPixelsPerBand = 1 << 20;
constexpr int64_t kMostBands = 4;
constexpr uint8_t kNeutralC = 128;

inline uint8_t Luma(QRgb p) {
  return static_cast<uint8_t>(16 + ((kYr * qRed(p) + kYg * qGreen(p) + kYb * qBlue(p) + kHalf) >> kShift));
}

// Chroma of the sums of n pixels' components (n = 1, 2 or 4).
inline void Chroma(int r, int g, int b, int n, uint8_t& cb, uint8_t& cr) {
  const int round = kHalf * n;
  // Arithmetic shift of a negative sum rounds toward minus infinity: offset it positive first.
  const int bias = 128 * n << kShift;
  cb = static_cast<uint8_t>((kCbR * r + kCbG * g + kCbB * b + round + bias) / (n << kShift));
  cr = static_cast<uint8_t>((kCrR * r + kCrG * g + kCrB * b + round + bias) / (n << kShift));
}

// One 2 x 2 block (or the part of it the image covers): `cols` 1 or 2 columns of row0 and, where
// row1 is there, of row1; luma1 null at an odd last row of the picture, black where row1 is not.
inline void ConvertBlock(const QRgb* row0, const QRgb* row1, int cols, uint8_t* luma0, uint8_t* luma1, uint8_t& cb,
                         uint8_t& cr) {
  int r = 0, g = 0, b = 0, n = 0;
  for (int k = 0; k < cols; ++k) {
    const QRgb p = row0[k];
    luma0[k] = Luma(p);
    r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    if (row1) {
      const QRgb q = row1[k];
      luma1[k] = Luma(q);
      r += qRed(q), g += qGreen(q), b += qBlue(q), ++n;
    } else if (luma1) {
      luma1[k] = kBlackY;
    }
  }
  Chroma(r, g, b, n, cb, cr);
}

// Luma rows y and y + 1 and their chroma row, from image rows y and y + 1 (row1 null where the
// image has no row y + 1).
void ConvertRowPair(const QRgb* row0, const QRgb* row1, int imageWidth, int width, uint8_t* luma0, uint8_t* luma1,
                    uint8_t* cb, uint8_t* cr) {
  constexpr int kRun = 4;  // blocks tested at once for black
  const int blocks = imageWidth / 2;  // with both columns in the image
  for (int i = 0; i < blocks; i += kRun) {
    const int n = std::min(kRun, blocks - i);
    QRgb any = 0;
    for (int k = 0; k < 2 * n; ++k) any |= row0[2 * i + k] | (row1 ? row1[2 * i + k] : 0);
    if ((any & 0xffffffu) == 0) {
      std::memset(luma0 + 2 * i, kBlackY, static_cast<size_t>(2 * n));
      if (luma1) std::memset(luma1 + 2 * i, kBlackY, static_cast<size_t>(2 * n));
      std::memset(cb + i, kNeutralC, static_cast<size_t>(n));
      std::memset(cr + i, kNeutralC, static_cast<size_t>(n));
      continue;
    }
    for (int j = i; j < i + n; ++j) {
      ConvertBlock(row0 + 2 * j, row1 ? row1 + 2 * j : nullptr, 2, luma0 + 2 * j, luma1 ? luma1 + 2 * j : nullptr, cb[j],
                   cr[j]);
    }
  }
  if (imageWidth & 1) {  // a last column without its pair
    const int x = imageWidth - 1;
    ConvertBlock(row0 + x, row1 ? row1 + x : nullptr, 1, luma0 + x, luma1 ? luma1 + x : nullptr, cb[x / 2], cr[x / 2]);
  }
  if (width > imageWidth) {  // padding columns: black
    std::memset(luma0 + imageWidth, kBlackY, static_cast<size_t>(width - imageWidth));
    if (luma1) std::memset(luma1 + imageWidth, kBlackY, static_cast<size_t>(width - imageWidth));
    for (int c = (imageWidth + 1) / 2; c < (width + 1) / 2; ++c) cb[c] = cr[c] = kNeutralC;
  }
}

}  // namespace

Yuv YuvOf(QRgb p) {
  uint8_t cb = 0, cr = 0;
  Chroma(qRed(p), qGreen(p), qBlue(p), 1, cb, cr);
  return {Luma(p), cb, cr};
}

namespace {

// Luma rows [top, bottom) of the picture (top even), with their chroma rows.
void ConvertRows(const QImage& image, const Yuv420Planes& out, int top, int bottom) {
  const int imageWidth = std::min(image.width(), out.width);
  const int imageHeight = std::min(image.height(), out.height);
  for (int y = top; y < bottom; y += 2) {
    const QRgb* row0 = y < imageHeight ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr;
    const QRgb* row1 = y + 1 < imageHeight ? reinterpret_cast<const QRgb*>(image.constScanLine(y + 1)) : nullptr;
    uint8_t* luma0 = out.plane[0] + static_cast<ptrdiff_t>(y) * out.stride[0];
    uint8_t* luma1 = y + 1 < out.height ? luma0 + out.stride[0] : nullptr;
    uint8_t* cb = out.plane[1] + static_cast<ptrdiff_t>(y / 2) * out.stride[1];
    uint8_t* cr = out.plane[2] + static_cast<ptrdiff_t>(y / 2) * out.stride[2];
    if (!row0) {  // padding rows below the image
      std::memset(luma0, kBlackY, static_cast<size_t>(out.width));
      if (luma1) std::memset(luma1, kBlackY, static_cast<size_t>(out.width));
      std::memset(cb, kNeutralC, static_cast<size_t>((out.width + 1) / 2));
      std::memset(cr, kNeutralC, static_cast<size_t>((out.width + 1) / 2));
      continue;
    }
    ConvertRowPair(row0, row1, imageWidth, out.width, luma0, luma1, cb, cr);
  }
}

}  // namespace

void ConvertToYuv420(const QImage& image, const Yuv420Planes& out) {
  if (image.depth() != 32 || out.width <= 0 || out.height <= 0) return;
  // A large frame is read in bands side by side: the conversion runs beside the encoder's
  // threads, and one core alone does not read a 3840 x 2160 frame in time.
  const int64_t pixels = int64_t{out.width} * out.height;
  const int bands = static_cast<int>(std::clamp<int64_t>(pixels / kPixelsPerBand, 1, kMostBands));
  if (bands == 1) {
    ConvertRows(image, out, 0, out.height);
    return;
  }
  const int pairsPerBand = (out.height / 2 + bands) / bands;
  std::vector<std::thread> others;
  for (int b = 1; b < bands; ++b) {
    const int top = std::min(out.height, 2 * pairsPerBand * b), bottom = std::min(out.height, 2 * pairsPerBand * (b + 1));
    if (top < bottom) others.emplace_back([&, top, bottom] { ConvertRows(image, out, top, bottom); });
  }
  ConvertRows(image, out, 0, std::min(out.height, 2 * pairsPerBand));
  for (std::thread& t : others) t.join();
}

}  // namespace tv::video
