#include "platform/audio/Channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zu::platform::audio {

namespace {

// Source frames the resampler holds at hand. With the largest step
// (kMaxFrequency over the lowest output rate, 125) one pass still makes more
// than 30 output frames.
constexpr uint32_t kWindowFrames = 4096;

// Adds frames at the output rate; mono feeds both sides. Written as plain
// loops over non-overlapping arrays so that the compiler vectorises them.
void AddFrames(float* __restrict out, const float* __restrict in, uint32_t frames, uint32_t channels, float left,
               float right)
{
    if (channels == 1) {
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] += in[i] * left;
            out[2 * i + 1] += in[i] * right;
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] += in[2 * i] * left;
        out[2 * i + 1] += in[2 * i + 1] * right;
    }
}

// Playback places in source frames as 32.32 fixed point: the whole frame in
// the high half, how far towards the next one in the low half. Integer steps
// add up without drift, however long a channel plays.
constexpr int kPhaseBits = 32;
constexpr uint64_t kOneFrame = uint64_t(1) << kPhaseBits;
constexpr float kPhaseUnit = 1.0f / float(kOneFrame);

uint32_t WholeFrames(uint64_t place) { return uint32_t(place >> kPhaseBits); }

// Adds frames read every `step` from `start` in `in`, interpolating linearly
// between neighbouring source frames.
template <uint32_t C>
void AddInterpolated(float* __restrict out, const float* __restrict in, uint32_t frames, uint64_t start,
                     uint64_t step, float left, float right)
{
    uint64_t at = start;
    for (size_t j = 0; j < frames; ++j, at += step) {
        const float* a = in + size_t(WholeFrames(at)) * C;
        const float* b = a + C;
        const float fraction = float(uint32_t(at)) * kPhaseUnit;
        out[2 * j] += (a[0] + (b[0] - a[0]) * fraction) * left;
        out[2 * j + 1] += (a[C - 1] + (b[C - 1] - a[C - 1]) * fraction) * right;
    }
}

} // namespace

CChannel::CChannel(std::unique_ptr<CSource> source, uint32_t flags, uint32_t bytesPerValue, ZA_Handle sample)
    : m_Source(std::move(source)), m_BytesPerFrame(bytesPerValue * m_Source->Channels()), m_Sample(sample),
      m_Flags(flags), m_Frequency(float(m_Source->Rate()))
{
}

int32_t CChannel::GetAttribute(uint32_t attribute, float& value) const
{
    switch (attribute) {
    case ZA_ATTRIBUTE_FREQUENCY: value = m_Frequency; return ZA_OK;
    case ZA_ATTRIBUTE_VOLUME: value = m_Volume; return ZA_OK;
    case ZA_ATTRIBUTE_PAN: value = m_Pan; return ZA_OK;
    default: return ZA_ERROR_PARAMETER;
    }
}

int32_t CChannel::SetAttribute(uint32_t attribute, float value)
{
    if (std::isnan(value))
        return ZA_ERROR_PARAMETER;
    switch (attribute) {
    case ZA_ATTRIBUTE_FREQUENCY: m_Frequency = std::clamp(value, 0.0f, float(kMaxFrequency)); return ZA_OK;
    case ZA_ATTRIBUTE_VOLUME: m_Volume = std::clamp(value, 0.0f, 1.0f); return ZA_OK;
    case ZA_ATTRIBUTE_PAN: m_Pan = std::clamp(value, -1.0f, 1.0f); return ZA_OK;
    default: return ZA_ERROR_PARAMETER;
    }
}

int32_t CChannel::Play(bool restart, uint64_t serial)
{
    // A push stream has no start to go back to: it plays whatever is queued.
    if ((restart || m_Ended) && m_Source->HasEnd() && !MoveTo(0))
        return ZA_ERROR_POSITION;
    m_Ended = false;
    m_State = ChannelState::Playing;
    m_PlaySerial = serial;
    return ZA_OK;
}

int32_t CChannel::Pause()
{
    if (m_State == ChannelState::Stopped)
        return ZA_ERROR_NOT_PLAYING;
    m_State = ChannelState::Paused;
    return ZA_OK;
}

int32_t CChannel::SetPositionFrames(int64_t frame)
{
    if (frame < 0 || (m_Source->HasEnd() && frame > m_Source->LengthFrames()))
        return ZA_ERROR_POSITION;
    if (!MoveTo(frame))
        return ZA_ERROR_POSITION;
    m_Ended = false;
    return ZA_OK;
}

bool CChannel::MoveTo(int64_t frame)
{
    if (!m_Source->Seek(frame))
        return false;
    m_Position = frame;
    m_WindowStart = m_WindowCount = m_RealEnd = 0;
    m_SourceDone = false;
    m_Phase = 0;
    return true;
}

void CChannel::Mix(float* out, uint32_t frames, uint32_t outputRate)
{
    // A frequency too low to move in 1/2^32 of a frame per output frame holds still, like 0.
    const uint64_t step = uint64_t(std::llround(double(m_Frequency) / double(outputRate) * double(kOneFrame)));
    if (m_State != ChannelState::Playing || step == 0)
        return;
    // Balance law: the centre plays both sides at full level, a pan towards
    // one side lowers only the other.
    const Gains gains{m_Volume * std::min(1.0f, 1.0f - m_Pan), m_Volume * std::min(1.0f, 1.0f + m_Pan)};
    uint32_t done = 0;
    while (done < frames && m_State == ChannelState::Playing) {
        const bool direct = step == kOneFrame && m_Phase == 0 && m_WindowStart >= m_WindowCount;
        const uint32_t made = direct ? MixDirect(out + 2 * done, frames - done, gains)
                                     : MixResampled(out + 2 * done, frames - done, step, gains);
        if (made == 0)
            break;
        done += made;
    }
}

