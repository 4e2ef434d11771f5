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

    uint32_t MixDirect(float* out, uint32_t frames, Gains gains);
    uint32_t MixResampled(float* out, uint32_t frames, uint64_t step, Gains gains);
    void FillWindow(uint32_t need);
    uint32_t ProducibleFrames(uint32_t frames, uint64_t step) const;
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

    // The resampler reads source frames through a window that starts at the
    // frame now playing; m_Phase is how far playback is past that frame, in
    // 1/2^32 of a frame.
    std::vector<float> m_Window;
    uint32_t m_WindowStart = 0;
    uint32_t m_WindowCount = 0;
    uint32_t m_RealEnd = 0; // with m_SourceDone: window frames from here on are padding
    bool m_SourceDone = false;
    uint32_t m_Phase = 0;
};

} // namespace zu::platform::audio
