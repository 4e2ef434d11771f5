#pragma once
// The library's state: samples, channels and streams by handle, and the mix
// of every playing channel into the stereo output.
#include "platform/audio/Channel.h"
#include "platform/audio/SampleSource.h"
#include "platform/audio/ZuAudio.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zu::platform::audio {

class CMixer
{
public:
    // Every operation below runs with this lock held: the output device's
    // thread takes it to mix. Results are ZA_* codes.
    std::mutex& Lock() { return m_Lock; }

    bool Ready() const { return m_Rate != 0; }
    void Start(uint32_t outputRate) { m_Rate = outputRate; }
    // Frees every handle; not ready afterwards.
    void Reset();

    // Writes the next `frames` stereo frames of every playing channel into `out`.
    void Mix(float* out, uint32_t frames);

    int32_t AddSample(std::shared_ptr<const SampleData> data, uint32_t maxPlays, uint32_t flags,
                      ZA_Handle& sample);
    int32_t FreeSample(ZA_Handle sample);
    int32_t GetSampleInfo(ZA_Handle sample, ZA_SampleInfo& info) const;
    int32_t GetSampleChannel(ZA_Handle sample, bool onlyNew, ZA_Handle& channel);

    int32_t AddFileStream(std::unique_ptr<CSource> source, uint32_t flags, ZA_Handle& stream);
    int32_t AddPushStream(uint32_t rate, uint32_t channels, ZA_Handle& stream);
    int32_t PushData(ZA_Handle stream, const void* data, uint32_t bytes, int64_t& queuedBytes);
    int32_t FreeStream(ZA_Handle stream);

    // A sample's channel or a stream; null for anything else.
    CChannel* FindChannel(ZA_Handle channel);
    int32_t PlayChannel(ZA_Handle channel, bool restart);
    // A sample's channel is freed, a stream only stops.
    int32_t StopChannel(ZA_Handle channel);
    void StopAll();

    // What byte and second conversions need, for a sample or a channel.
    struct Format
    {
        uint32_t rate;
        uint32_t bytesPerFrame;
        int64_t lengthFrames; // -1: no end
    };
    int32_t GetFormat(ZA_Handle handle, Format& format) const;

private:
    struct Sample
    {
        std::shared_ptr<const SampleData> data;
        uint32_t maxPlays;
        uint32_t flags;
        std::vector<ZA_Handle> channels; // the playbacks it has handed out
    };

    ZA_Handle NewHandle();
    ZA_Handle AddChannel(std::unique_ptr<CChannel> channel);
    void RemoveChannel(ZA_Handle channel);
    ZA_Handle PickReusableChannel(const Sample& sample) const;

    std::mutex m_Lock;
    uint32_t m_Rate = 0;
    uint64_t m_PlaySerial = 0;
    std::unordered_map<ZA_Handle, Sample> m_Samples;
    std::unordered_map<ZA_Handle, std::unique_ptr<CChannel>> m_Channels;
    std::vector<CChannel*> m_MixOrder; // creation order, so sums come out the same every run
};

} // namespace zu::platform::audio
