#include "platform/audio/Channel.h"

#include "platform/audio/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zu::platform::audio {

namespace {

// Output frames one resampling pass makes at most, so that places counted
// from the first carried frame stay far inside 64 bits (a step is below 2^39).
constexpr uint32_t kMaxFramesPerPass = 4096;

// What a channel plays past the end of its source.
constexpr float kSilentFrame[2] = {0.0f, 0.0f};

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

// How many output frames j >= 0 have their place start + j * step before `limit`.
uint64_t FramesBefore(uint64_t limit, uint64_t start, uint64_t step)
{
    return limit <= start ? 0 : (limit - start + step - 1) / step;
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
    m_Carried.clear();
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
        const bool direct = step == kOneFrame && m_Phase == 0 && m_Carried.empty();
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
    frames = std::min(frames, kMaxFramesPerPass);
    // Source frames the pass touches, counted from the first carried one: the
    // frame under each output frame and the next, and up to the frame playback
    // stops on, since a step above one frame moves past frames that must still
    // be read to be skipped.
    const uint64_t lastPlace = m_Phase + uint64_t(frames - 1) * step;
    const uint32_t need = std::max(WholeFrames(lastPlace) + 2, WholeFrames(lastPlace + step));
    for (;;) {
        const SourceRead read = ReadOn(need);
        const uint64_t made = std::min<uint64_t>(PlayableFrames(read, step), frames);
        if (made == 0 && read.count > 0) {
            // Too few frames for even one output frame: keep them and read on.
            m_Carried.insert(m_Carried.end(), read.frames, read.frames + size_t(read.count) * m_Source->Channels());
            continue;
        }
        AddPass(out, made, step, gains, read);
        const uint64_t end = m_Phase + made * step;
        const uint32_t consumed = WholeFrames(end);
        CarryFrom(consumed, read);
        m_Phase = uint32_t(end);
        Advance(consumed);
        if (m_State == ChannelState::Playing && read.ended && consumed >= read.carried + read.count)
            Finish();
        return uint32_t(made);
    }
}

CChannel::SourceRead CChannel::ReadOn(uint32_t need)
{
    SourceRead read{nullptr, uint32_t(m_Carried.size() / m_Source->Channels()), 0, false, false};
    bool wrapped = false;
    while (read.carried < need) {
        read.count = m_Source->Read(&read.frames, need - read.carried);
        if (read.count > 0)
            break;
        if (!m_Source->HasEnd()) {
            read.dry = true;
            break;
        }
        // A second wrap in a row read nothing: there is nothing to loop over.
        if (wrapped || !WrapToStart()) {
            read.ended = true;
            break;
        }
        wrapped = true;
    }
    return read;
}

uint64_t CChannel::PlayableFrames(const SourceRead& read, uint64_t step) const
{
    const uint32_t total = read.carried + read.count;
    if (read.ended)
        return FramesBefore(uint64_t(total) << kPhaseBits, m_Phase, step);
    if (total == 0)
        return 0;
    // While more frames may come, an output frame waits for the successor of
    // the frame under it (unless it lies right on that frame) and for the
    // frame it steps to, so a push stream never plays ahead of its queue.
    const uint64_t stepLimit = (uint64_t(total) + 1) << kPhaseBits;
    uint64_t playable = std::min(FramesBefore(uint64_t(total - 1) << kPhaseBits, m_Phase, step),
                                 FramesBefore(stepLimit > step ? stepLimit - step : 0, m_Phase, step));
    const uint64_t place = m_Phase + playable * step;
    if (read.dry && WholeFrames(place) == total - 1 && uint32_t(place) == 0 && WholeFrames(place + step) <= total)
        ++playable;
    return playable;
}

void CChannel::AddPass(float* out, uint64_t frames, uint64_t step, Gains gains, const SourceRead& read) const
{
    // Output frames whose two source frames both came from this read take
    // them from there, in bulk; the few on carried frames or on the silence
    // past the end are put together one by one.
    const uint32_t channels = m_Source->Channels();
    const uint32_t total = read.carried + read.count;
    const uint64_t carriedPlaces = uint64_t(read.carried) << kPhaseBits;
    const uint64_t bulkBegin = std::min(frames, FramesBefore(carriedPlaces, m_Phase, step));
    const uint64_t bulkEnd =
        read.count > 1
            ? std::max(bulkBegin, std::min(frames, FramesBefore(uint64_t(total - 1) << kPhaseBits, m_Phase, step)))
            : bulkBegin;
    const auto frameAt = [&](uint32_t index) -> const float* {
        if (index < read.carried)
            return m_Carried.data() + size_t(index) * channels;
        return index < total ? read.frames + size_t(index - read.carried) * channels : kSilentFrame;
    };
    const auto addOneByOne = [&](uint64_t from, uint64_t to) {
        for (uint64_t j = from; j < to; ++j) {
            const uint64_t place = m_Phase + j * step;
            const uint32_t index = WholeFrames(place);
            AddInterpolatedFrame(out + 2 * j, frameAt(index), frameAt(index + 1), channels, uint32_t(place),
                                 gains.left, gains.right);
        }
    };
    addOneByOne(0, bulkBegin);
    if (bulkEnd > bulkBegin)
        AddInterpolated(out + 2 * bulkBegin, read.frames, channels, uint32_t(bulkEnd - bulkBegin),
                        m_Phase + bulkBegin * step - carriedPlaces, step, gains.left, gains.right);
    addOneByOne(bulkEnd, frames);
}

void CChannel::CarryFrom(uint32_t consumed, const SourceRead& read)
{
    // The next read may invalidate the frames of this one: keep those from
    // the frame now playing on.
    const uint32_t channels = m_Source->Channels();
    const float* const readEnd = read.frames + size_t(read.count) * channels;
    if (consumed >= read.carried + read.count) {
        m_Carried.clear();
    } else if (consumed < read.carried) {
        m_Carried.erase(m_Carried.begin(), m_Carried.begin() + std::ptrdiff_t(consumed) * channels);
        m_Carried.insert(m_Carried.end(), read.frames, readEnd);
    } else {
        m_Carried.assign(read.frames + size_t(consumed - read.carried) * channels, readEnd);
    }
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
