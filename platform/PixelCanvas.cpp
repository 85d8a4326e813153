#include "PixelCanvas.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace tv {

PixelRect PixelRect::united(const PixelRect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  const int l = std::min(x, o.x), t = std::min(y, o.y);
  return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

std::string GlyphSjis(Glyph g) {
  switch (g) {
    case Glyph::Dot: return "\x81\x9C";         // ●
    case Glyph::Star: return "\x81\x9A";        // ★
    case Glyph::HollowStar: return "\x81\x99";  // ☆
    case Glyph::Asterisk: return "*";
  }
  return {};
}

namespace {

inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// x * a / 255 as Qt's raster engine rounds it when it blends glyph coverage.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  const uint32_t t = x * a;
  return (t + (t >> 8) + 0x80) >> 8;
}

inline uint32_t Blend(Rgb c, uint32_t a, uint32_t dst) {
  const uint32_t na = 255 - a;
  return Pixel(ByteMul(c.r, a) + ByteMul(Red(dst), na), ByteMul(c.g, a) + ByteMul(Green(dst), na),
               ByteMul(c.b, a) + ByteMul(Blue(dst), na));
}

constexpr size_t kTintSlots = 64;  // tinted copies kept per glyph (direct-mapped by colour)

// Points this far out are off every buffer; beyond them a glyph or text is not drawn at all and
// nothing is added to a coordinate that could overflow.
constexpr int kFar = 1 << 26;
bool Far(int x, int y) { return x < -kFar || x > kFar || y < -kFar || y > kFar; }

// Copies pixels s[0, n) to d[0, n); answers whether any of them differed. Cells are a dozen
// pixels wide: fixed-size chunks stay inline instead of a library call, and the pixels are written
// whether they differ or not (a branch on each chunk would cost more than the writes).
inline bool CopyRowChanged(uint32_t* d, const uint32_t* s, int n) {
  int k = 0;
  uint32_t diff = 0;
#if defined(__SSE2__) || defined(_M_X64)
  __m128i wide = _mm_setzero_si128();
  for (; k + 4 <= n; k += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    wide = _mm_or_si128(wide, _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), v);
  }
  diff = _mm_movemask_epi8(_mm_cmpeq_epi32(wide, _mm_setzero_si128())) != 0xFFFF;
#endif
  for (; k < n; ++k) {
    diff |= d[k] ^ s[k];
    d[k] = s[k];
  }
  return diff != 0;
}

inline void CopyRow(uint32_t* d, const uint32_t* s, int n) {
  int k = 0;
  for (; k + 4 <= n; k += 4) std::memcpy(d + k, s + k, 4 * sizeof(uint32_t));
  for (; k < n; ++k) d[k] = s[k];
}

// Sets bits [lo, hi] of a row of 64-bit words (bit b of word i standing for item 64 i + b).
void SetBits(uint64_t* words, unsigned lo, unsigned hi) {
  for (unsigned w = lo / 64; w <= hi / 64; ++w) {
    const unsigned a = w == lo / 64 ? lo % 64 : 0, b = w == hi / 64 ? hi % 64 : 63;
    words[w] |= (~uint64_t{0} >> (63 - b)) & (~uint64_t{0} << a);
  }
}

// Clears words[0, n) of such a row and calls emit(first, last) for each run of set bits, items
// [first, last], left to right.
template <class Emit>
void TakeBitRuns(uint64_t* words, size_t n, Emit&& emit) {
  int first = -1, last = -2;
  for (size_t wi = 0; wi < n; ++wi) {
    uint64_t v = words[wi];
    if (v == 0) continue;
    words[wi] = 0;
    while (v != 0) {
      const int lo = std::countr_zero(v);
      const uint64_t ones = v >> lo;
      const int len = ~ones == 0 ? 64 - lo : std::countr_zero(~ones);
      const int a = static_cast<int>(wi) * 64 + lo;
      if (a == last + 1) {
        last = a + len - 1;  // a run that goes on from the previous word
      } else {
        if (first >= 0) emit(first, last);
        first = a, last = a + len - 1;
      }
      v = lo + len >= 64 ? 0 : v & ~(((uint64_t{1} << len) - 1) << lo);
    }
  }
  if (first >= 0) emit(first, last);
}

}  // namespace

