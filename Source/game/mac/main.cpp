// The game's executable: the engine started on the game in the resources
// folder (ZU_RESOURCES, or the working directory).
#include "game/App.h"
#include "game/mac/Program.h"

int main(int argc, char** argv)
{
    game::CApp app;
    return game::RunProgram(app, argc, argv);
}
