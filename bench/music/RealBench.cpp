// The analysis on real music, beside aubio's own command-line tools at their defaults: the set of
// pieces rendered from the MIDI files of Debian's packages by realset.py (which derives each
// piece's truth from its MIDI), then one table for the held-out pieces and one for the whole set.
//   tarvelle-music-realbench [--dir DIR] [--no-aubio] [--group dev|held]
// DIR keeps the rendered set between runs (default: a folder in the temp directory); --group
// scores one side of the split only (the tuning pieces while choosing).
// Exits 0 with a message when fluidsynth, the sound font or the MIDI packages are missing.
#include "MusicAnalysis.h"
#include "MusicDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#ifndef TARVELLE_REALSET_SCRIPT
#error "TARVELLE_REALSET_SCRIPT names realset.py"
#endif

namespace {

using namespace tv::music;
namespace fs = std::filesystem;

struct Piece {
  std::string name, audio, group, kind;
  double bpm = 0, endMs = 0;
  std::vector<double> onsets, beats;
};

std::vector<double> ReadTimes(const std::string& file, double scale) {
  std::vector<double> times;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    try {
      times.push_back(std::stod(line) * scale);
    } catch (...) {
    }
  }
  return times;
}

std::vector<Piece> ReadSet(const fs::path& dir) {
  std::vector<Piece> set;
  std::ifstream in(dir / "set.tsv");
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    if (f.size() != 8) continue;
    Piece p{f[0], f[1], f[2], f[3], std::stod(f[4]), std::stod(f[5]), ReadTimes(f[6], 1), ReadTimes(f[7], 1)};
    set.push_back(std::move(p));
  }
  return set;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::vector<double> SecondsToMs(const std::string& text) {
  std::vector<double> t;
  std::istringstream in(text);
  for (double s; in >> s;) t.push_back(1000 * s);
  return t;
}

struct Result {
  double onsetF = 0, beatF = 0, bpm = 0, afterEndS = 0;
  bool tempoOk = false;
};

double AfterEnd(const std::vector<double>& beats, double endMs) {
  return beats.empty() ? 0.0 : std::max(0.0, (beats.back() - endMs) / 1000);
}

Result Score(const Piece& p, const std::vector<double>& onsets, const std::vector<double>& beats, double bpm) {
  Result r;
  r.onsetF = FMeasure(onsets, p.onsets, 50);
  r.beatF = FMeasure(beats, p.beats, 70);
  r.bpm = bpm;
  r.tempoOk = std::abs(bpm / p.bpm - 1) <= 0.03;
  r.afterEndS = AfterEnd(beats, p.endMs);
  return r;
}

struct Summary {
  int pieces = 0, steady = 0, tempoOk = 0, changes = 0;
  double onsetF = 0, beatF = 0, worstAfterEnd = 0, changeMin = 1, changeMax = 0;
};

void Add(Summary& s, const Piece& p, const Result& r) {
  ++s.pieces;
  s.onsetF += r.onsetF;
  s.beatF += r.beatF;
  s.worstAfterEnd = std::max(s.worstAfterEnd, r.afterEndS);
  if (p.kind == "steady") {
    ++s.steady;
    s.tempoOk += r.tempoOk;
  } else {
    ++s.changes;
    s.changeMin = std::min(s.changeMin, r.beatF);
    s.changeMax = std::max(s.changeMax, r.beatF);
  }
}

