#pragma once
// The screen-saver command line: what the first argument asks for.
#include <cstdint>
#include <string>

namespace tv {

enum class StartAction { ShowRun, ConfigDialog, PasswordChange, Nothing };

// Tested in order, first match decides: "/s" "-s" whole; "/c" "-c" first two; "/p" "-p" first two;
// empty (no argument) -> dialog; "/a" "-a" whole; anything else -> nothing. Only A..Z are folded.
StartAction DispatchCommandLine(const std::string& firstArg);

// The second argument as a window handle: a decimal integer, 0 when missing or not an integer.
uintptr_t ParentWindowHandle(const std::string& secondArg);

// What the first argument asks to be told instead of a run: "--help" or "-h" the usage,
// "--version" the version. Compared exactly; every other argument goes by the switch table.
enum class InfoRequest { None, Usage, Version };
InfoRequest InfoRequestOf(const std::string& firstArg);

// The usage of every mode of the program (switches, hack mode, the tools), for --help.
std::string ProgramUsage();
// "tarvelle VERSION", for --version.
std::string ProgramVersion();

}  // namespace tv

namespace tv {

// Windows' preview and dialog switches name a window: "/p 1234" or "/p:1234" (and so "/c:1234").
// The number after a ':' of the first argument, else the second argument as ParentWindowHandle
// reads it; 0 when neither is a decimal integer.
uintptr_t SwitchWindowHandle(const std::string& firstArg, const std::string& secondArg);

// "/p" or "-p" in its first two characters (ASCII letters folded): the preview request.
bool IsPreviewSwitch(const std::string& firstArg);

}  // namespace tv
