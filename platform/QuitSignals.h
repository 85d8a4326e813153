#pragma once
// The signals with which daemons end a screen saver (SIGTERM, SIGINT, SIGHUP), turned into a
// readable descriptor (a self-pipe), so that the event loop ends the program in order instead of
// the default action killing it. Where the platform has no such signals, the descriptor is -1.
// A program whose event loop cannot come to read it (waiting for an X server that is stopped or
// hung) still ends: kQuitGraceSeconds after the first of these signals, an alarm ends the process
// by that signal's default action. After its clean-up the program ends by the same signal
// (EndBySignal), so that whoever waits for it sees it killed by the signal it sent.
namespace tv {

// Installs the handlers once; answers the read end of the pipe, which becomes readable when one
// of the signals arrives.
int InstallQuitSignals();

// Reads what the handlers wrote (after the descriptor became readable).
void DrainQuitSignals();

// Seconds from the first signal to the end of the process, whatever it is doing.
inline constexpr unsigned kQuitGraceSeconds = 1;

// The first of the signals that has arrived; 0 while none has. Cheap (a flag the handler sets).
int QuitSignalReceived();

// Ends the process by `signal`'s default action now (standard streams flushed first).
[[noreturn]] void EndBySignal(int signal);

}  // namespace tv
