#pragma once
// What a channel plays from: frames of one or two interleaved float channels,
// read in order, with a seek back to any frame.
#include <cstdint>

namespace zu::platform::audio {

// Highest rate a file or a frequency attribute may have, in Hz; keeps the
// resampler's step (rate / output rate) small enough for its window.
constexpr uint32_t kMaxFrequency = 1000000;

class CSource
{
public:
    CSource(uint32_t channels, uint32_t rate) : m_Channels(channels), m_Rate(rate) {}
    virtual ~CSource() = default;
    CSource(const CSource&) = delete;
    CSource& operator=(const CSource&) = delete;

    uint32_t Channels() const { return m_Channels; }
    uint32_t Rate() const { return m_Rate; }

    // Frames in the whole data; -1 for data that has no end (a push queue).
    virtual int64_t LengthFrames() const = 0;
    // Points `frames` at up to `wanted` frames from the read point and moves the
    // read point past them. The frames stay valid until the next call on this
    // source. 0 means the end of the data, or a push queue that ran dry.
    virtual uint32_t Read(const float** frames, uint32_t wanted) = 0;
    // Moves the read point to `frame` (a push queue drops what it holds).
    virtual bool Seek(int64_t frame) = 0;

    bool HasEnd() const { return LengthFrames() >= 0; }

private:
    const uint32_t m_Channels;
    const uint32_t m_Rate;
};

} // namespace zu::platform::audio
