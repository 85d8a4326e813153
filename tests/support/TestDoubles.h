#pragma once
// Test doubles for the engine's interfaces: a canvas that records every call, a random source
// that plays back a script, a sound port that records cues, a raster with fixed masks.
#include "Canvas.h"
#include "GlyphRaster.h"
#include "RandomSource.h"
#include "SoundPort.h"

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::test {

struct CanvasOp {
  enum Kind { Glyph, Text, Line } kind;
  int x = 0, y = 0;    // glyph/text point, line start
  int x1 = 0, y1 = 0;  // line end
  tv::Glyph glyph = tv::Glyph::Dot;
  std::string text;
  Rgb color;  // font colour for glyph/text, pen colour for lines
};

class RecordingCanvas : public Canvas {
 public:
  void setFontColor(Rgb c) override { font_ = c; }
  Rgb fontColor() const override { return font_; }
  void glyphOut(int x, int y, tv::Glyph g) override { ops.push_back({CanvasOp::Glyph, x, y, 0, 0, g, {}, font_}); }
  void textOut(int x, int y, const std::string& s) override { ops.push_back({CanvasOp::Text, x, y, 0, 0, {}, s, font_}); }
  void setPenColor(Rgb c) override { pen_ = c; }
  void moveTo(int x, int y) override { px_ = x; py_ = y; }
  void lineTo(int x, int y) override {
    ops.push_back({CanvasOp::Line, px_, py_, x, y, {}, {}, pen_});
    px_ = x;
    py_ = y;
  }

  std::vector<CanvasOp> ops;
  std::vector<CanvasOp> glyphs() const { return only(CanvasOp::Glyph); }
  std::vector<CanvasOp> lines() const { return only(CanvasOp::Line); }
  std::vector<CanvasOp> texts() const { return only(CanvasOp::Text); }
  void clear() { ops.clear(); }

 private:
  std::vector<CanvasOp> only(CanvasOp::Kind k) const {
    std::vector<CanvasOp> out;
    for (const auto& o : ops) if (o.kind == k) out.push_back(o);
    return out;
  }
  Rgb font_ = kWhite, pen_ = kWhite;
  int px_ = 0, py_ = 0;
};

// Plays back scripted values: each uniform(n) call takes the next value (which must be < n) and
// records n. Throws when the script runs out, so a test sees every draw it did not expect.
class ScriptedRandom : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::initializer_list<int> v) : values(v) {}
  int uniform(int n) override {
    ranges.push_back(n);
    if (values.empty()) {
      if (fallback >= 0) return n > 0 ? fallback % n : 0;
      throw std::runtime_error("ScriptedRandom: script ran out");
    }
    int v = values.front();
    values.pop_front();
    if (n >= 1 && (v < 0 || v >= n)) throw std::runtime_error("ScriptedRandom: value out of range");
    return v;
  }
  void seedFromClock() override { ++seeds; }
  std::deque<int> values;
  std::vector<int> ranges;  // the n of every call, in order
  int fallback = -1;        // >= 0: value used once the script is empty
  int seeds = 0;
};

class FakeSoundPort : public SoundPort {
 public:
  void play(const std::string& path, bool noStop) override {
    calls.push_back({path, noStop});
    if (noStop && playing) return;
    playing = true;
    started.push_back(path);
  }
  bool isPlaying() const override { return playing; }
  void stopAll() override {
    playing = false;
    ++stops;
  }
  struct Call { std::string path; bool noStop; };
  std::vector<Call> calls;
  std::vector<std::string> started;
  bool playing = false;
  int stops = 0;
};

class FakeGlyphRaster : public GlyphRaster {
 public:
  GlyphMask paint(const std::string& text) override {
    painted.push_back(text);
    auto it = masks.find(text);
    return it == masks.end() ? GlyphMask{} : it->second;
  }
  std::map<std::string, GlyphMask> masks;
  std::vector<std::string> painted;
};

}  // namespace tv::test