// Per face: the geometry and coverage of the four glyph cells, and tinted copies of each cell.
class GlyphCells {
 public:
  struct Spill {  // an ink pixel outside the cell, blended over what lies there
    int dx, dy;
    uint8_t a;
  };
  struct Tinted {
    uint32_t key = 0xFFFFFFFFu;     // 0x00RRGGBB, or none
    std::vector<uint32_t> pixels;  // width * height, the cell as drawn over black
  };
  struct Cell {
    int width = 0;
    std::vector<uint8_t> cover;  // width * height coverage, 0..255
    std::vector<Spill> spill;
    PixelRect box;               // cell and ink, relative to the cell's top-left
    std::array<Tinted, kTintSlots> tinted;
  };

  explicit GlyphCells(const CanvasFace& face) : height(face.cellHeight()) {
    for (size_t i = 0; i < 4; ++i) build(face.probeGlyph(static_cast<Glyph>(i)), cells[i]);
  }

  // The cell's pixels in colour c over a black background.
  const uint32_t* tinted(Glyph g, Rgb c) {
    Cell& cell = cells[static_cast<size_t>(g)];
    const uint32_t key = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    Tinted& t = cell.tinted[(key * 2654435761u) >> 26];
    if (t.key != key) {
      t.key = key;
      t.pixels.resize(cell.cover.size());
      for (size_t i = 0; i < cell.cover.size(); ++i) {
        const uint32_t a = cell.cover[i];
        // Over black the background term of the blend is 0.
        t.pixels[i] = a == 0 ? Pixel(0, 0, 0) : Pixel(ByteMul(c.r, a), ByteMul(c.g, a), ByteMul(c.b, a));
      }
    }
    return t.pixels.data();
  }

  int height = 0;
  bool fast = true;  // coverage is the same in every channel (grey antialiasing or none)
  std::array<Cell, 4> cells;

 private:
  void build(const GlyphProbe& probe, Cell& cell) {
    cell.width = probe.cellWidth;
    const int pad = probe.pad;
    const int pw = cell.width + 2 * pad, ph = height + 2 * pad;
    cell.cover.assign(static_cast<size_t>(std::max(cell.width, 0)) * static_cast<size_t>(std::max(height, 0)), 0);
    cell.box = PixelRect{0, 0, cell.width, height};
    if (pw <= 0 || ph <= 0 || probe.pixels.size() < static_cast<size_t>(pw) * static_cast<size_t>(ph)) return;
    for (int py = 0; py < ph; ++py) {
      const uint32_t* row = probe.pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(pw);
      for (int px = 0; px < pw; ++px) {
        const uint32_t v = row[px];
        if (Red(v) != Green(v) || Green(v) != Blue(v)) fast = false;
        const auto a = static_cast<uint8_t>(Green(v));
        if (a == 0) continue;
        const int dx = px - pad, dy = py - pad;
        if (dx >= 0 && dy >= 0 && dx < cell.width && dy < height) {
          cell.cover[static_cast<size_t>(dy * cell.width + dx)] = a;
        } else {
          cell.spill.push_back({dx, dy, a});
          cell.box = cell.box.united(PixelRect{dx, dy, 1, 1});
        }
      }
    }
  }
};

PixelCanvas::PixelCanvas(const CanvasFace& face) : face_(&face), cells_(std::make_unique<GlyphCells>(face)) {}

PixelCanvas::~PixelCanvas() = default;

void PixelCanvas::setFace(const CanvasFace& face) {
  face_ = &face;
  cells_ = std::make_unique<GlyphCells>(face);
}

bool PixelCanvas::hasFastGlyphs() const { return cells_->fast; }

PixelRect PixelCanvas::glyphCell(int x, int y, Glyph g) const {
  return PixelRect{x, y, cells_->cells[static_cast<size_t>(g)].width, cells_->height};
}

void PixelCanvas::layoutTiles() {
  const int columns = (buf_.width + kDirtyTile - 1) / kDirtyTile;
  tileRows_ = (buf_.height + kDirtyTile - 1) / kDirtyTile;
  tileWords_ = static_cast<size_t>((columns + 63) / 64);
  tiles_.assign(tileWords_ * static_cast<size_t>(tileRows_), 0);
  tileWidth_ = buf_.width, tileHeight_ = buf_.height;
  changeWords_ = static_cast<size_t>(((buf_.width + kChangeSpan - 1) / kChangeSpan + 63) / 64);
  changes_.assign(changeWords_ * static_cast<size_t>(std::max(buf_.height, 0)), 0);
}

void PixelCanvas::markWideBox(unsigned tx0, unsigned ty0, unsigned tx1, unsigned ty1) {
  for (unsigned ty = ty0; ty <= ty1; ++ty) SetBits(tiles_.data() + ty * tileWords_, tx0, tx1);
}

