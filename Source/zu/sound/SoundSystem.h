#pragma once
// The sound layer's hold on the audio library (platform/audio/ZuAudio.h),
// bound at run time so that a machine without the library runs silently.
//
// g_BassDLL holds the opened library and one pointer per entry point. While
// the library is not loaded every pointer leads to a silent stand-in that
// answers 0 (no handle, no success), so callers never test for the library:
// a silent build takes the same paths and simply gets nothing back.
#include "platform/audio/loader/AudioLibrary.h"

#include <cstdint>
#include <string>

namespace zu::sound {

extern zu::platform::audio::AudioLibrary g_BassDLL;

// Where InitBASS finds the library and what it opens. An empty path tries the
// library next to the executable, then the plain name through the system's
// search. The application may set these from its settings before the audio
// manager exists; tests point them at the build's library and at no device,
// so that they pull the mix themselves.
struct AudioLibrarySettings
{
    std::string path;
    int32_t device = ZA_DEVICE_DEFAULT;
};
AudioLibrarySettings& GetAudioLibrarySettings();

// The rate everything is mixed at.
constexpr uint32_t kOutputFrequency = 44100;

// Loads the library and opens its output. False, doing nothing, when it is
// already loaded; false, with one log line and silence from then on, when it
// cannot be loaded or its output does not open. Asked for the default
// device, also false, with one log line, when no sound device takes the mix:
// the library then plays everything into silence, in time, so sounds start,
// run their length and end as with a device. True otherwise.
bool InitBASS();
// Stops and closes the output and unloads the library; nothing when it is not loaded.
void FreeBASS();
// True while the library is loaded (whether or not its output opened).
bool IsAudioLibraryLoaded();

} // namespace zu::sound
