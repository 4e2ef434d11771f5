// Mixing cost of the audio library: 32 channels of one looping stereo sample,
// each at its own place, volume and pan, mixed into stereo float frames, in
// ns per output frame. The floor is a plain loop that only adds up 32 float
// buffers of the same frames, with no volume, pan, rate or bookkeeping.
#include "platform/audio/loader/AudioLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using zu::platform::audio::AudioLibrary;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kChannels = 32;
constexpr uint32_t kFrames = 1024;     // frames per mix call, as a device asks for
constexpr uint32_t kSampleFrames = kRate; // one second of stereo sound

std::vector<float> SineFrames()
{
    std::vector<float> out;
    for (uint32_t i = 0; i < kSampleFrames; ++i) {
        out.push_back(0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / kRate)));
        out.push_back(0.5f * float(std::sin(2.0 * M_PI * 660.0 * i / kRate)));
    }
    return out;
}

std::string Wav16(const std::vector<float>& values)
{
    std::string out;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((value >> (8 * i)) & 0xFF));
    };
    const uint32_t dataBytes = uint32_t(values.size() * 2);
    out += "RIFF";
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(kRate, 4);
    put(kRate * 4, 4);
    put(4, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (const float value : values)
        put(uint16_t(int16_t(std::lrint(value * 32767.0f))), 2);
    return out;
}

const AudioLibrary& Library()
{
    static AudioLibrary library;
    if (!library.IsLoaded() && !zu::platform::audio::LoadAudioLibrary(ZU_AUDIO_LIBRARY_PATH, library)) {
        std::fprintf(stderr, "cannot open %s\n", ZU_AUDIO_LIBRARY_PATH);
        std::exit(1);
    }
    return library;
}

// Shown as seconds per output frame (with an SI prefix: 12.3n is 12.3 ns).
void ReportPerFrame(benchmark::State& state)
{
    state.counters["per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 32 channels playing at `speed` times the sample's rate.
void MixChannels(benchmark::State& state, float speed)
{
    const AudioLibrary& za = Library();
    za.Init(ZA_DEVICE_NONE, kRate);
    const std::string file = Wav16(SineFrames());
    const ZA_Handle sample = za.SampleLoad(file.data(), uint32_t(file.size()), kChannels, ZA_FLAG_LOOP);
    for (uint32_t i = 0; i < kChannels; ++i) {
        const ZA_Handle channel = za.SampleGetChannel(sample, 1);
        za.ChannelSetPosition(channel, int64_t(i) * 1111 * 4, ZA_POSITION_BYTE);
        za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_VOLUME, 0.3f + 0.02f * float(i));
        za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_PAN, float(i) / kChannels * 2.0f - 1.0f);
        za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, speed * kRate);
        za.ChannelPlay(channel, 0);
    }
    std::vector<float> out(size_t(kFrames) * 2);
    for (auto _ : state) {
        za.MixFrames(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
    za.Free();
}

void BM_Mix32Channels(benchmark::State& state) { MixChannels(state, 1.0f); }
BENCHMARK(BM_Mix32Channels);

void BM_Mix32ChannelsResampled(benchmark::State& state) { MixChannels(state, 1.1f); }
BENCHMARK(BM_Mix32ChannelsResampled);

// The floor: the same 32 places in the same float frames, only added up.
void BM_Sum32BuffersFloor(benchmark::State& state)
{
    const std::vector<float> frames = SineFrames();
    std::vector<const float*> places;
    for (uint32_t i = 0; i < kChannels; ++i)
        places.push_back(frames.data() + size_t(i) * 1111 * 2);
    std::vector<float> out(size_t(kFrames) * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const float* in : places)
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_Sum32BuffersFloor);

} // namespace
