#include "PixelPictures.h"

#include "Colors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tv {
namespace {

constexpr int S = kPictureSize;
constexpr int kSamples = 4;  // per pixel and axis: coverage of a shape's edge, 16 levels

struct Colour {
  int r = 0, g = 0, b = 0;
};

Colour OfCode(int code) {
  const Rgb c = Fade(ChannelsOf(code), 255);
  return {c.r, c.g, c.b};
}

uint32_t Argb(int a, Colour c) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
         static_cast<uint32_t>(c.b);
}
int A(uint32_t p) { return static_cast<int>(p >> 24); }
Colour Rgb3(uint32_t p) { return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)}; }

// A point in picture coordinates: (0, 0) is the top-left corner of the top-left pixel.
struct P {
  double x = 0, y = 0;
};
using Shape = std::function<bool(P)>;

// A small painter over straight-alpha pixels: every shape is laid over what is there ("source
// over"), its edge pixels by the share of samples the shape covers.
class Painter {
 public:
  void fill(int x, int y, int w, int h, Colour c) {
    for (int yy = std::max(0, y); yy < std::min(S, y + h); ++yy)
      for (int xx = std::max(0, x); xx < std::min(S, x + w); ++xx) put(xx, yy, c, 255);
  }
  void draw(const Shape& inside, Colour c) {
    for (int y = 0; y < S; ++y) {
      for (int x = 0; x < S; ++x) {
        int hits = 0;
        for (int j = 0; j < kSamples; ++j)
          for (int i = 0; i < kSamples; ++i)
            hits += inside({x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples}) ? 1 : 0;
        if (hits) put(x, y, c, 255 * hits / (kSamples * kSamples));
      }
    }
  }
  PixelPicture picture;

 private:
  void put(int x, int y, Colour c, int alpha) {
    uint32_t& dst = picture.argb[static_cast<std::size_t>(y * S + x)];
    const int da = A(dst);
    const int oa = alpha + da * (255 - alpha) / 255;
    if (oa == 0) return;
    const Colour d = Rgb3(dst);
    auto mix = [&](int s, int t) { return (s * alpha + t * da * (255 - alpha) / 255) / oa; };
    dst = Argb(oa, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b)});
  }
};

double Dist(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }

Shape Disc(P c, double r) {
  return [=](P p) { return Dist(p, c) <= r; };
}

// A stroke of the given width between a and b with round ends.
Shape Segment(P a, P b, double width) {
  return [=](P p) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return Dist(p, {a.x + t * dx, a.y + t * dy}) <= width / 2;
  };
}

Shape Box(double x, double y, double w, double h) {
  return [=](P p) { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; };
}

// The outline of the ellipse inscribed in the box, the given width.
Shape EllipseOutline(double x, double y, double w, double h, double width) {
  const P c{x + w / 2, y + h / 2};
  const double rx = w / 2, ry = h / 2, mean = (rx + ry) / 2;
  return [=](P p) {
    const double d = std::hypot((p.x - c.x) / rx, (p.y - c.y) / ry);
    return std::abs(d - 1) * mean <= width / 2;
  };
}

// Degrees from the right, counter-clockwise on the screen (y down).
P OnCircle(P c, double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {c.x + radius * std::cos(a), c.y - radius * std::sin(a)};
}

void Ring(Painter& p, P c, double radius, int n, double dot, Colour col, double offset = 0) {
  for (int i = 0; i < n; ++i) p.draw(Disc(OnCircle(c, radius, offset + 360.0 * i / n), dot), col);
}

void Rays(Painter& p, P c, double inner, double outer, int n, Colour col) {
  for (int i = 0; i < n; ++i) {
    const double deg = 360.0 * i / n;
    p.draw(Segment(OnCircle(c, inner, deg), OnCircle(c, outer, deg), 1.0), col);
  }
}

