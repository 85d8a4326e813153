#pragma once
// How a render sets its show up, plain C++: the settings it runs with and the start of its session
// (activation, the seed, the list, the --burst launches). The headless renderer and the Win32
// face's frame test both start their sessions here, so the same options give the same show.
#include "MtRandom.h"
#include "RenderArgs.h"
#include "ShowSession.h"

#include <string>

namespace tv::render {

// The settings of a render, all paths Shift-JIS: the settings file given with --ini (iniPath);
// without it and without --burst launches (bursts false), the user's own settings file
// (userIniPath) as "tarvelle /s" reads it, so that no settings at all give random launches with
// their sounds; with --burst launches alone, the defaults with nothing going up by itself. listPath:
// the --list file (empty without). The launch sounds that no settings file names are the defaults
// of the program's data folder (dataDir), wherever the file lies.
ShowSettings RenderShowSettings(const std::string& iniPath, const std::string& userIniPath, bool bursts,
                                const std::string& listPath, const std::string& dataDir);

// Activates the show, seeds it with --seed, loads its list and puts the --burst launches in place
// for tick 1 (as if clicked just before it). False when the list cannot be read.
bool StartRenderSession(ShowSession& show, MtRandom& random, const RenderOptions& options);

}  // namespace tv::render