uint32_t CChannel::MixDirect(float* out, uint32_t frames, Gains gains)
{
    const float* in = nullptr;
    uint32_t count = m_Source->Read(&in, frames);
    if (count == 0) {
        if (!m_Source->HasEnd())
            return 0; // the push queue ran dry: hold until more comes
        if (!WrapToStart() || (count = m_Source->Read(&in, frames)) == 0) {
            Finish();
            return 0;
        }
        m_Position = 0;
    }
    AddFrames(out, in, count, m_Source->Channels(), gains.left, gains.right);
    Advance(count);
    return count;
}

uint32_t CChannel::MixResampled(float* out, uint32_t frames, uint64_t step, Gains gains)
{
    // Keep only what is left from the frame now playing on.
    const uint32_t channels = m_Source->Channels();
    if (m_WindowStart > 0) {
        const uint32_t left = m_WindowCount - std::min(m_WindowStart, m_WindowCount);
        std::memmove(m_Window.data(), m_Window.data() + size_t(m_WindowStart) * channels,
                     size_t(left) * channels * sizeof(float));
        m_RealEnd -= std::min(m_RealEnd, m_WindowStart);
        m_WindowCount = left;
        m_WindowStart = 0;
    }
    if (m_Window.empty())
        m_Window.assign(size_t(kWindowFrames + 1) * channels, 0.0f);

    // As many output frames as the window can serve: each needs the source
    // frame under it and the next, and a step above one frame moves past
    // frames that must still be read to be skipped.
    const uint64_t fitting = ((uint64_t(kWindowFrames - 2) << kPhaseBits) - m_Phase) / step;
    const uint32_t wanted = uint32_t(std::clamp<uint64_t>(fitting, 1, frames));
    const uint32_t need = std::max(WholeFrames(m_Phase + (wanted - 1) * step) + 2, WholeFrames(m_Phase + wanted * step));
    FillWindow(need);
    const uint32_t made = m_WindowCount >= need ? wanted : ProducibleFrames(wanted, step);
    if (made == 0)
        return 0;
    if (channels == 1)
        AddInterpolated<1>(out, m_Window.data(), made, m_Phase, step, gains.left, gains.right);
    else
        AddInterpolated<2>(out, m_Window.data(), made, m_Phase, step, gains.left, gains.right);

    const uint64_t end = m_Phase + made * step;
    const uint32_t consumed = WholeFrames(end);
    m_Phase = uint32_t(end);
    m_WindowStart = consumed;
    Advance(consumed);
    if (m_State == ChannelState::Playing && m_SourceDone && m_WindowStart >= m_RealEnd)
        Finish();
    return made;
}

void CChannel::FillWindow(uint32_t need)
{
    const uint32_t channels = m_Source->Channels();
    bool wrapped = false;
    while (m_WindowCount < need) {
        float* to = m_Window.data() + size_t(m_WindowCount) * channels;
        if (m_SourceDone) {
            // Past the end the source is silent, so the last frames fade into nothing.
            std::fill(to, to + size_t(need - m_WindowCount) * channels, 0.0f);
            m_WindowCount = need;
            break;
        }
        const float* in = nullptr;
        const uint32_t count = m_Source->Read(&in, need - m_WindowCount);
        if (count > 0) {
            std::memcpy(to, in, size_t(count) * channels * sizeof(float));
            m_WindowCount += count;
            wrapped = false;
            continue;
        }
        if (!m_Source->HasEnd())
            break;
        // A second wrap in a row read nothing: there is nothing to loop over.
        if (wrapped || !WrapToStart()) {
            m_SourceDone = true;
            m_RealEnd = m_WindowCount;
        }
        wrapped = true;
    }
    // The frame after the last one at hand reads as silence when the
    // interpolation touches it with a zero weight.
    std::fill_n(m_Window.data() + size_t(m_WindowCount) * channels, channels, 0.0f);
}

uint32_t CChannel::ProducibleFrames(uint32_t frames, uint64_t step) const
{
    // A push queue ran dry: make only the frames whose source frames are all here,
    // and never step past the last of them.
    uint32_t made = 0;
    for (uint64_t at = m_Phase; made < frames; ++made, at += step) {
        const uint32_t index = WholeFrames(at);
        if (index >= m_WindowCount || (uint32_t(at) != 0 && index + 1 >= m_WindowCount)
            || WholeFrames(at + step) > m_WindowCount)
            break;
    }
    return made;
}

bool CChannel::WrapToStart()
{
    return (m_Flags & ZA_FLAG_LOOP) && m_Source->LengthFrames() > 0 && m_Source->Seek(0);
}

void CChannel::Advance(uint32_t frames)
{
    m_Position += frames;
    const int64_t length = m_Source->LengthFrames();
    if (length < 0)
        return;
    if (m_Flags & ZA_FLAG_LOOP) {
        if (length > 0)
            m_Position %= length;
    } else if (m_Position >= length) {
        Finish();
    }
}

void CChannel::Finish()
{
    m_State = ChannelState::Stopped;
    m_Ended = true;
    if (m_Source->HasEnd())
        m_Position = m_Source->LengthFrames();
}

} // namespace zu::platform::audio