// Dark blue night sky with a thin frame, the stage of every firework picture.
void Sky(Painter& p) {
  p.fill(1, 1, S - 2, S - 2, {8, 10, 40});
  const Colour frame{60, 60, 80};
  p.fill(1, 0, S - 2, 1, frame);
  p.fill(1, S - 1, S - 2, 1, frame);
  p.fill(0, 1, 1, S - 2, frame);
  p.fill(S - 1, 1, 1, S - 2, frame);
}

// The letter 字 in lights, 12 x 12.
constexpr const char* kCharacterGlyph[12] = {
    "     ##     ", "############", "##        ##", "##        ##", "  ########  ", "       ##   ",
    "      ##    ", "############", "     ##     ", "     ##     ", "     ##     ", "   ###      "};

}  // namespace

PixelPicture ColorSwatchPixels(int code) {
  Painter p;
  constexpr int x = 1, y = 1, w = S - 2, h = S - 2;
  if (code == 0) {  // random: four colours, one per quarter
    const int half = w / 2;
    p.fill(x, y, half, half, OfCode(1));
    p.fill(x + half, y, w - half, half, OfCode(2));
    p.fill(x, y + half, half, h - half, OfCode(3));
    p.fill(x + half, y + half, w - half, h - half, OfCode(4));
  } else if (code == 9) {  // rainbow: the seven colours as stripes
    constexpr int kOrder[] = {1, 4, 2, 6, 3, 5, 7};
    for (int i = 0; i < 7; ++i) {
      const int x0 = x + w * i / 7, x1 = x + w * (i + 1) / 7;
      p.fill(x0, y, x1 - x0, h, OfCode(kOrder[i]));
    }
  } else if (code >= 1 && code <= 8) {
    p.fill(x, y, w, h, OfCode(code));
  } else {
    p.fill(x, y, w, h, {160, 160, 164});
  }
  const Colour frame{64, 64, 64};
  p.fill(0, 0, S, 1, frame);
  p.fill(0, S - 1, S, 1, frame);
  p.fill(0, 0, 1, S, frame);
  p.fill(S - 1, 0, 1, S, frame);
  return p.picture;
}

PixelPicture FireworkPixels(int type) {
  Painter p;
  Sky(p);
  const P c{S / 2.0, S / 2.0};
  const Colour gold{255, 200, 60}, red{255, 70, 70}, white{255, 255, 255}, green{90, 255, 120}, cyan{90, 220, 255},
      pink{255, 120, 220};
  switch (type) {
    case 1:  // large shell: a big double ring
      Ring(p, c, 6.0, 16, 0.8, gold);
      Ring(p, c, 3.5, 8, 0.8, red, 22.5);
      p.draw(Disc(c, 1.0), white);
      break;
    case 2:  // chrysanthemum: trailing rays with bright tips
      Rays(p, c, 1.5, 5.5, 12, {255, 150, 60});
      Ring(p, c, 6.2, 12, 0.9, gold);
      break;
    case 3:  // peony: a ring of plain stars
      Ring(p, c, 5.5, 12, 1.1, red);
      Ring(p, c, 2.5, 6, 0.9, pink, 30);
      break;
    case 4:  // thousand-ring: many small rings
      Ring(p, {5, 5}, 2.2, 6, 0.6, cyan);
      Ring(p, {11, 5}, 2.2, 6, 0.6, gold);
      Ring(p, {5, 11}, 2.2, 6, 0.6, green);
      Ring(p, {11, 11}, 2.2, 6, 0.6, pink);
      break;
    case 5:  // butterfly: two pairs of wings and a body
      p.draw(EllipseOutline(1.5, 3, 6, 5, 1.1), pink);
      p.draw(EllipseOutline(8.5, 3, 6, 5, 1.1), pink);
      p.draw(EllipseOutline(3, 8, 4.5, 4.5, 1.1), pink);
      p.draw(EllipseOutline(8.5, 8, 4.5, 4.5, 1.1), pink);
      p.draw(Segment({8, 3.5}, {8, 13}, 1.2), white);
      break;
    case 6: {  // willow: branches that droop from the top
      const P top{8, 3};
      for (int dx : {-6, -3, 3, 6}) {
        const P ctrl{8 + dx * 1.1, 1.5}, end{8.0 + dx, 14};
        P prev = top;
        for (int i = 1; i <= 12; ++i) {  // the quadratic curve top - ctrl - end, in 12 strokes
          const double t = i / 12.0, u = 1 - t;
          const P at{u * u * top.x + 2 * u * t * ctrl.x + t * t * end.x, u * u * top.y + 2 * u * t * ctrl.y + t * t * end.y};
          p.draw(Segment(prev, at, 1.0), gold);
          prev = at;
        }
      }
      p.draw(Segment(top, {8, 14}, 1.0), gold);
      p.draw(Disc(top, 1.2), white);
      break;
    }
    case 7:  // fire pillar: a column of sparks rising from the ground
      p.draw(Box(6.5, 5, 3, 10), {255, 120, 30});
      p.draw(Box(7.25, 3, 1.5, 12), {255, 230, 120});
      p.draw(Disc({4.5, 6}, 0.7), gold);
      p.draw(Disc({11.5, 4.5}, 0.7), gold);
      p.draw(Disc({4, 10}, 0.7), red);
      p.draw(Disc({12, 9}, 0.7), red);
      break;
    case 8:  // flash: a white starburst
      Rays(p, c, 0, 7, 8, {255, 255, 200});
      Rays(p, c, 0, 4, 16, white);
      p.draw(Disc(c, 2.2), white);
      break;
    case 9:  // character: the letter 字
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
          if (kCharacterGlyph[y][x] == '#') p.fill(2 + x, 2 + y, 1, 1, gold);
      break;
    default:
      break;
  }
  return p.picture;
}

