#pragma once
// Push streams: a queue of float frames that the caller fills and the mixer drains.
#include "platform/audio/Source.h"

#include <cstddef>
#include <vector>

namespace zu::platform::audio {

class CPushSource final : public CSource
{
public:
    CPushSource(uint32_t channels, uint32_t rate) : CSource(channels, rate) {}

    int64_t LengthFrames() const override { return -1; }
    uint32_t Read(const float** frames, uint32_t wanted) override;
    // Drops the queue; the channel counts the position.
    bool Seek(int64_t frame) override;

    // Appends whole frames of interleaved floats from possibly unaligned bytes.
    void Push(const void* bytes, size_t frames);
    size_t QueuedFrames() const { return (m_Queue.size() - m_ReadAt) / Channels(); }

private:
    std::vector<float> m_Queue;
    size_t m_ReadAt = 0; // floats already handed out
};

} // namespace zu::platform::audio
