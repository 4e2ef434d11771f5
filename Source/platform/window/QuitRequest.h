#pragma once
// The system's request that the program end: a termination signal (SIGTERM
// at the end of the desktop session or from a service manager, SIGINT from
// Ctrl+C in a terminal, SIGHUP when the terminal goes) or SDL's own quit
// event. The event pump hands it to the Mac shell as ShellEvent::Quit, and
// the game quits and saves as after Quit; unlike Quit it tells nothing in
// message boxes (SystemMessageBox.h): nobody is there to close them, and a
// box that waited would hold the end of the session until the program is
// killed, its saves with it.
//
// The request is remembered for the rest of the run, since the boxes come
// after the main loop has taken it: on the way out, when a save fails.
//
// SDL turns SIGTERM and SIGINT into its quit event by itself and leaves
// SIGHUP to kill the program outright. The program's start takes the three
// in its place, each with a handler that only notes the request (the one
// thing a signal handler may safely do here) and ends the process of a box
// shown in the program's own process, which no pump could end
// (SystemMessageBox.h); the pump turns the note into the quit at its next
// turn. A script that runs on keeps the pump from its next turn: the end
// watch (platform/sys/EndWatch.h) hears of each signal too, and stops it.
namespace zu::platform::window {

// From here on SIGTERM, SIGINT and SIGHUP are a request to quit. A signal the
// program was started to ignore stays ignored (nohup, a background job of a
// shell). Called before the video system starts (SDL then leaves the signals
// alone), by the game's start only: the copies that show its boxes keep SDL's
// way, and the tests that run SDL theirs.
void TakeTerminationSignals();

// Whether the system has asked the program to end at any time of this run:
// a termination signal came, or the pump has handed out SDL's quit event.
bool QuitRequestedFromOutside();

// Called by the pump for each of SDL's quit events it hands out.
void NoteQuitFromOutside();

// Whether a termination signal came since the last call (the pump asks at
// each turn and then hands out the quit).
bool TakeTerminationSignal();

} // namespace zu::platform::window
