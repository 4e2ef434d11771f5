// Feeds arbitrary chunks to the audio library's WAVE reader, behind a RIFF
// header of the right size so that every input reaches the chunks: loaded
// as a sample and played, and opened as a stream over a heap block of exactly
// its size (where the address sanitizer sees any read past its end), played,
// sought to its middle and played again. What the mix gives must be finite.
#include "FuzzWorkFolder.h"
#include "platform/audio/loader/AudioLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using zu::fuzz::Require;
using zu::platform::audio::AudioLibrary;

constexpr uint32_t kRate = 44100;
// Output frames mixed per playback: past a few reads of any file, however
// slow its rate.
constexpr uint32_t kMixFrames = 4096;

AudioLibrary g_Library;

void MixAndCheck()
{
    static std::vector<float> out(size_t(kMixFrames) * 2);
    Require(g_Library.MixFrames(out.data(), kMixFrames) == 1);
    for (const float value : out)
        Require(std::isfinite(value));
}

void Play(ZA_Handle channel, bool restart)
{
    ZA_ChannelInfo info{};
    Require(g_Library.ChannelGetInfo(channel, &info) == 1);
    Require(info.channels == 1 || info.channels == 2);
    Require(g_Library.ChannelPlay(channel, restart) == 1);
    MixAndCheck();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Require(zu::platform::audio::LoadAudioLibrary(ZU_AUDIO_LIBRARY_PATH, g_Library));
    Require(g_Library.Init(ZA_DEVICE_NONE, kRate) == 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX - 12)
        return 0;
    const size_t fileSize = 12 + size;
    const std::unique_ptr<uint8_t[]> file(new uint8_t[fileSize]);
    const uint32_t riffSize = uint32_t(fileSize - 8);
    std::memcpy(file.get(), "RIFF", 4);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = uint8_t(riffSize >> (8 * i));
    std::memcpy(file.get() + 8, "WAVE", 4);
    if (size != 0)
        std::memcpy(file.get() + 12, data, size);

    const ZA_Handle sample = g_Library.SampleLoad(file.get(), uint32_t(fileSize), 1, 0);
    if (sample != 0) {
        const ZA_Handle channel = g_Library.SampleGetChannel(sample, 0);
        Require(channel != 0);
        Play(channel, true);
        Require(g_Library.SampleFree(sample) == 1);
    }

    const ZA_Handle stream = g_Library.StreamCreateMemory(file.get(), uint32_t(fileSize), 0);
    // One reader behind both: a file that loads as a sample opens as a stream.
    Require(stream != 0 || sample == 0);
    if (stream != 0) {
        Play(stream, true);
        const int64_t length = g_Library.ChannelGetLength(stream, ZA_POSITION_BYTE);
        Require(length >= 0);
        Require(g_Library.ChannelSetPosition(stream, length / 2, ZA_POSITION_BYTE) == 1);
        Play(stream, false);
        Require(g_Library.StreamFree(stream) == 1);
    }
    return 0;
}
