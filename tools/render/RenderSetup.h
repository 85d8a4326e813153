#pragma once
// How a render sets its show up, plain C++: the settings it runs with and the start of its session
// (activation, the seed, the list, the --burst launches). The headless renderer and the Win32
// face's frame test both start their sessions here, so the same options give the same show.
#include "MtRandom.h"
#include "RenderArgs.h"
#include "ShowSession.h"

#include <string>

namespace tv::render {

// The settings of a render. iniPath/iniDir: the settings file given with --ini and its folder
// (Shift-JIS; empty without --ini); listPath: the --list file (Shift-JIS; empty without); dataDir:
// the program's data folder, for the default sounds. Without a settings file nothing goes up by
// itself (no random launches, no banner).
ShowSettings RenderShowSettings(const std::string& iniPath, const std::string& iniDir, const std::string& listPath,
                                const std::string& dataDir);

// Activates the show, seeds it with --seed, loads its list and puts the --burst launches in place
// for tick 1 (as if clicked just before it). False when the list cannot be read.
bool StartRenderSession(ShowSession& show, MtRandom& random, const RenderOptions& options);

}  // namespace tv::render
