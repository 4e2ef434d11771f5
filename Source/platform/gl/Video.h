#pragma once
// Start-up of the SDL video subsystem and the error text of this layer.
//
// The layer sits below the engine's log, so its operations report failure by
// their result and leave the reason here for the caller to log.
#include <string>

namespace zu::platform::gl {

// Starts SDL's video subsystem on first use; later calls only report whether
// it is up. It is never shut down: the window may come and go, the displays stay.
// A driver without a screen is taken only when SDL_VIDEODRIVER names it: SDL
// falls back to one when no display answers.
bool StartVideo();

// SDL's drivers that show nothing ("offscreen", "dummy").
bool IsScreenlessDriver(const char* driver);

// Loads the OpenGL library once and keeps it for the life of the process, so
// the entry points taken from it stay valid when a window is made again.
bool LoadGLLibrary();

// Why the last failing operation of this layer failed ("" when none has).
const std::string& LastError();

// Records the reason of a failure; ": <SDL error>" is added when withSdlError is set.
void SetLastError(const std::string& reason, bool withSdlError = false);

} // namespace zu::platform::gl
