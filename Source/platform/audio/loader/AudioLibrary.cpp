/*
 * Opens the audio library with dlopen and fills a table of function pointers, one for each name in
 * ZU_AUDIO_ENTRY_POINTS. Loading is all or nothing: the caller's table is written only once every
 * name has been found. The default loader tries the executable's folder first and then the
 * system's search.
 */
#include "platform/audio/loader/AudioLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

namespace zu::platform::audio {

bool LoadAudioLibrary(const char* path, AudioLibrary& library)
{
    if (library.IsLoaded() || !path)
        return false;
    // Local binding: the library's names stay out of the engine's namespace.
    void* module = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (!module)
        return false;
    // Filled apart from `library`, so a missing entry point leaves the caller's table untouched.
    AudioLibrary bound;
    bound.module = module;
    bool complete = true;
#define ZU_AUDIO_BIND(name)                                                                                       \
    bound.name = reinterpret_cast<decltype(bound.name)>(dlsym(module, "ZA_" #name));                             \
    complete = complete && bound.name != nullptr;
    ZU_AUDIO_ENTRY_POINTS(ZU_AUDIO_BIND)
#undef ZU_AUDIO_BIND
    if (!complete) {
        dlclose(module);
        return false;
    }
    library = bound;
    return true;
}

bool LoadDefaultAudioLibrary(AudioLibrary& library)
{
    // The executable carries no search path to the library, so its own folder is tried first.
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length > 0) {
        std::string path(executable, static_cast<size_t>(length));
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            // Keeps the slash: "/opt/game/zu" becomes "/opt/game/", ready for the file name.
            path.resize(slash + 1);
            path += kAudioLibraryName;
            if (LoadAudioLibrary(path.c_str(), library))
                return true;
        }
    }
    return LoadAudioLibrary(kAudioLibraryName, library);
}

void UnloadAudioLibrary(AudioLibrary& library)
{
    if (!library.IsLoaded())
        return;
    // Pointers copied out of `library` earlier must not be called after this.
    dlclose(library.module);
    library = AudioLibrary();
}

} // namespace zu::platform::audio
