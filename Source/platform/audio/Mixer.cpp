/*
 * Keeps samples and channels under handles and sums the channels into one stereo float buffer.
 * m_Channels owns the channels, while m_MixOrder holds plain pointers to them in order of
 * creation, so both must change together, which AddChannel and RemoveChannel see to. A sample also
 * lists the handles of its own channels, for its play limit and for freeing. A stream is a channel
 * whose sample handle is 0.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/PushSource.h"

#include <algorithm>
#include <cstring>

namespace zu::platform::audio {

namespace {

// Handles are never handed out twice while the process lives (until the
// counter wraps), so a stale handle is refused rather than hitting another object.
ZA_Handle g_LastHandle = 0;

// Byte positions of decoded files count 16-bit values whatever the file
// holds; those of push streams count the floats pushed.
constexpr uint32_t kDecodedBytesPerValue = 2;
constexpr uint32_t kPushedBytesPerValue = 4;

} // namespace

// The pointers in m_MixOrder go before the channels they point to. The handle counter runs on, so
// handles from before a reset are not soon given out again.
void CMixer::Reset()
{
    m_MixOrder.clear();
    m_Channels.clear();
    m_Samples.clear();
    m_Rate = 0;
}

void CMixer::Mix(float* out, uint32_t frames)
{
    // Channels add to what is there, so the buffer must start silent. 512 frames clear 512 * 2 * 4
    // = 4096 bytes.
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    for (CChannel* channel : m_MixOrder)
        channel->Mix(out, frames, m_Rate);
}

// Samples and channels share one number space, so GetFormat can take either. 0 is skipped because
// it stands for "no sample"; after a wrap, handles still in use are skipped too.
ZA_Handle CMixer::NewHandle()
{
    do
        ++g_LastHandle;
    while (g_LastHandle == 0 || m_Samples.count(g_LastHandle) || m_Channels.count(g_LastHandle));
    return g_LastHandle;
}

ZA_Handle CMixer::AddChannel(std::unique_ptr<CChannel> channel)
{
    const ZA_Handle handle = NewHandle();
    // Taken before the move below empties `channel`; the object itself stays where it is.
    m_MixOrder.push_back(channel.get());
    m_Channels.emplace(handle, std::move(channel));
    return handle;
}

void CMixer::RemoveChannel(ZA_Handle handle)
{
    const auto found = m_Channels.find(handle);
    if (found == m_Channels.end())
        return;
    // A stream's sample handle 0 matches no sample, so this step passes it by.
    if (const auto sample = m_Samples.find(found->second->Sample()); sample != m_Samples.end()) {
        auto& slots = sample->second.channels;
        slots.erase(std::remove(slots.begin(), slots.end(), handle), slots.end());
    }
    // Must precede the erase below, which destroys the channel; Mix would otherwise follow a
    // dangling pointer.
    m_MixOrder.erase(std::remove(m_MixOrder.begin(), m_MixOrder.end(), found->second.get()), m_MixOrder.end());
    m_Channels.erase(found);
}

int32_t CMixer::AddSample(std::shared_ptr<const SampleData> data, uint32_t maxPlays, uint32_t flags,
                          ZA_Handle& sample)
{
    sample = NewHandle();
    m_Samples.emplace(sample, Sample{std::move(data), maxPlays, flags, {}});
    return ZA_OK;
}

int32_t CMixer::FreeSample(ZA_Handle sample)
{
    const auto found = m_Samples.find(sample);
    if (found == m_Samples.end())
        return ZA_ERROR_HANDLE;
    // A copy, since RemoveChannel erases from the sample's own list during the loop.
    const std::vector<ZA_Handle> channels = found->second.channels;
    for (const ZA_Handle channel : channels)
        RemoveChannel(channel);
    m_Samples.erase(sample);
    return ZA_OK;
}

int32_t CMixer::GetSampleInfo(ZA_Handle sample, ZA_SampleInfo& info) const
{
    const auto found = m_Samples.find(sample);
    if (found == m_Samples.end())
        return ZA_ERROR_HANDLE;
    const SampleData& data = *found->second.data;
    info.frequency = data.rate;
    info.channels = data.channels;
    // 1000 stereo frames give 1000 * 2 * 2 = 4000 bytes.
    info.length = data.Frames() * data.channels * kDecodedBytesPerValue;
    info.maxPlays = found->second.maxPlays;
    info.flags = found->second.flags;
    return ZA_OK;
}

// The first stopped channel wins; a paused one counts as in use. With none stopped, the lowest
// serial goes: of 7, 4 and 9, the channel with 4. An empty list gives 0, which RemoveChannel
// ignores.
ZA_Handle CMixer::PickReusableChannel(const Sample& sample) const
{
    ZA_Handle oldest = 0;
    uint64_t oldestSerial = UINT64_MAX;
    for (const ZA_Handle handle : sample.channels) {
        const auto channel = m_Channels.find(handle);
        if (channel == m_Channels.end())
            continue;
        if (channel->second->State() == ChannelState::Stopped)
            return handle;
        if (channel->second->PlaySerial() < oldestSerial) {
            oldestSerial = channel->second->PlaySerial();
            oldest = handle;
        }
    }
    return oldest;
}

int32_t CMixer::GetSampleChannel(ZA_Handle sample, bool onlyNew, ZA_Handle& channel)
{
    const auto found = m_Samples.find(sample);
    if (found == m_Samples.end())
        return ZA_ERROR_HANDLE;
    if (found->second.channels.size() >= found->second.maxPlays) {
        if (onlyNew)
            return ZA_ERROR_NO_CHANNEL;
        // The reused channel is destroyed, not rewound, so its old handle goes stale and the
        // caller gets a new one.
        RemoveChannel(PickReusableChannel(found->second));
    }
    channel = AddChannel(std::make_unique<CChannel>(std::make_unique<CSampleSource>(found->second.data),
                                                    found->second.flags, kDecodedBytesPerValue, sample));
    found->second.channels.push_back(channel);
    return ZA_OK;
}

int32_t CMixer::AddFileStream(std::unique_ptr<CSource> source, uint32_t flags, ZA_Handle& stream)
{
    stream = AddChannel(std::make_unique<CChannel>(std::move(source), flags, kDecodedBytesPerValue, 0));
    return ZA_OK;
}

int32_t CMixer::AddPushStream(uint32_t rate, uint32_t channels, ZA_Handle& stream)
{
    stream = AddChannel(std::make_unique<CChannel>(std::make_unique<CPushSource>(channels, rate), ZA_FLAG_FLOAT,
                                                   kPushedBytesPerValue, 0));
    return ZA_OK;
}

int32_t CMixer::PushData(ZA_Handle stream, const void* data, uint32_t bytes, int64_t& queuedBytes)
{
    CChannel* channel = FindChannel(stream);
    // Only a push stream passes the cast; other channels are refused like an unknown handle.
    auto* queue = channel ? dynamic_cast<CPushSource*>(&channel->Source()) : nullptr;
    if (!queue)
        return ZA_ERROR_HANDLE;
    // Only whole frames are queued: at 8 bytes per frame, 20 bytes are refused and 24 push 3
    // frames. Zero bytes, even with null data, just report the queue's length.
    if (bytes % channel->BytesPerFrame() != 0 || (bytes > 0 && !data))
        return ZA_ERROR_PARAMETER;
    queue->Push(data, bytes / channel->BytesPerFrame());
    queuedBytes = int64_t(queue->QueuedFrames()) * channel->BytesPerFrame();
    return ZA_OK;
}

int32_t CMixer::FreeStream(ZA_Handle stream)
{
    const CChannel* channel = FindChannel(stream);
    if (!channel || channel->Sample() != 0)
        return ZA_ERROR_HANDLE;
    RemoveChannel(stream);
    return ZA_OK;
}

CChannel* CMixer::FindChannel(ZA_Handle channel)
{
    const auto found = m_Channels.find(channel);
    return found == m_Channels.end() ? nullptr : found->second.get();
}

int32_t CMixer::PlayChannel(ZA_Handle channel, bool restart)
{
    CChannel* found = FindChannel(channel);
    // The serial grows with each call, so a lower one means an earlier start, as
    // PickReusableChannel expects.
    return found ? found->Play(restart, ++m_PlaySerial) : ZA_ERROR_HANDLE;
}

int32_t CMixer::StopChannel(ZA_Handle channel)
{
    CChannel* found = FindChannel(channel);
    if (!found)
        return ZA_ERROR_HANDLE;
    // Stopping a sample's channel frees its slot and ends its handle. A stream keeps its handle
    // until FreeStream.
    if (found->Sample() != 0)
        RemoveChannel(channel);
    else
        found->Stop();
    return ZA_OK;
}

void CMixer::StopAll()
{
    // Handles are gathered first because StopChannel may erase from m_Channels, which would
    // invalidate the iterator.
    std::vector<ZA_Handle> handles;
    for (const auto& entry : m_Channels)
        handles.push_back(entry.first);
    for (const ZA_Handle handle : handles)
        StopChannel(handle);
}

int32_t CMixer::GetFormat(ZA_Handle handle, Format& format) const
{
    if (const auto sample = m_Samples.find(handle); sample != m_Samples.end()) {
        const SampleData& data = *sample->second.data;
        format = Format{data.rate, data.channels * kDecodedBytesPerValue, data.Frames()};
        return ZA_OK;
    }
    const auto channel = m_Channels.find(handle);
    if (channel == m_Channels.end())
        return ZA_ERROR_HANDLE;
    const CChannel& found = *channel->second;
    format = Format{found.Source().Rate(), found.BytesPerFrame(), found.Source().LengthFrames()};
    return ZA_OK;
}

} // namespace zu::platform::audio
