#pragma once
// The video export's colour conversion: a show frame (32 bits a pixel, 0xffRRGGBB) into the three
// planes of a 4:2:0 picture, BT.601 studio range (luma 16..235, chroma 16..240 around 128), as the
// video's colour tags say. A show is mostly black, so blocks of black cost a comparison each.
#include <QImage>

#include <cstdint>

namespace tv::video {

struct Yuv420Planes {
  uint8_t* plane[3];  // Y, Cb, Cr
  int stride[3];      // bytes from one row to the next
  int width = 0;      // of the luma plane; the chroma planes have (width + 1) / 2 columns
  int height = 0;     // of the luma plane; the chroma planes have (height + 1) / 2 rows
};

// Writes `image` into `out` from its top left corner. Luma beyond the image (a padding column or
// row of an encoded side rounded up to even) is black; a chroma sample of a 2 x 2 block that the
// image covers only in part takes the mean of the pixels it does cover.
void ConvertToYuv420(const QImage& image, const Yuv420Planes& out);

// One pixel's BT.601 studio-range values, for callers that check a frame: {Y, Cb, Cr}.
struct Yuv {
  int y, cb, cr;
};
Yuv YuvOf(QRgb rgb);

}  // namespace tv::video