void PixelCanvas::markChanged(int y, int x0, int x1) {
  SetBits(changes_.data() + static_cast<size_t>(y) * changeWords_, static_cast<unsigned>(x0) / kChangeSpan,
          static_cast<unsigned>(x1 - 1) / kChangeSpan);
}

std::vector<PixelRun> PixelCanvas::takeChangedRuns() {
  trackingChanges_ = true;
  std::vector<PixelRun> runs;
  uint64_t* row = changes_.data();
  for (int y = 0; y < tileHeight_; ++y, row += changeWords_) {
    TakeBitRuns(row, changeWords_, [&](int first, int last) {
      const int left = first * kChangeSpan;
      runs.push_back(PixelRun{y, left, std::min((last + 1) * kChangeSpan, tileWidth_) - left});
    });
  }
  return runs;
}

std::vector<PixelRect> PixelCanvas::takeDirtyRects() {
  const int w = tileWidth_, h = tileHeight_;
  std::vector<PixelRect> rects;                // y-x banded
  std::vector<std::pair<int, int>> runs, band;  // tile columns [first, last] of a row / of the band
  int bandTop = 0;                              // tile row where the band began
  const auto emitBand = [&](int rowEnd) {
    const int top = bandTop * kDirtyTile, bottom = std::min(rowEnd * kDirtyTile, h);
    for (const auto& [first, last] : band) {
      const int left = first * kDirtyTile;
      rects.push_back(PixelRect{left, top, std::min((last + 1) * kDirtyTile, w) - left, bottom - top});
    }
  };
  for (int ty = 0; ty < tileRows_; ++ty) {
    runs.clear();
    TakeBitRuns(tiles_.data() + static_cast<size_t>(ty) * tileWords_, tileWords_,
                [&](int first, int last) { runs.emplace_back(first, last); });
    if (runs != band) {
      emitBand(ty);
      band.swap(runs);
      bandTop = ty;
    }
  }
  emitBand(tileRows_);
  if (rects.size() > static_cast<size_t>(kMaxDirtyRects)) {
    // Each band from its first tile to its last, bands of the same extent joined.
    std::vector<PixelRect> spans;
    for (const PixelRect& r : rects) {
      if (!spans.empty() && spans.back().y == r.y) {
        spans.back().w = r.right() - spans.back().x;
      } else {
        spans.push_back(r);
      }
    }
    rects.clear();
    for (const PixelRect& r : spans) {
      if (!rects.empty() && rects.back().x == r.x && rects.back().w == r.w && rects.back().bottom() == r.y) {
        rects.back().h += r.h;
      } else {
        rects.push_back(r);
      }
    }
  }
  return rects;
}

void PixelCanvas::glyphOut(int x, int y, Glyph g) {
  if (Far(x, y)) return;
  if (!cells_->fast) {
    glyphOutTextPath(x, y, g);
    return;
  }
  GlyphCells::Cell& cell = cells_->cells[static_cast<size_t>(g)];
  const int w = buf_.width, h = buf_.height;
  const int bx = x + cell.box.x, by = y + cell.box.y;
  if (bx + cell.box.w <= 0 || by + cell.box.h <= 0 || bx >= w || by >= h) return;

  const int cw = cell.width, ch = cells_->height;
  const int x0 = std::max(x, 0), x1 = std::min(x + cw, w);
  const int y0 = std::max(y, 0), y1 = std::min(y + ch, h);
  if (x0 < x1 && y0 < y1) {
    const uint32_t* src = cells_->tinted(g, fontColor_);
    const int n = x1 - x0;
    const int markedRows = std::min(y1, tileHeight_), markedRight = std::min(x1, tileWidth_);
    const unsigned s0 = static_cast<unsigned>(x0) / kChangeSpan;
    const unsigned s1 = static_cast<unsigned>(std::max(markedRight, x0 + 1) - 1) / kChangeSpan;
    // All but the rare cell across two words of spans (and one beyond the layout, not marked).
    const bool oneWord = x0 < markedRight && s0 / 64 == s1 / 64;
    const uint64_t spans = oneWord ? (~uint64_t{0} >> (63 - (s1 - s0))) << (s0 % 64) : 0;
    uint64_t* word = changes_.data() + static_cast<size_t>(y0) * changeWords_ + s0 / 64;
    for (int row = y0; row < y1; ++row, word += changeWords_) {
      uint32_t* d = buf_.row(row) + x0;
      const uint32_t* s = src + (row - y) * cw + (x0 - x);
      // Most cell rows are drawn over themselves as they were: only those that changed are marked,
      // without a branch on it, so that the rows' reads overlap. Until somebody asks for the
      // changed runs (at scale 1 nobody does) the rows are marked as drawn, without reading what
      // lay there.
      const bool changed = trackingChanges_ ? CopyRowChanged(d, s, n) : (CopyRow(d, s, n), true);
      if (row >= markedRows) continue;
      if (oneWord) {
        *word |= spans & (uint64_t{0} - static_cast<uint64_t>(changed));
      } else if (changed && x0 < markedRight) {
        markChanged(row, x0, markedRight);
      }
    }
  }
  for (const GlyphCells::Spill& s : cell.spill) {
    const int px = x + s.dx, py = y + s.dy;
    if (px < 0 || py < 0 || px >= w || py >= h) continue;
    uint32_t& dst = buf_.row(py)[px];
    const uint32_t v = s.a == 255 ? PixelOf(fontColor_) : Blend(fontColor_, s.a, dst);
    if (v == dst) continue;
    dst = v;
    markChangedPixel(px, py);
  }
  if (cell.spill.empty()) {
    // The box is the cell, already clipped above (and inside the tile layout unless a buffer of
    // another size was attached).
    if (x0 < x1 && y0 < y1 && x1 <= tileWidth_ && y1 <= tileHeight_) markInside(x0, y0, x1, y1);
  } else {
    markTiles(bx, by, bx + cell.box.w, by + cell.box.h);
  }
}

