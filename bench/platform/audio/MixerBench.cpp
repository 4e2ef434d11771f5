// Mixing cost of the audio library: 32 channels of one looping stereo sample,
// each at its own place, volume and pan, mixed into stereo float frames, in
// ns per output frame. The floor is a plain loop that only adds up 32 float
// buffers of the same frames, with no volume, pan, rate or bookkeeping. The
// *PerFloor benchmarks time a mix and the floor back to back and report
// mix_per_floor, the ratio that holds on a busy machine.
#include "platform/audio/loader/AudioLibrary.h"
#include "support/PairTimer.h"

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

// 32 channels playing at `speed` times the sample's rate, from a library
// opened without a device.
class CMixScene
{
public:
    explicit CMixScene(float speed) : m_Library(Library()), m_File(Wav16(SineFrames()))
    {
        const AudioLibrary& za = m_Library;
        za.Init(ZA_DEVICE_NONE, kRate);
        const ZA_Handle sample = za.SampleLoad(m_File.data(), uint32_t(m_File.size()), kChannels, ZA_FLAG_LOOP);
        for (uint32_t i = 0; i < kChannels; ++i) {
            const ZA_Handle channel = za.SampleGetChannel(sample, 1);
            za.ChannelSetPosition(channel, int64_t(i) * 1111 * 4, ZA_POSITION_BYTE);
            za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_VOLUME, 0.3f + 0.02f * float(i));
            za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_PAN, float(i) / kChannels * 2.0f - 1.0f);
            za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, speed * kRate);
            za.ChannelPlay(channel, 0);
        }
    }
    ~CMixScene() { m_Library.Free(); }
    CMixScene(const CMixScene&) = delete;
    CMixScene& operator=(const CMixScene&) = delete;

    void Mix()
    {
        m_Library.MixFrames(m_Out.data(), kFrames);
        benchmark::DoNotOptimize(m_Out.data());
        benchmark::ClobberMemory();
    }

private:
    const AudioLibrary& m_Library;
    const std::string m_File;
    std::vector<float> m_Out = std::vector<float>(size_t(kFrames) * 2);
};

// The floor: the same 32 places in the same float frames, only added up.
class CSumFloor
{
public:
    CSumFloor()
    {
        for (uint32_t i = 0; i < kChannels; ++i)
            m_Places.push_back(m_Frames.data() + size_t(i) * 1111 * 2);
    }

    void Sum()
    {
        std::fill(m_Out.begin(), m_Out.end(), 0.0f);
        for (const float* in : m_Places)
            for (size_t i = 0; i < m_Out.size(); ++i)
                m_Out[i] += in[i];
        benchmark::DoNotOptimize(m_Out.data());
        benchmark::ClobberMemory();
    }

private:
    const std::vector<float> m_Frames = SineFrames();
    std::vector<const float*> m_Places;
    std::vector<float> m_Out = std::vector<float>(size_t(kFrames) * 2);
};

void MixChannels(benchmark::State& state, float speed)
{
    CMixScene scene(speed);
    for (auto _ : state)
        scene.Mix();
    ReportPerFrame(state);
}

void BM_Mix32Channels(benchmark::State& state) { MixChannels(state, 1.0f); }
BENCHMARK(BM_Mix32Channels);

void BM_Mix32ChannelsResampled(benchmark::State& state) { MixChannels(state, 1.1f); }
BENCHMARK(BM_Mix32ChannelsResampled);

void BM_Sum32BuffersFloor(benchmark::State& state)
{
    CSumFloor floor;
    for (auto _ : state)
        floor.Sum();
    ReportPerFrame(state);
}
BENCHMARK(BM_Sum32BuffersFloor);

void BM_Mix32ChannelsPerFloor(benchmark::State& state, float speed)
{
    CMixScene scene(speed);
    CSumFloor floor;
    zu::bench::CPairTimer timer;
    for (auto _ : state) {
        timer.TimeFirst([&] { scene.Mix(); });
        timer.TimeSecond([&] { floor.Sum(); });
    }
    timer.Report(state, "mix_us", "floor_us", "mix_per_floor");
}
BENCHMARK_CAPTURE(BM_Mix32ChannelsPerFloor, same_rate, 1.0f);
BENCHMARK_CAPTURE(BM_Mix32ChannelsPerFloor, resampled, 1.1f);

} // namespace
