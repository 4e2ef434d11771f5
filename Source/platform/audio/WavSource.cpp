#include "platform/audio/WavSource.h"

#include <algorithm>
#include <cstring>

namespace zu::platform::audio {

namespace {

// Frames converted to float per Read.
constexpr uint32_t kConvertFrames = 1024;
// Values of a file of many channels converted per Read before they are mixed
// down, which bounds the buffer whatever the channel count.
constexpr uint32_t kMaxUnmixedValues = 16384;

// Format tags of the "fmt " chunk; the extensible header carries the real
// tag in the first two bytes of its sub-format GUID.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// "fmt " chunk sizes: the plain header, and the extensible one (its extension
// holds valid bits at 18, the channel mask at 20 and the sub-format at 24).
constexpr size_t kPlainFormatSize = 16;
constexpr size_t kExtensibleFormatSize = 40;
// The sub-format GUID after its tag; any other is not PCM (ambisonic
// B-format, for one, shares the tag but not the rest).
constexpr uint8_t kSubFormatSuffix[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Float files may go past full scale (headroom that a lower volume brings
// back); beyond +24 dB a value can only be damage, and a huge or non-finite
// one would turn the whole mix it is summed into to infinity or NaN.
constexpr float kMaxFloatSample = 16.0f;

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

// One decoder per encoding: its bytes per sample, and one sample to -1..1.
struct Unsigned8
{
    static constexpr uint32_t kBytes = 1;
    static float Decode(const uint8_t* p) { return (float(p[0]) - 128.0f) / 128.0f; }
};

struct Signed16
{
    static constexpr uint32_t kBytes = 2;
    static float Decode(const uint8_t* p) { return float(int16_t(ReadLe16(p))) / 32768.0f; }
};

struct Signed24
{
    static constexpr uint32_t kBytes = 3;
    static float Decode(const uint8_t* p)
    {
        const int32_t value = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16));
        return float(value >= 0x800000 ? value - 0x1000000 : value) / 8388608.0f;
    }
};

struct Signed32
{
    static constexpr uint32_t kBytes = 4;
    static float Decode(const uint8_t* p) { return float(int32_t(ReadLe32(p))) / 2147483648.0f; }
};

struct Float32
{
    static constexpr uint32_t kBytes = 4;
    static float Decode(const uint8_t* p)
    {
        const uint32_t bits = ReadLe32(p);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        // NaN fails both tests and becomes silence.
        if (value >= -kMaxFloatSample && value <= kMaxFloatSample)
            return value;
        return value > 0.0f ? kMaxFloatSample : value < 0.0f ? -kMaxFloatSample : 0.0f;
    }
};

template <typename Format>
void Convert(const uint8_t* in, size_t values, float* out)
{
    for (size_t i = 0; i < values; ++i, in += Format::kBytes)
        out[i] = Format::Decode(in);
}

uint32_t BytesPerSample(CWavSource::Encoding encoding)
{
    switch (encoding) {
    case CWavSource::Encoding::Unsigned8: return Unsigned8::kBytes;
    case CWavSource::Encoding::Signed16: return Signed16::kBytes;
    case CWavSource::Encoding::Signed24: return Signed24::kBytes;
    case CWavSource::Encoding::Signed32: return Signed32::kBytes;
    case CWavSource::Encoding::Float32: return Float32::kBytes;
    }
    return 1;
}

void ConvertSamples(CWavSource::Encoding encoding, const uint8_t* in, size_t values, float* out)
{
    switch (encoding) {
    case CWavSource::Encoding::Unsigned8: Convert<Unsigned8>(in, values, out); break;
    case CWavSource::Encoding::Signed16: Convert<Signed16>(in, values, out); break;
    case CWavSource::Encoding::Signed24: Convert<Signed24>(in, values, out); break;
    case CWavSource::Encoding::Signed32: Convert<Signed32>(in, values, out); break;
    case CWavSource::Encoding::Float32: Convert<Float32>(in, values, out); break;
    }
}

// The encoding of a format tag and sample size; false for one not played.
bool EncodingOf(uint16_t tag, uint16_t bits, CWavSource::Encoding& encoding)
{
    if (tag == kFormatFloat && bits == 32)
        encoding = CWavSource::Encoding::Float32;
    else if (tag != kFormatPcm)
        return false;
    else if (bits == 8)
        encoding = CWavSource::Encoding::Unsigned8;
    else if (bits == 16)
        encoding = CWavSource::Encoding::Signed16;
    else if (bits == 24)
        encoding = CWavSource::Encoding::Signed24;
    else if (bits == 32)
        encoding = CWavSource::Encoding::Signed32;
    else
        return false;
    return true;
}

// Where a speaker of the channel mask sits, bit by bit from bit 0.
enum class Place
{
    FrontLeft,
    FrontRight,
    Left,
    Right,
    Centre,
    LowFrequency
};
constexpr Place kSpeakerPlaces[] = {
    Place::FrontLeft, Place::FrontRight, Place::Centre, Place::LowFrequency, // front L, R, C, LFE
    Place::Left,      Place::Right,      Place::Left,   Place::Right,        // back L, R; front L, R of centre
    Place::Centre,    Place::Left,       Place::Right,  Place::Centre,       // back C; side L, R; top C
    Place::Left,      Place::Centre,     Place::Right,                       // top front L, C, R
    Place::Left,      Place::Centre,     Place::Right,                       // top back L, C, R
};
constexpr uint32_t kSpeakerCount = sizeof(kSpeakerPlaces) / sizeof(kSpeakerPlaces[0]);

// A speaker off to one side reaches the stereo pair 3 dB down, as does the
// centre on both sides; the low-frequency channel is left out.
constexpr float kMinus3dB = 0.70710678f;

// Left and right gains of each of `channels` channels (interleaved), the
// channels taking the set bits of `mask` in order; channels past them have
// no position and play in the centre. Scaled down so that full scale on
// every channel cannot go past full scale on either side.
std::vector<float> DownMixGains(uint32_t channels, uint32_t mask)
{
    std::vector<float> gains(size_t(channels) * 2, kMinus3dB);
    float leftSum = 0.0f, rightSum = 0.0f;
    uint32_t bit = 0;
    for (uint32_t c = 0; c < channels; ++c) {
        while (bit < 32 && !(mask & (uint32_t(1) << bit)))
            ++bit;
        const Place place = bit < kSpeakerCount ? kSpeakerPlaces[bit] : Place::Centre;
        if (bit < 32)
            ++bit;
        float& left = gains[2 * c];
        float& right = gains[2 * c + 1];
        switch (place) {
        case Place::FrontLeft: left = 1.0f; right = 0.0f; break;
        case Place::FrontRight: left = 0.0f; right = 1.0f; break;
        case Place::Left: right = 0.0f; break;
        case Place::Right: left = 0.0f; break;
        case Place::Centre: break;
        case Place::LowFrequency: left = right = 0.0f; break;
        }
        leftSum += left;
        rightSum += right;
    }
    const float scale = 1.0f / std::max({1.0f, leftSum, rightSum});
    for (float& gain : gains)
        gain *= scale;
    return gains;
}

} // namespace

bool CWavSource::ReadFormat(const uint8_t* format, size_t size, Layout& layout)
{
    if (size < kPlainFormatSize)
        return false;
    uint16_t tag = ReadLe16(format);
    const uint16_t channels = ReadLe16(format + 2);
    const uint32_t rate = ReadLe32(format + 4);
    // The block alignment is not trusted: the frame size follows from the format.
    const uint16_t bits = ReadLe16(format + 14);
    // Without speaker positions, the usual order: front left, right, centre, ...
    uint32_t mask = channels >= 32 ? ~uint32_t(0) : (uint32_t(1) << channels) - 1;
    if (tag == kFormatExtensible) {
        if (size < kExtensibleFormatSize || std::memcmp(format + 26, kSubFormatSuffix, sizeof(kSubFormatSuffix)) != 0)
            return false;
        // The valid bits sit at the top of each sample, so the container
        // size alone reads them.
        mask = ReadLe32(format + 20);
        tag = ReadLe16(format + 24);
    }
    if (channels < 1 || rate < 1 || rate > kMaxFrequency || !EncodingOf(tag, bits, layout.encoding))
        return false;
    layout.fileChannels = channels;
    layout.channelMask = mask;
    layout.rate = rate;
    return true;
}

std::unique_ptr<CWavSource> CWavSource::Open(const uint8_t* data, size_t size)
{
    // "RIFF" <size> "WAVE", then chunks of <id> <size> <bytes>, each padded to
    // an even length; chunks other than "fmt " and "data" are passed over.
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
    Layout layout{};
    if (!format.data || !samples.data || !ReadFormat(format.data, format.size, layout))
        return nullptr;
    const int64_t frames = int64_t(samples.size / (size_t(BytesPerSample(layout.encoding)) * layout.fileChannels));
    return std::unique_ptr<CWavSource>(new CWavSource(layout, samples.data, frames));
}

CWavSource::CWavSource(const Layout& layout, const uint8_t* samples, int64_t frames)
    : CSource(std::min<uint32_t>(layout.fileChannels, 2), layout.rate), m_Encoding(layout.encoding),
      m_FileChannels(layout.fileChannels), m_BytesPerSample(BytesPerSample(layout.encoding)), m_Samples(samples),
      m_Frames(frames),
      m_ConvertFrames(std::clamp<uint32_t>(kMaxUnmixedValues / layout.fileChannels, 1, kConvertFrames)),
      m_Converted(size_t(m_ConvertFrames) * Channels())
{
    if (m_FileChannels > Channels()) {
        m_DownMix = DownMixGains(m_FileChannels, layout.channelMask);
        m_Unmixed.resize(size_t(m_ConvertFrames) * m_FileChannels);
    }
}

uint32_t CWavSource::Read(const float** frames, uint32_t wanted)
{
    const uint32_t count = uint32_t(std::min<int64_t>({wanted, m_ConvertFrames, m_Frames - m_ReadFrame}));
    const uint8_t* in = m_Samples + size_t(m_ReadFrame) * m_FileChannels * m_BytesPerSample;
    float* out = m_Converted.data();
    if (m_DownMix.empty()) {
        ConvertSamples(m_Encoding, in, size_t(count) * m_FileChannels, out);
    } else {
        ConvertSamples(m_Encoding, in, size_t(count) * m_FileChannels, m_Unmixed.data());
        const float* unmixed = m_Unmixed.data();
        for (uint32_t i = 0; i < count; ++i, unmixed += m_FileChannels) {
            float left = 0.0f, right = 0.0f;
            for (uint32_t c = 0; c < m_FileChannels; ++c) {
                left += m_DownMix[2 * c] * unmixed[c];
                right += m_DownMix[2 * c + 1] * unmixed[c];
            }
            out[2 * i] = left;
            out[2 * i + 1] = right;
        }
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
