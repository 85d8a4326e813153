#pragma once
// Hack mode's run: the show inside a screen-saver daemon's window (or the root window), until a
// signal (SIGTERM, SIGINT, SIGHUP) or the window's destruction ends it. No single-instance check:
// daemons run one copy per monitor, and a settings preview beside the full-screen one.
#include <string>
#include <vector>

namespace tv {

// `args` without argv[0]. Exit code: 0 when the show ended as asked, 1 for a bad command line or a
// window that cannot be drawn into (the reason goes to the error output).
int RunHackMode(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace tv
