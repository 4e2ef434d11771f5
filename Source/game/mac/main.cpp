// The game's executable: the engine started on the game in the resources
// folder (ZU_RESOURCES, or the working directory).
#include "game/App.h"
#include "game/mac/Program.h"
#include "platform/sys/BrokenPipe.h"
#include "platform/sys/EndWatch.h"
#include "platform/window/QuitRequest.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    ::platform::sys::IgnoreBrokenPipes();
    const int copy = game::RunMessageBoxCopy(argc, argv);
    if (copy >= 0)
        return copy;
    // The end of the desktop session ends the game without a box that waits.
    zu::platform::window::TakeTerminationSignals();
    // The exit's handlers run the last registered first: this one after
    // everything the run makes is destroyed, the script states among it.
    // What is left (the sanitizers' checks) runs no script, and is not
    // bounded as the program's end is (RunProgram).
    std::atexit(&::platform::sys::EndDone);
    const int early = game::PrepareProgram(argc, argv, [](const char* name) { return std::getenv(name); });
    if (early != 0)
        return early;
    game::CApp app;
    return game::RunProgram(app, argc, argv);
}
