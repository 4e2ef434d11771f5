#include "zu/sound/SoundSystem.h"

#include "zu/diag/Log.h"

namespace zu::sound {

namespace {

using zu::platform::audio::AudioLibrary;

// Stand-in for one entry point while the library is not loaded: every answer is 0.
template <typename Function>
struct Silent;
template <typename Result, typename... Arguments>
struct Silent<Result (*)(Arguments...)>
{
    static Result Call(Arguments...) { return Result(); }
};

constexpr AudioLibrary SilentLibrary()
{
    AudioLibrary library;
#define ZU_SILENT_ENTRY(name) library.name = &Silent<decltype(&ZA_##name)>::Call;
    ZU_AUDIO_ENTRY_POINTS(ZU_SILENT_ENTRY)
#undef ZU_SILENT_ENTRY
    return library;
}

} // namespace

// Constant-initialised, so it is silent before any constructor runs.
AudioLibrary g_BassDLL = SilentLibrary();

AudioLibrarySettings& GetAudioLibrarySettings()
{
    static AudioLibrarySettings settings;
    return settings;
}

bool IsAudioLibraryLoaded()
{
    return g_BassDLL.IsLoaded();
}

bool InitBASS()
{
    if (g_BassDLL.IsLoaded())
        return false;
    const AudioLibrarySettings& settings = GetAudioLibrarySettings();
    // Filled as a local first, so a failed load leaves the silent table in place and a later call
    // can try again.
    AudioLibrary library;
    const bool loaded = settings.path.empty() ? zu::platform::audio::LoadDefaultAudioLibrary(library)
                                              : zu::platform::audio::LoadAudioLibrary(settings.path.c_str(), library);
    if (!loaded) {
        diag::g_Log::Instance().LogA("sound", diag::LogWarning, "Audio library \"%s\" cannot be loaded, sound is off",
                                     settings.path.empty() ? zu::platform::audio::kAudioLibraryName
                                                           : settings.path.c_str());
        return false;
    }
    g_BassDLL = library;
    // From here on a failure leaves the library loaded, so InitBASS keeps returning false until
    // FreeBASS has run.
    if (g_BassDLL.Init(settings.device, kOutputFrequency) != 1) {
        diag::g_Log::Instance().LogA("sound", diag::LogWarning,
                                     "The sound output cannot be opened (error %d), the game plays without sound",
                                     static_cast<int>(g_BassDLL.ErrorGetCode()));
        return false;
    }
    if (settings.device == ZA_DEVICE_DEFAULT && g_BassDLL.HasSoundDevice() != 1) {
        diag::g_Log::Instance().LogA("sound", diag::LogWarning, "No sound device, the game plays without sound");
        return false;
    }
    return true;
}

void FreeBASS()
{
    if (!g_BassDLL.IsLoaded())
        return;
    // Both calls run inside the library, so they must come before the unload; afterwards the old
    // pointers lead nowhere and have to be replaced.
    g_BassDLL.Stop();
    g_BassDLL.Free();
    zu::platform::audio::UnloadAudioLibrary(g_BassDLL);
    g_BassDLL = SilentLibrary();
}

} // namespace zu::sound
