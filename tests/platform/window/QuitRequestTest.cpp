// The system's request to quit, as the game's start takes it: a termination
// signal comes out of the event pump once as the shell's Quit, and from then
// on, after the main loop has taken it, a box's wait still sees it and ends
// at once (the box of a save that fails on the way out never waits). Each
// case runs in a child process: the signals' handlers and the request are
// the process's for the rest of its run.
#include "platform/window/QuitRequest.h"

#include "platform/sys/Launch.h"
#include "platform/window/EventPump.h"
#include "platform/window/SystemMessageBox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace zu::platform::window {
namespace {

enum class Cause
{
    // A signal raised in the process.
    Signal,
    // SDL's quit event, as the system may post it.
    QuitEvent,
};

struct Row
{
    const char* what;
    Cause cause;
    int signal;
    // The signal was ignored when the program started (nohup).
    bool ignoredAtStart;
    bool requested;
};

// Exits 0 when the process behaved as the row says, else 1 with the reason
// on the standard error stream.
[[noreturn]] void Play(const Row& row)
{
    const auto failed = [](const char* reason) {
        std::fprintf(stderr, "%s\n", reason);
        std::fflush(stderr);
        std::_Exit(1);
    };
    if (row.ignoredAtStart)
        std::signal(row.signal, SIG_IGN);
    TakeTerminationSignals();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        failed("SDL's events do not start");
    if (row.cause == Cause::Signal) {
        std::raise(row.signal);
    } else {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    // The main loop's turn: the quit comes once.
    CEventPump pump;
    ShellEvent event;
    int quits = 0;
    while (pump.Next(event))
        quits += event.kind == ShellEvent::Quit;
    if (quits != (row.requested ? 1 : 0))
        failed(row.requested ? "the pump did not hand out one Quit" : "the pump handed out a Quit");
    if (QuitRequestedFromOutside() != row.requested)
        failed(row.requested ? "the request is not remembered" : "a request is remembered");
    if (row.requested) {
        // The box of a save that failed on the way out: a copy that would
        // stay up for long and then end as a failure (one process, which
        // leaves nothing behind when it is ended).
        const pid_t copy = ::platform::sys::SpawnProgram({"perl", "-e", "sleep 30; exit 1"});
        if (copy <= 0)
            failed("no copy started");
        if (AwaitMessageBoxCopy(copy) != BoxCopyEnd::EndedForQuit)
            failed("the box waited after the main loop had taken the quit");
    }
    std::_Exit(0);
}

TEST(QuitRequestTest, ATerminationSignalIsARequestToQuitForTheRestOfTheRun)
{
    const Row rows[] = {
        {"SIGTERM (the end of the desktop session)", Cause::Signal, SIGTERM, false, true},
        {"SIGINT (Ctrl+C in a terminal)", Cause::Signal, SIGINT, false, true},
        {"SIGHUP (the terminal goes)", Cause::Signal, SIGHUP, false, true},
        {"SDL's quit event", Cause::QuitEvent, 0, false, true},
        {"SIGHUP ignored from the start (nohup)", Cause::Signal, SIGHUP, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EXIT(Play(row), testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace zu::platform::window