void PrintTable(const char* title, const Summary& ours, const Summary& aubio, bool withAubio) {
  std::printf("\n%s (%d pieces)\n", title, ours.pieces);
  std::printf("| measured | Tarvelle | aubio's tools at their defaults |\n|---|---|---|\n");
  auto row = [&](const char* what, auto fmt) {
    std::printf("| %s | %s | %s |\n", what, fmt(ours).c_str(), withAubio ? fmt(aubio).c_str() : "-");
  };
  auto num = [](double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", x);
    return std::string(b);
  };
  row("onsets, mean F at +-50 ms", [&](const Summary& s) { return num(s.onsetF / std::max(1, s.pieces)); });
  row("beats, mean F at +-70 ms", [&](const Summary& s) { return num(s.beatF / std::max(1, s.pieces)); });
  char steadyTitle[64];
  std::snprintf(steadyTitle, sizeof steadyTitle, "tempo within 3 %% on the %d steady pieces", ours.steady);
  row(steadyTitle, [&](const Summary& s) { return std::to_string(s.tempoOk) + " of " + std::to_string(s.steady); });
  char changeTitle[64];
  std::snprintf(changeTitle, sizeof changeTitle, "beats on the %d pieces whose tempo changes (F)", ours.changes);
  row(changeTitle, [&](const Summary& s) {
    return s.changes ? num(s.changeMin) + (s.changes > 1 ? "-" + num(s.changeMax) : "") : std::string("-");
  });
  row("latest beat after the music's end (s)", [&](const Summary& s) { return num(s.worstAfterEnd); });
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = fs::temp_directory_path() / "tarvelle-realset";
  bool withAubio = true;
  std::string group;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--no-aubio") withAubio = false;
    else if (a == "--group" && i + 1 < argc) group = argv[++i];
    else {
      std::fprintf(stderr, "usage: tarvelle-music-realbench [--dir DIR] [--no-aubio] [--group dev|held]\n");
      return 2;
    }
  }
  if (!fs::exists("/usr/bin/python3")) {
    std::printf("tarvelle-music-realbench: no /usr/bin/python3: skipped\n");
    return 0;
  }
  const int status = std::system(("/usr/bin/python3 " + Quote(TARVELLE_REALSET_SCRIPT) + " " + Quote(dir.string())).c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) {
    std::printf("tarvelle-music-realbench: the real-music set cannot be made here (see above): skipped\n");
    return 0;
  }
  if (WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "tarvelle-music-realbench: realset.py failed\n");
    return 1;
  }
  if (withAubio && Run("which aubioonset aubiotrack aubio | wc -l").find('3') == std::string::npos) {
    std::printf("(no aubio-tools: aubio's column left out)\n");
    withAubio = false;
  }
  const std::vector<Piece> set = ReadSet(dir);
  Summary held, all, heldAubio, allAubio;
  std::printf("%-24s %-4s %-6s | onsets F ours aubio | beats F ours aubio | BPM true ours aubio | after end ours aubio | s\n",
              "piece", "", "");
  for (const Piece& p : set) {
    if (!group.empty() && p.group != group) continue;
    const DecodedMusic music = DecodeMusicFile(p.audio, kAnalysisRate);
    if (!music.ok()) {
      std::fprintf(stderr, "%s: %s\n", p.audio.c_str(), music.error.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> onsets = DetectOnsets(music.samples, music.sampleRate);
    const BeatTrack beats = TrackBeats(music.samples, music.sampleRate, onsets);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Result ours = Score(p, onsets, beats.beatsMs, beats.bpm);
    Result theirs;
    if (withAubio) {
      const std::vector<double> aOnsets = SecondsToMs(Run("aubioonset -i " + Quote(p.audio)));
      const std::vector<double> aBeats = SecondsToMs(Run("aubiotrack -i " + Quote(p.audio)));
      double aBpm = 0;
      std::sscanf(Run("aubio tempo " + Quote(p.audio)).c_str(), "%lf", &aBpm);
      theirs = Score(p, aOnsets, aBeats, aBpm);
      Add(allAubio, p, theirs);
      if (p.group == "held") Add(heldAubio, p, theirs);
    }
    Add(all, p, ours);
    if (p.group == "held") Add(held, p, ours);
    std::printf("%-24s %-4s %-6s |        %.2f  %.2f  |       %.2f  %.2f  | %5.1f %5.1f %5.1f   |   %5.1f %5.1f       | %.2f\n",
                p.name.c_str(), p.group.c_str(), p.kind.c_str(), ours.onsetF, theirs.onsetF, ours.beatF, theirs.beatF, p.bpm,
                ours.bpm, theirs.bpm, ours.afterEndS, theirs.afterEndS, took);
    std::fflush(stdout);
  }
  PrintTable("held-out pieces", held, heldAubio, withAubio);
  PrintTable("whole set", all, allAubio, withAubio);
  return 0;
}
