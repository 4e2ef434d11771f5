#include "platform/audio/WavSource.h"

#include <algorithm>
#include <cstring>

namespace zu::platform::audio {

namespace {

// Frames converted to float per Read.
constexpr uint32_t kConvertFrames = 1024;

constexpr uint16_t kFormatPcm = 1;

uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Chunk
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

} // namespace

std::unique_ptr<CWavSource> CWavSource::Open(const uint8_t* data, size_t size)
{
    // "RIFF" <size> "WAVE", then chunks of <id> <size> <bytes>, each padded to an even length.
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return nullptr;
    Chunk format, samples;
    size_t at = 12;
    while (size - at >= 8) {
        const uint8_t* header = data + at;
        // A chunk that claims more than the file holds is cut at the end of the file.
        const size_t chunkSize = std::min<size_t>(ReadLe32(header + 4), size - at - 8);
        const Chunk chunk{header + 8, chunkSize};
        if (std::memcmp(header, "fmt ", 4) == 0 && !format.data)
            format = chunk;
        else if (std::memcmp(header, "data", 4) == 0 && !samples.data)
            samples = chunk;
        at += 8 + chunkSize;
        if (chunkSize % 2 && at < size)
            ++at;
    }
    if (!format.data || !samples.data || format.size < 16)
        return nullptr;

    const uint16_t tag = ReadLe16(format.data);
    const uint16_t channels = ReadLe16(format.data + 2);
    const uint32_t rate = ReadLe32(format.data + 4);
    const uint16_t bits = ReadLe16(format.data + 14);
    if (tag != kFormatPcm || channels < 1 || channels > 2 || rate < 1 || rate > kMaxFrequency
        || (bits != 8 && bits != 16))
        return nullptr;
    // The header's block alignment is not trusted: the frame size follows from the format.
    const uint32_t bytesPerSample = bits / 8;
    const int64_t frames = int64_t(samples.size / (bytesPerSample * channels));
    return std::unique_ptr<CWavSource>(new CWavSource(channels, rate, bytesPerSample, samples.data, frames));
}

CWavSource::CWavSource(uint32_t channels, uint32_t rate, uint32_t bytesPerSample, const uint8_t* samples,
                       int64_t frames)
    : CSource(channels, rate), m_BytesPerSample(bytesPerSample), m_Samples(samples), m_Frames(frames),
      m_Converted(size_t(kConvertFrames) * channels)
{
}

uint32_t CWavSource::Read(const float** frames, uint32_t wanted)
{
    const uint32_t count = uint32_t(std::min<int64_t>({wanted, kConvertFrames, m_Frames - m_ReadFrame}));
    const size_t values = size_t(count) * Channels();
    const uint8_t* in = m_Samples + size_t(m_ReadFrame) * Channels() * m_BytesPerSample;
    float* out = m_Converted.data();
    if (m_BytesPerSample == 1) {
        for (size_t i = 0; i < values; ++i)
            out[i] = (float(in[i]) - 128.0f) / 128.0f;
    } else {
        for (size_t i = 0; i < values; ++i)
            out[i] = float(int16_t(ReadLe16(in + 2 * i))) / 32768.0f;
    }
    m_ReadFrame += count;
    *frames = out;
    return count;
}

bool CWavSource::Seek(int64_t frame)
{
    if (frame < 0 || frame > m_Frames)
        return false;
    m_ReadFrame = frame;
    return true;
}

} // namespace zu::platform::audio
