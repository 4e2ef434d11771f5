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
