#pragma once
// The standard streams of a command-line tool.

namespace tv {

// Standard input and output carry bytes as they are: no CR LF translation (Windows' text mode),
// so that a tool's output is the same file on every platform.
void UseBinaryStandardStreams();

}  // namespace tv
