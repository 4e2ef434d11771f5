#pragma once
// The program's two roads after the game's start-up: the normal run, which
// opens the loading window as the main window and runs the main loop until
// the player quits, and the dump mode, selected by a first argument that
// contains "--create-dumps" or "--dump-textures", which writes the binary
// dumps of the declarations the start-up has just read from XML and stops.
// Both end in one shutdown of the application. Before the application
// exists, PrepareProgram decides where message boxes go and whether the game
// can be seen at all.
//
// Dumps are written into the resources folder (the working directory):
// properties/resources.bindump and properties/quest.bindump for both
// options; with "--create-dumps" also the sound, clip and particle dumps,
// the string-table dumps and one dump beside each font's property file.
#include "platform/window/Display.h"

namespace game {

class CApp;

enum class DumpMode
{
    None,
    // Texture declarations and the quest data.
    Textures,
    // Every dump.
    All,
};

// Only the first argument counts; the texts are matched case-sensitively
// anywhere inside it.
DumpMode SelectDumpMode(int argc, const char* const* argv);

// Writes the dumps of the mode. Every writer runs whatever the others did;
// false when a dump that the start-up built from XML could not be written.
// A declaration that was itself read from its dump is kept, not written
// again.
bool WriteDumps(DumpMode mode);

// The program's exit statuses besides 0. The others are apart from the
// low numbers that test drivers and shells give meanings of their own.
enum ExitStatus
{
    // The start-up failed or a dump could not be written.
    kExitFailure = 1,
    // The game's close did not run to its end (its quest.OnClose was stopped,
    // or ended by a script error), and the saves it made held: what the close
    // had still to do, its save as a rule, was not done.
    kExitCloseCutShort = 70,
    // Scripts stopped for the game's end still ran, out of the stop's reach,
    // or the program's end ran on past its bound or a termination signal
    // came during it: the program ended at once (platform/sys/EndWatch.h,
    // the last resort), and what it had still to do was not done.
    kExitEndedAtOnce = 71,
    // The profiles or the options could not be written when the game last
    // saved them: the player's latest progress is not on disk.
    kExitSaveFailed = 74,
    // Another copy of the game runs on the same data folder; this one
    // ended without touching it.
    kExitAlreadyRunning = 75,
};

// A copy of the program that the message boxes of PrepareProgram start to
// show one box ("<program> --message-box <parent process id> <caption>
// <text>"): ties itself to the parent, shows the box and returns main's
// status, 0 once the box has closed or kExitFailure when it could not be
// shown (or the parent has already ended). -1, doing nothing, for every
// other start.
int RunMessageBoxCopy(int argc, const char* const* argv);

// What main does next, from the arguments and the environment. A normal
// run without a display (FindDisplay: Missing) could not be seen: a box on
// the standard error stream says that no display was found, nothing is
// written, and the status is kExitFailure. With a display, every message
// box from then on also shows as the system's box, its line on the standard
// error stream kept. Otherwise 0, and main goes on.
int PrepareProgram(int argc, const char* const* argv, const zu::platform::window::EnvironmentReader& environment);

// Init, then the dumps or the normal run, then the program's end, which
// begins with Shutdown (CApplication::BeginProgramEnd) and goes on to the
// process's exit. The exit status: 0, or one of ExitStatus. Meanwhile the
// end watch's last resort, installed to the exit, ends the program with
// kExitEndedAtOnce, its reason the log's last line. A caller that runs on
// after it (a test) lifts the end's bound (platform::sys::EndDone) and
// takes the last resort away itself.
int RunProgram(CApp& app, int argc, const char* const* argv);

} // namespace game
