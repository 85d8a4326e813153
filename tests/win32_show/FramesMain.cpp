// The Win32 build's frame: the show of tarvelle-render's options drawn on the plain canvas with
// the glyphs of a fixture, written as raw RGB bytes (width x height x 3, rows from the top).
//   win32-frames --fixture FILE --raw OUT --size WxH --ticks N [--seed S] [--burst T,C,X,Y]...
//                [--ini FILE] [--list FILE]
#include "GlyphFixture.h"
#include "MtRandom.h"
#include "PixelCanvas.h"
#include "RenderArgs.h"
#include "RenderSetup.h"
#include "ShowSession.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>


int main(int argc, char** argv) {
  std::string fixturePath, rawPath;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fixture" && i + 1 < argc) {
      fixturePath = argv[++i];
    } else if (a == "--raw" && i + 1 < argc) {
      rawPath = argv[++i];
    } else {
      args.push_back(a);
    }
  }
  args.insert(args.end(), {"--out", "unused.png"});
  const tv::render::ParseResult parsed = tv::render::ParseRenderArgs(args);
  if (!parsed.options || fixturePath.empty() || rawPath.empty()) {
    std::cerr << "win32-frames: " << (parsed.options ? "--fixture and --raw are needed" : parsed.error) << '\n';
    return 2;
  }
  const tv::render::RenderOptions& o = *parsed.options;
  if (o.scale != 1) {
    std::cerr << "win32-frames: --scale is not drawn here\n";
    return 2;
  }
  std::ifstream in(fixturePath, std::ios::binary);
  const std::optional<tv::fixture::GlyphFixture> fixture =
      tv::fixture::ReadFixture(std::string(std::istreambuf_iterator<char>(in), {}));
  if (!fixture) {
    std::cerr << "win32-frames: cannot read the fixture \"" << fixturePath << "\"\n";
    return 2;
  }

  const tv::ShowSettings settings = tv::render::RenderShowSettings(o.ini, "", !o.bursts.empty(), o.list, "");
  tv::fixture::FixtureFace face(*fixture);
  tv::fixture::FixtureRaster raster(*fixture);
  tv::OwnedPixelCanvas canvas(o.width, o.height, face);
  tv::MtRandom random(o.seed);
  tv::ShowSession show(settings, tv::ShowEnvironment{&canvas, &random, nullptr, &raster}, o.width, o.height);
  if (!tv::render::StartRenderSession(show, random, o)) {
    std::cerr << "win32-frames: cannot open the list file \"" << o.list << "\"\n";
    return 1;
  }
  for (int t = 1; t <= o.ticks; ++t) show.TimFireTimer();
  if (raster.missing() > 0) {
    std::cerr << "win32-frames: " << raster.missing() << " raster texts are not in the fixture\n";
    return 3;
  }
  std::string bytes;
  bytes.reserve(canvas.pixels().size() * 3);
  for (uint32_t p : canvas.pixels()) {
    bytes += static_cast<char>((p >> 16) & 0xFF);
    bytes += static_cast<char>((p >> 8) & 0xFF);
    bytes += static_cast<char>(p & 0xFF);
  }
  std::ofstream out(rawPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
