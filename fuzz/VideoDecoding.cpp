// Arbitrary bytes as an Ogg Theora video, through both readers: the video
// kit's (headers, every frame in both output modes, the sound, a seek, and a
// clip played by a worker thread, which must never hang), and the
// main-thread videos' tracks (headers, length, every packet and its
// conversion). The input is copied to an exactly sized heap block so that
// AddressSanitizer sees any read past its end.
#include "platform/video/MemoryDataSource.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoManager.h"
#include "zu/graphics/TheoraTrack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zu::platform::video;

// Enough work per input to reach deep into a file, little enough to keep runs fast.
constexpr int kMaxFrames = 120;
constexpr int kMaxSteps = 40;

// Takes the sound and drops it.
class Sink final : public CAudioInterface
{
public:
    using CAudioInterface::CAudioInterface;
    void InsertData(float** channelData, int samples) override
    {
        volatile float sum = 0;
        for (int c = 0; c < m_Channels; ++c)
            for (int i = 0; i < samples; ++i)
                sum = sum + channelData[c][i];
    }
};

class SinkFactory final : public CAudioInterfaceFactory
{
public:
    CAudioInterface* CreateInstance(CVideoClip* clip, int channels, int rate) override
    {
        return new Sink(clip, channels, rate);
    }
};

void Decoder(const std::vector<uint8_t>& input)
{
    CMemoryDataSource source(input.data(), uint32_t(input.size()));
    CVideoDecoder decoder(source);
    std::string error;
    if (!decoder.Open(error))
        return;
    std::vector<uint8_t> frame(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
    unsigned number = 0;
    for (int i = 0; i < kMaxFrames; ++i)
        if (!decoder.DecodeFrame(i % 2 == 0 ? OutputPackedYuv : OutputRgba, frame.data(), number))
            break;
    PlanarAudio sound;
    decoder.DecodeAudio(2.0, sound);
    sound.clear();
    decoder.Seek(3, 0.3, sound);
    decoder.DecodeFrame(OutputRgba, frame.data(), number);
}

void Clip(const std::vector<uint8_t>& input)
{
    static SinkFactory factory;
    static CVideoManager* const manager = [] {
        auto* made = new CVideoManager(1);
        made->SetAudioInterfaceFactory(&factory);
        return made;
    }();
    CVideoClip* const clip = manager->CreateVideoClip(new CMemoryDataSource(input.data(), uint32_t(input.size())),
                                                               OutputPackedYuv);
    if (clip == nullptr)
        return;
    for (int step = 0; step < kMaxSteps; ++step) {
        manager->WaitUntilIdle();
        manager->Update(0.1f);
        if (clip->GetNextFrame() != nullptr)
            clip->PopFrame();
        if (step == kMaxSteps / 2)
            clip->Seek(0.05f);
    }
    manager->DestroyVideoClip(clip);
}

void Track(const std::vector<uint8_t>& input)
{
    using namespace zu::graphics;
    TheoraTrack track;
    const uint32_t chunk = ReadChunkSize(uint32_t(input.size()));
    if (ReadTrackHeaders(track, input.data(), uint32_t(input.size()), chunk) && StartDecoder(track)) {
        uint32_t duration = 0, frames = 0;
        ReadTrackDuration(track, duration, frames);
        RewindTrack(track);
        std::vector<uint8_t> pixels;
        for (int i = 0; i < kMaxFrames + 3; ++i) {
            if (TakePacket(track, chunk) == PacketNoData)
                break;
            DecodedTime(track);
            if (FetchPicture(track)) {
                pixels.resize(size_t(track.picture.y_width) * size_t(track.picture.y_height) * 4);
                ConvertOpaque(track.picture, pixels.data());
            }
        }
    }
    ClearTrack(track);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input(data, data + size);
    Decoder(input);
    Clip(input);
    Track(input);
    return 0;
}
