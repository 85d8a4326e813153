#include "GlyphFixture.h"

#include <cstdio>
#include <sstream>

namespace tv::fixture {
namespace {

std::string Hex(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

std::optional<std::string> Unhex(const std::string& hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &v) != 1) return std::nullopt;
    out += static_cast<char>(v);
  }
  return out;
}

}  // namespace

std::string WriteFixture(const GlyphFixture& f) {
  std::ostringstream out;
  out << "cell " << f.cellHeight << '\n';
  for (size_t g = 0; g < f.probes.size(); ++g) {
    const GlyphProbe& p = f.probes[g];
    out << "glyph " << g << ' ' << p.cellWidth << ' ' << p.pad << std::hex;
    for (uint32_t px : p.pixels) out << ' ' << (px & 0xFFFFFFu);
    out << std::dec << '\n';
  }
  for (const auto& [text, mask] : f.masks) {
    out << "mask " << Hex(text) << std::hex;
    for (uint16_t c : mask.column) out << ' ' << c;
    out << std::dec << '\n';
  }
  return out.str();
}

std::optional<GlyphFixture> ReadFixture(const std::string& text) {
  GlyphFixture f;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string kind;
    l >> kind;
    if (kind == "cell") {
      l >> f.cellHeight;
    } else if (kind == "glyph") {
      size_t g = 0;
      GlyphProbe p;
      l >> g >> p.cellWidth >> p.pad >> std::hex;
      for (uint32_t px; l >> px;) p.pixels.push_back(0xFF000000u | px);
      if (g != f.probes.size()) return std::nullopt;
      const size_t expected =
          static_cast<size_t>(p.cellWidth + 2 * p.pad) * static_cast<size_t>(f.cellHeight + 2 * p.pad);
      if (p.pixels.size() != expected) return std::nullopt;
      f.probes.push_back(std::move(p));
    } else if (kind == "mask") {
      std::string hex;
      l >> hex;
      const std::optional<std::string> bytes = Unhex(hex);
      if (!bytes) return std::nullopt;
      GlyphMask m;
      l >> std::hex;
      for (uint16_t& c : m.column)
        if (!(l >> c)) return std::nullopt;
      f.masks[*bytes] = m;
    } else if (!kind.empty()) {
      return std::nullopt;
    }
  }
  if (f.probes.size() != 4 || f.cellHeight <= 0) return std::nullopt;
  return f;
}

PixelRect FixtureFace::drawText(const PixelBuffer&, int x, int y, const std::string&, Rgb) const {
  return PixelRect{x, y, 0, f_.cellHeight};
}

GlyphMask FixtureRaster::paint(const std::string& sjis) {
  const auto it = f_.masks.find(sjis);
  if (it != f_.masks.end()) return it->second;
  ++missing_;
  return {};
}

}  // namespace tv::fixture
