#pragma once
// Binds the engine's audio library (platform/audio/ZuAudio.h) at run time:
// the library is opened by path and every entry point is looked up by name,
// so a machine without it runs, without sound, instead of failing to start.
#include "platform/audio/ZuAudio.h"

namespace zu::platform::audio {

// The file the engine opens when nothing else is asked for.
constexpr const char* kAudioLibraryName = "libzuaudio.so";

// Every entry point, by the name after "ZA_".
#define ZU_AUDIO_ENTRY_POINTS(X)                                                                                  \
    X(Init) X(Stop) X(Free) X(ErrorGetCode) X(HasSoundDevice) X(MixFrames)                                        \
    X(SampleLoad) X(SampleFree) X(SampleGetInfo) X(SampleGetChannel)                                              \
    X(StreamCreate) X(StreamPutData) X(StreamCreateMemory) X(StreamFree)                                          \
    X(ChannelGetInfo) X(ChannelBytesToSeconds) X(ChannelSecondsToBytes) X(ChannelGetLength) X(ChannelStop)        \
    X(ChannelGetAttribute) X(ChannelSetAttribute) X(ChannelPlay) X(ChannelPause) X(ChannelIsActive)               \
    X(ChannelGetPosition) X(ChannelSetPosition) X(ChannelFlags)

// The opened library and one pointer per entry point, all null when not loaded.
struct AudioLibrary
{
    void* module = nullptr;
#define ZU_AUDIO_ENTRY_POINTER(name) decltype(&ZA_##name) name = nullptr;
    ZU_AUDIO_ENTRY_POINTS(ZU_AUDIO_ENTRY_POINTER)
#undef ZU_AUDIO_ENTRY_POINTER

    bool IsLoaded() const { return module != nullptr; }
};

// Opens the library at `path` and fills `library`. False, leaving `library`
// as it was, when it is already loaded; false, leaving it empty, when the file
// cannot be opened or lacks an entry point.
bool LoadAudioLibrary(const char* path, AudioLibrary& library);

// Opens kAudioLibraryName from the executable's folder, else by the plain
// name through the system's search; false as LoadAudioLibrary.
bool LoadDefaultAudioLibrary(AudioLibrary& library);

// Closes the library and empties `library`; nothing when it is not loaded.
void UnloadAudioLibrary(AudioLibrary& library);

} // namespace zu::platform::audio