PixelPicture SpeakerPixels() {
  Painter p;
  // The cone as a polygon, filled, then its outline.
  static constexpr P kCone[] = {{1.5, 5.5}, {4.5, 5.5}, {8.5, 2}, {8.5, 14}, {4.5, 10.5}, {1.5, 10.5}};
  constexpr int n = static_cast<int>(std::size(kCone));
  p.draw([](P q) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
      const P a = kCone[i], b = kCone[j];
      if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  }, {110, 110, 110});
  for (int i = 0; i < n; ++i) p.draw(Segment(kCone[i], kCone[(i + 1) % n], 1.0), {40, 40, 40});
  // Two sound waves: arcs from -55 to 55 degrees.
  for (const auto& [centre, radius] : {std::pair{P{9, 8}, 3.0}, std::pair{P{9.5, 8}, 5.5}}) {
    p.draw([centre, radius](P q) {
      const double deg = std::atan2(-(q.y - centre.y), q.x - centre.x) * 180 / std::numbers::pi;
      return std::abs(deg) <= 55 && std::abs(Dist(q, centre) - radius) <= 0.65;
    }, {0, 90, 200});
  }
  return p.picture;
}

PixelPicture DimmedPixels(const PixelPicture& picture) {
  PixelPicture out;
  for (std::size_t i = 0; i < out.argb.size(); ++i) {
    const uint32_t px = picture.argb[i];
    const Colour c = Rgb3(px);
    const int grey = (c.r * 11 + c.g * 16 + c.b * 5) / 32 / 2 + 64;
    out.argb[i] = Argb(A(px) * 3 / 4, {grey, grey, grey});
  }
  return out;
}

PixelPicture OverBackground(const PixelPicture& picture, uint32_t rgb) {
  const Colour bg = Rgb3(rgb);
  PixelPicture out;
  for (std::size_t i = 0; i < out.argb.size(); ++i) {
    const uint32_t px = picture.argb[i];
    const int a = A(px);
    const Colour c = Rgb3(px);
    auto mix = [a](int s, int d) { return (s * a + d * (255 - a)) / 255; };
    out.argb[i] = Argb(255, {mix(c.r, bg.r), mix(c.g, bg.g), mix(c.b, bg.b)});
  }
  return out;
}

}  // namespace tv
