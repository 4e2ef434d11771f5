#include "platform/gl/Video.h"

#include <SDL.h>

#include <cstring>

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
    // When no display it knows answers (a DISPLAY whose server is gone or
    // refuses us), SDL goes on to a driver that shows nothing: a game would
    // run unseen, and a system box would be laid out for a screen that is
    // not there. Such a driver is kept only when it was asked for by name.
    const char* const asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((asked == nullptr || asked[0] == '\0') && IsScreenlessDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetLastError("no display answers (the display named in DISPLAY or WAYLAND_DISPLAY cannot be opened)",
                     false);
        return false;
    }
    return true;
}

bool IsScreenlessDriver(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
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
