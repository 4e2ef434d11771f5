#pragma once
// One playing thing: a source with its attributes, its play state and its
// place, mixed into the stereo output. Samples' channels and streams alike.
#include "platform/audio/Source.h"
#include "platform/audio/ZuAudio.h"

#include <memory>
#include <vector>

namespace zu::platform::audio {

enum class ChannelState
{
    Stopped,
    Playing,
    Paused
};

class CChannel
{
public:
    // bytesPerValue: what one channel's value counts for in byte positions.
    CChannel(std::unique_ptr<CSource> source, uint32_t flags, uint32_t bytesPerValue, ZA_Handle sample);

    const CSource& Source() const { return *m_Source; }
    CSource& Source() { return *m_Source; }
    uint32_t BytesPerFrame() const { return m_BytesPerFrame; }
    ZA_Handle Sample() const { return m_Sample; }
    uint32_t Flags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    ChannelState State() const { return m_State; }
    // Serial of the last play, to find the one started longest ago.
    uint64_t PlaySerial() const { return m_PlaySerial; }

    int32_t GetAttribute(uint32_t attribute, float& value) const;
    int32_t SetAttribute(uint32_t attribute, float value);

    int32_t Play(bool restart, uint64_t serial);
    int32_t Pause();
    void Stop() { m_State = ChannelState::Stopped; }
    int64_t PositionFrames() const { return m_Position; }
    int32_t SetPositionFrames(int64_t frame);

    // Adds the next `frames` stereo frames of this channel into `out`.
    void Mix(float* out, uint32_t frames, uint32_t outputRate);

private:
    struct Gains
    {
        float left;
        float right;
    };

    // What the resampler has at hand for one pass: the carried frames, then
    // `count` frames the source just handed out.
    struct SourceRead
    {
        const float* frames;
        uint32_t carried;
        uint32_t count;
        bool dry;   // a push queue ran dry: more may come later
        bool ended; // nothing follows: past the last frame is silence
    };

    uint32_t MixDirect(float* out, uint32_t frames, Gains gains);
    uint32_t MixResampled(float* out, uint32_t frames, uint64_t step, Gains gains);
    SourceRead ReadOn(uint32_t need);
    uint64_t PlayableFrames(const SourceRead& read, uint64_t step) const;
    void AddPass(float* out, uint64_t frames, uint64_t step, Gains gains, const SourceRead& read) const;
    void CarryFrom(uint32_t consumed, const SourceRead& read);
    bool WrapToStart();
    void Advance(uint32_t frames);
    void Finish();
    bool MoveTo(int64_t frame);

    const std::unique_ptr<CSource> m_Source;
    const uint32_t m_BytesPerFrame;
    const ZA_Handle m_Sample;
    uint32_t m_Flags;
    ChannelState m_State = ChannelState::Stopped;
    bool m_Ended = false;
    uint64_t m_PlaySerial = 0;
    float m_Frequency;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    int64_t m_Position = 0; // frame of the source now playing

    // The resampler interpolates straight from the frames the source hands
    // out. The few frames a read leaves that later output frames still need
    // (the one now playing and those after it) are carried over, since the
    // next read may invalidate them. m_Phase is how far playback is past the
    // first carried frame, in 1/2^32 of a frame.
    std::vector<float> m_Carried;
    uint32_t m_Phase = 0;
};

} // namespace zu::platform::audio
