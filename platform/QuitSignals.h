#pragma once
// The signals with which daemons end a screen saver (SIGTERM, SIGINT, SIGHUP), turned into a
// readable descriptor (a self-pipe), so that the event loop ends the program in order instead of
// the default action killing it. Where the platform has no such signals, the descriptor is -1.
namespace tv {

// Installs the handlers once; answers the read end of the pipe, which becomes readable when one
// of the signals arrives.
int InstallQuitSignals();

// Reads what the handlers wrote (after the descriptor became readable).
void DrainQuitSignals();

}  // namespace tv