void PixelCanvas::glyphOutTextPath(int x, int y, Glyph g) {
  if (Far(x, y)) return;
  const GlyphCells::Cell& cell = cells_->cells[static_cast<size_t>(g)];
  const PixelRect box{x + cell.box.x, y + cell.box.y, cell.box.w, cell.box.h};
  if (box.right() <= 0 || box.bottom() <= 0 || box.x >= buf_.width || box.y >= buf_.height) return;
  face_->drawText(buf_, x, y, GlyphSjis(g), fontColor_);
  markDirty(box);
}

void PixelCanvas::textOut(int x, int y, const std::string& sjis) {
  if (Far(x, y)) return;
  markDirty(face_->drawText(buf_, x, y, sjis, fontColor_));
}

namespace {

// Clips the segment to the rectangle [lo, hi] in both axes (Liang-Barsky); false when it misses.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double loX, double loY, double hiX, double hiY) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
  x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
  return true;
}

}  // namespace

void PixelCanvas::lineTo(int x1, int y1) {
  int64_t x = penX_, y = penY_, ex = x1, ey = y1;
  penX_ = x1;
  penY_ = y1;
  const int w = buf_.width, h = buf_.height;
  // Wholly beside the buffer: nothing to draw.
  if ((x < 0 && ex < 0) || (y < 0 && ey < 0) || (x >= w && ex >= w) || (y >= h && ey >= h)) return;
  // The bursts' lines are a few hundred pixels long; one between far-apart points (bad data) is
  // cut to the buffer first, so its walk stays short. Its end point is then inside and drawn.
  bool cut = false;
  if (std::max(std::abs(ex - x), std::abs(ey - y)) > 4 * int64_t{std::max(w, h)} + 1024) {
    double fx0 = static_cast<double>(x), fy0 = static_cast<double>(y);
    double fx1 = static_cast<double>(ex), fy1 = static_cast<double>(ey);
    if (!ClipSegment(fx0, fy0, fx1, fy1, -1, -1, w, h)) return;
    x = std::llround(fx0), y = std::llround(fy0), ex = std::llround(fx1), ey = std::llround(fy1);
    cut = true;
  }
  // Bresenham from the pen position to (ex, ey), the end point left out.
  const int64_t dx = std::abs(ex - x), dy = -std::abs(ey - y);
  const int64_t sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
  int64_t err = dx + dy;
  const uint32_t color = PixelOf(penColor_);
  auto plot = [&](int64_t px, int64_t py) {
    if (px < 0 || py < 0 || px >= w || py >= h) return;
    uint32_t& p = buf_.row(static_cast<int>(py))[px];
    if (p != color) {
      p = color;
      markChangedPixel(static_cast<int>(px), static_cast<int>(py));
    }
    markPixel(static_cast<int>(px), static_cast<int>(py));
  };
  while (x != ex || y != ey) {
    plot(x, y);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  if (cut) plot(ex, ey);
}

OwnedPixelCanvas::OwnedPixelCanvas(int width, int height, const CanvasFace& face)
    : PixelCanvas(face), pixels_(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)),
                                 0xFF000000u) {
  attach(PixelBuffer{pixels_.data(), std::max(width, 0), std::max(height, 0), std::max(width, 0)});
  layoutTiles();
}

}  // namespace tv
