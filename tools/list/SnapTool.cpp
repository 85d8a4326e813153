#include "SnapTool.h"

#include "FileIo.h"
#include "ListFile.h"
#include "ListMusic.h"
#include "ListTool.h"
#include "MusicAnalysis.h"
#include "MusicLink.h"
#include "MusicTiming.h"
#include "SjisText.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace tv {
namespace {

constexpr const char* kUsageLine =
    "usage: tarvelle-list snap LIST.fwl [--rows A-B] [--to beats|onsets|both] [--music FILE] [--dry-run]";

std::optional<int> ParseRowNumber(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 1) return std::nullopt;
  return v;
}

struct SnapArgs {
  std::string list, music;
  std::optional<std::pair<int, int>> rows;  // 1-based, inclusive
  SnapTo to = SnapTo::Both;
  bool dryRun = false;
};

// nullopt after the error is written.
std::optional<SnapArgs> Parse(const std::vector<std::string>& args, std::ostream& err) {
  SnapArgs a;
  auto fail = [&err](const std::string& why) {
    err << "tarvelle-list snap: " << why << "\n" << kUsageLine << "\n";
    return std::nullopt;
  };
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--dry-run") {
      a.dryRun = true;
      continue;
    }
    if (s == "--rows" || s == "--to" || s == "--music") {
      if (i + 1 >= args.size()) return fail(s + " needs a value");
      const std::string& v = args[++i];
      if (s == "--music") {
        if (v.empty()) return fail("empty --music");
        a.music = v;
      } else if (s == "--to") {
        if (v == "beats") a.to = SnapTo::Beats;
        else if (v == "onsets") a.to = SnapTo::Onsets;
        else if (v == "both") a.to = SnapTo::Both;
        else return fail("--to takes beats, onsets or both, not \"" + v + "\"");
      } else {
        const size_t dash = v.find('-');
        const std::optional<int> from = ParseRowNumber(std::string_view(v).substr(0, dash));
        const std::optional<int> to = dash == std::string::npos ? from : ParseRowNumber(std::string_view(v).substr(dash + 1));
        if (!from || !to || *to < *from) return fail("bad --rows \"" + v + "\" (A or A-B, counted from 1, A <= B)");
        a.rows = std::pair{*from, *to};
      }
      continue;
    }
    if (s.starts_with("-") || !a.list.empty()) return fail("unexpected \"" + s + "\"");
    a.list = s;
  }
  if (a.list.empty()) return fail("no list named");
  return a;
}

}  // namespace

int RunSnapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] != "snap") return -1;
  const std::optional<SnapArgs> a = Parse(args, err);
  if (!a) return kToolUsage;

  // Command-line paths are in the file system's encoding (UTF-8); the list functions take Shift-JIS.
  const std::string listPath = Utf8ToSjis(a->list);
  std::string bytes;
  ProgramList list;
  if (SjisToUtf8(listPath) != a->list || !ReadWholeFile(listPath, bytes)) {
    err << "tarvelle-list: cannot read " << a->list << "\n";
    return kToolFailed;
  }
  if (ReadListBytes(bytes, list)) {
    err << "tarvelle-list: " << a->list << " " << NotAListReason() << "\n";
    return kToolFailed;
  }
  int first = 0, last = list.rowCount() - 1;
  if (a->rows) {
    if (a->rows->second > list.rowCount()) {
      err << "tarvelle-list snap: --rows " << a->rows->first << "-" << a->rows->second << " passes the list's "
          << list.rowCount() << " rows\n";
      return kToolUsage;
    }
    first = a->rows->first - 1;
    last = a->rows->second - 1;
  }

  const MusicLinkRead linked = ReadMusicLink(listPath);
  std::optional<MusicLink> link = linked.link;
  if (!a->music.empty()) {
    link = MusicLink{std::filesystem::path(std::u8string(a->music.begin(), a->music.end())), link ? link->offsetMs : 0};
  } else if (!link) {
    err << "tarvelle-list: " << a->list
        << (linked.damaged ? " has a music link that cannot be read" : " has no music (give one with --music)") << "\n";
    return kToolFailed;
  }
  const music::ListMusic track = music::LoadLinkedMusic(*link, music::kAnalysisRate);
  if (!track.playable()) {
    err << "tarvelle-list: music \"" << link->file.string() << "\": "
        << (track.decoded.error.empty() ? "no samples" : track.decoded.error) << "\n";
    return kToolFailed;
  }
  const music::MusicOverview overview = music::OverviewOf(track.decoded);
  if (overview.beatsMs.size() < 2) {
    err << "tarvelle-list: no beats found in \"" << link->file.string() << "\"\n";
    return kToolFailed;
  }

  const std::vector<SnapMove> moved =
      SnapRowsToBeats(list, first, last, link->offsetMs, {overview.beatsMs, overview.onsetsMs}, a->to);
  if (!a->dryRun && !moved.empty() && WriteListFile(listPath, list)) {
    err << "tarvelle-list: cannot write " << a->list << " (it is as it was)\n";
    return kToolFailed;
  }
  for (const SnapMove& m : moved) out << m.row + 1 << " " << m.oldBreakMs << " " << m.newBreakMs << "\n";
  return kToolOk;
}

}  // namespace tv
