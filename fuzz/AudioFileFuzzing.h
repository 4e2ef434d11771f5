#pragma once
// What the audio library's fuzz targets share: the library, opened at run
// time as the engine opens it and started without a device, and one file
// taken both ways the engine takes files: loaded as a sample and played, and
// opened as a stream over the caller's bytes, played, sought to its middle
// and played again. What the mix gives must be finite; a file that loads as
// a sample must open as a stream (one reader is behind both), and a stream
// that opens must play.
#include "FuzzWorkFolder.h"
#include "platform/audio/loader/AudioLibrary.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zu::fuzz {

inline zu::platform::audio::AudioLibrary g_AudioLibrary;

constexpr uint32_t kAudioRate = 44100;
// Output frames mixed per playback: past a few reads of any file, however
// slow its rate.
constexpr uint32_t kAudioMixFrames = 4096;

inline void StartAudioLibrary()
{
    Require(zu::platform::audio::LoadAudioLibrary(ZU_AUDIO_LIBRARY_PATH, g_AudioLibrary));
    Require(g_AudioLibrary.Init(ZA_DEVICE_NONE, kAudioRate) == 1);
}

inline void MixAndCheck()
{
    static std::vector<float> out(size_t(kAudioMixFrames) * 2);
    Require(g_AudioLibrary.MixFrames(out.data(), kAudioMixFrames) == 1);
    for (const float value : out)
        Require(std::isfinite(value));
}

inline void PlayChannel(ZA_Handle channel, bool restart)
{
    ZA_ChannelInfo info{};
    Require(g_AudioLibrary.ChannelGetInfo(channel, &info) == 1);
    Require(info.channels == 1 || info.channels == 2);
    Require(g_AudioLibrary.ChannelPlay(channel, restart) == 1);
    MixAndCheck();
}

// The file's bytes must be a heap block of exactly its size, so that the
// address sanitizer sees any read past its end.
inline void PlayFileBothWays(const uint8_t* file, uint32_t size)
{
    const ZA_Handle sample = g_AudioLibrary.SampleLoad(file, size, 1, 0);
    if (sample != 0) {
        const ZA_Handle channel = g_AudioLibrary.SampleGetChannel(sample, 0);
        Require(channel != 0);
        PlayChannel(channel, true);
        Require(g_AudioLibrary.SampleFree(sample) == 1);
    }

    const ZA_Handle stream = g_AudioLibrary.StreamCreateMemory(file, size, 0);
    Require(stream != 0 || sample == 0);
    if (stream != 0) {
        PlayChannel(stream, true);
        const int64_t length = g_AudioLibrary.ChannelGetLength(stream, ZA_POSITION_BYTE);
        Require(length >= 0);
        Require(g_AudioLibrary.ChannelSetPosition(stream, length / 2, ZA_POSITION_BYTE) == 1);
        PlayChannel(stream, false);
        Require(g_AudioLibrary.StreamFree(stream) == 1);
    }
}

} // namespace zu::fuzz
