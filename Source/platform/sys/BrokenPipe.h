#pragma once
// A write to a pipe or a socket whose reader has gone (the log on standard
// error piped into `head` that has quit) would end the program with
// SIGPIPE, and a save it was making with it. From IgnoreBrokenPipes on, such
// a write fails with EPIPE, and the writer goes on as after any failed
// write. The signal is caught by a handler that does nothing rather than
// set to be ignored: a caught signal goes back to its default at exec, so
// the programs the game starts (the desktop's opener, a script's
// os.execute) keep the usual SIGPIPE.
namespace platform::sys {

// Called first thing in main, before anything is written.
void IgnoreBrokenPipes();

} // namespace platform::sys
