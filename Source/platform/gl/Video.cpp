#include "platform/gl/Video.h"

#include <SDL.h>

namespace zu::platform::gl {

namespace {

std::string g_LastError;

} // namespace

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    // The close box is the player's: the game answers it as it answers Quit,
    // with its saves and the boxes that tell of them. SDL would follow the
    // closing of the last window with its quit event, which stands for a
    // request from outside the game (a termination signal) and takes every
    // box down.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetLastError("cannot start the SDL video subsystem", true);
        return false;
    }
    return true;
}

bool LoadGLLibrary()
{
    // SDL counts loads and unloads the library with the last OpenGL window.
    // Holding one load of our own keeps it in memory: the entry point table
    // then never points into an unloaded driver, and Mesa does not register
    // its dispatch names again (leaking them) at every new window.
    static bool loaded = false;
    if (loaded)
        return true;
    if (!StartVideo())
        return false;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        SetLastError("cannot load the OpenGL library", true);
        return false;
    }
    loaded = true;
    return true;
}

const std::string& LastError()
{
    return g_LastError;
}

void SetLastError(const std::string& reason, bool withSdlError)
{
    g_LastError = reason;
    if (withSdlError) {
        g_LastError += ": ";
        g_LastError += SDL_GetError();
    }
}

} // namespace zu::platform::gl
