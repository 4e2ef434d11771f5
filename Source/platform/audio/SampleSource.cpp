#include "platform/audio/SampleSource.h"

#include "platform/audio/ZuAudio.h"

#include <algorithm>

namespace zu::platform::audio {

namespace {

// Largest decoded sample, in floats (512 MiB, about 25 minutes of 44.1 kHz
// stereo). Samples are short effects; a file that decodes to more, such as a
// damaged or hostile Vorbis stream of silence, is refused instead of
// exhausting memory. Music plays as a stream and has no such bound.
constexpr size_t kMaxSampleFloats = size_t(1) << 27;

} // namespace

int32_t DecodeSample(CSource& source, SampleData& out)
{
    out.channels = source.Channels();
    out.rate = source.Rate();
    out.samples.clear();
    const size_t expected = size_t(std::max<int64_t>(source.LengthFrames(), 0)) * out.channels;
    if (expected > kMaxSampleFloats)
        return ZA_ERROR_MEMORY;
    out.samples.reserve(expected);
    const float* frames = nullptr;
    while (const uint32_t count = source.Read(&frames, UINT32_MAX)) {
        const size_t values = size_t(count) * out.channels;
        if (out.samples.size() + values > kMaxSampleFloats)
            return ZA_ERROR_MEMORY;
        out.samples.insert(out.samples.end(), frames, frames + values);
    }
    return ZA_OK;
}

CSampleSource::CSampleSource(std::shared_ptr<const SampleData> data)
    : CSource(data->channels, data->rate), m_Data(std::move(data))
{
}

uint32_t CSampleSource::Read(const float** frames, uint32_t wanted)
{
    const uint32_t count = uint32_t(std::min<int64_t>(wanted, m_Data->Frames() - m_ReadFrame));
    *frames = m_Data->samples.data() + size_t(m_ReadFrame) * Channels();
    m_ReadFrame += count;
    return count;
}

bool CSampleSource::Seek(int64_t frame)
{
    if (frame < 0 || frame > m_Data->Frames())
        return false;
    m_ReadFrame = frame;
    return true;
}

} // namespace zu::platform::audio
