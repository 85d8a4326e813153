#pragma once
// The drawing surface that burst routines and show messages draw on.
// Coordinates are whole pixels from the top-left, y down; anything outside is clipped.
#include <cstdint>
#include <string>

namespace tv {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// The four glyphs bursts are made of, written as text cells in the canvas font.
enum class Glyph : uint8_t {
  Dot,         // "●"
  Star,        // "★"
  HollowStar,  // "☆"
  Asterisk,    // "*"
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Text: the font colour is canvas state (a routine that sets none draws in the last one set).
  virtual void setFontColor(Rgb c) = 0;
  virtual Rgb fontColor() const = 0;
  // One glyph cell with its top-left corner at (x, y); the whole cell is filled black first.
  virtual void glyphOut(int x, int y, Glyph g) = 0;
  // A message (Shift-JIS bytes) at (x, y) over a black box of its own extent.
  virtual void textOut(int x, int y, const std::string& sjis) = 0;

  // Lines: 1 pixel, solid, not antialiased, end point excluded.
  virtual void setPenColor(Rgb c) = 0;
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
};

}  // namespace tv
