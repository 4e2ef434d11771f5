// Frames per second of the video player on one core: the kit's worker
// decodes each frame of a 1024 × 768 Ogg Theora video (48 frames of moving
// shapes over a scrolling gradient, 25 a second) into packed Y, U, V, and the
// player converts it to BGRA and uploads it into its surface (Mesa's
// software OpenGL). The process is held to one processor, so the worker and
// the caller share it and the rate counts all three steps. The floor is
// libtheora's decoding alone of the same packets, with no conversion or
// upload. Rates are frames per second of wall time (the worker's share is
// not on the caller's clock); the player's loads between passes are not
// counted.
#include "platform/gl/Window.h"
#include "platform/gl/WindowView.h"
#include "platform/video/VideoManager.h"
#include "support/GeneratedVideo.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/VideoPlayer.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <sched.h>
#include <theora/theoradec.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zu::test::video::Spec;
using zu::test::video::Yuv;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrames = 48;
constexpr int kFrameMs = 40;
const char* const kFile = "bench.ogv";

std::string MakeBenchVideo()
{
    Spec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.fpsNumerator = 25;
    spec.frames = kFrames;
    spec.keyframeInterval = 24;
    spec.quality = 48;
    spec.pixel = [](int frame, int x, int y) {
        Yuv colour;
        colour.y = uint8_t(40 + ((x + 6 * frame) % 512) / 4 + (y % 64) / 4);
        colour.u = uint8_t(96 + (y * 64) / kHeight);
        colour.v = uint8_t(160 - (x * 64) / kWidth);
        for (int shape = 0; shape < 3; ++shape) {
            const int cx = 150 + shape * 300 + 8 * frame;
            const int cy = 200 + shape * 150;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 90 * 90) {
                colour.y = uint8_t(200 - 40 * shape);
                colour.u = uint8_t(60 + 50 * shape);
            }
        }
        return colour;
    };
    return zu::test::video::MakeVideo(spec);
}

// The video written once into a folder of its own, which becomes the working
// directory (the game pack serves it as a loose file), and a window whose
// context the player's surface lives in.
struct Setting
{
    std::string file;
    zu::platform::gl::CWindowView view;
    bool ready = false;

    Setting()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        file = MakeBenchVideo();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("zu-video-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / kFile, std::ios::binary).write(file.data(), std::streamsize(file.size()));
        std::filesystem::current_path(folder);
        if (zu::platform::gl::CWindow::Open("bench", 64, 64, false) == nullptr)
            return;
        zu::platform::gl::SetCurrentView(&view);
        ready = true;
    }
};

Setting& TheSetting()
{
    static Setting* const setting = new Setting();
    return *setting;
}

// Holds the calling thread (and the threads it starts) to one processor.
class OneCore
{
public:
    OneCore()
    {
        sched_getaffinity(0, sizeof(m_Previous), &m_Previous);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &m_Previous)) {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof(m_Previous), &m_Previous); }

private:
    cpu_set_t m_Previous;
};

class StepClock final : public zu::core::IClock
{
public:
    double Now() const override { return m_Now; }
    void Advance(double ms) { m_Now += ms; }

private:
    double m_Now = 0;
};

void BM_PlayerDecodeConvertUpload(benchmark::State& state)
{
    Setting& setting = TheSetting();
    if (!setting.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    OneCore oneCore;
    StepClock clock;
    zu::core::CTimeManager& time = zu::core::g_TimeManager::Instance();
    time.SetClock(&clock);
    zu::graphics::CVideoPlayer player(nullptr);
    zu::platform::video::CVideoManager& kit = *zu::platform::video::CVideoManager::GetSingletonPtr();
    int frame = kFrames;
    for (auto _ : state) {
        if (frame == kFrames) {
            // Loading again is not counted; decoding its first frames is.
            state.PauseTiming();
            frame = 0;
            if (!player.LoadFromFile(kFile)) {
                state.SkipWithError("the video does not load");
                break;
            }
            state.ResumeTiming();
        }
        kit.WaitUntilIdle();
        clock.Advance(frame == 0 ? 0 : kFrameMs);
        time.Update();
        player.Update();
        ++frame;
    }
    player.UnloadVideo();
    time.SetClock(nullptr);
    state.SetItemsProcessed(state.iterations());
}

// libtheora decoding every packet of the same file, already taken out of its pages.
void BM_FloorTheoraDecodeOnly(benchmark::State& state)
{
    const std::string& file = TheSetting().file;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* const buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::copy(file.begin(), file.end(), buffer);
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_stream_state stream;
    ogg_page page;
    bool started = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    std::vector<std::vector<unsigned char>> packets;
    int headers = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!started)
            ogg_stream_init(&stream, ogg_page_serialno(&page));
        started = true;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (headers < 3 && th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                ++headers;
            else
                packets.emplace_back(packet.packet, packet.packet + packet.bytes);
        }
    }
    for (auto _ : state) {
        th_dec_ctx* const decoder = th_decode_alloc(&info, setup);
        for (std::vector<unsigned char>& data : packets) {
            ogg_packet packet = {};
            packet.packet = data.data();
            packet.bytes = long(data.size());
            packet.granulepos = -1;
            th_decode_packetin(decoder, &packet, nullptr);
            th_ycbcr_buffer picture;
            th_decode_ycbcr_out(decoder, picture);
            benchmark::DoNotOptimize(picture[0].data);
        }
        th_decode_free(decoder);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(packets.size()));
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (started)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
}

BENCHMARK(BM_FloorTheoraDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayerDecodeConvertUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
