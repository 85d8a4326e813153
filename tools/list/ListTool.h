#pragma once
// tarvelle-list: checks fireworks list files and converts them to and from tab-separated text.
//   check FILE.fwl          rows that would misfire; exit 0 all fine, 1 some misfire, 2 not a list
//   to-tsv FILE.fwl         rows as the editor reads them, five UTF-8 cells per line, then
//                           "#banner<TAB>" and the banner
//   from-tsv IN.tsv OUT.fwl the reverse, written exactly as the editor saves
//   onsets MUSIC, beats MUSIC  the music's onsets and beats (MusicTool.h)
//   snap FILE.fwl ...          the rows onto the music's beats (SnapTool.h)
// In the tab-separated text a backslash, tab, LF and CR inside a cell are written \\, \t, \n, \r,
// and a byte that is no Shift-JIS character of its own (a lone lead byte, an unassigned pair, a
// control) as \xHH, so that from-tsv gives back every list byte for byte.
// Exit codes of the conversions: 0 done, 1 the input or output failed, 2 usage error.
#include <iosfwd>
#include <string>
#include <vector>

namespace tv {

// What tarvelle-list and its commands end with.
inline constexpr int kToolOk = 0, kToolFailed = 1, kToolUsage = 2;

int RunListTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Why a file the list readers refuse is no list, as the tools put it after the file's name:
// "is not a fireworks list (...)" with the range of the first line's row count.
std::string NotAListReason();

}  // namespace tv
