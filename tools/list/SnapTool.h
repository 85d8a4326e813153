#pragma once
// tarvelle-list snap (builds with the music libraries only): the list's rows moved so that their
// bursts break on the music's beats or onsets, as the editor's "拍に合わせる" moves them.
//   snap LIST.fwl [--rows A-B] [--to beats|onsets|both] [--music FILE] [--dry-run]
// Rows are counted from 1 (A, or A-B; all rows without --rows); the music is the list's own
// (its "<list>.music" sidecar, whose offset also places the list on it) unless --music names
// another, which is then placed at the sidecar's offset or at 0. The list is written through the
// safe replace (never with --dry-run, nor when nothing moved), and each moved row is printed as
// "row old_break_ms new_break_ms".
// Exit codes: 0 done, 1 the list or the music could not be read or the list not written, 2 usage.
#include <iosfwd>
#include <string>
#include <vector>

namespace tv {

// -1 when args are no snap command (the caller goes on with its own).
int RunSnapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tv
