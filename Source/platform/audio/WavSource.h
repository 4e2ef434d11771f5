#pragma once
// RIFF WAVE files held in memory: integer PCM of 8 (unsigned), 16, 24 or 32
// bits and 32-bit float PCM, with the plain or the extensible format header.
// Mono and stereo play as stored; more channels are mixed down to stereo by
// their speaker positions, since the mixer plays one or two channels.
#include "platform/audio/Source.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zu::platform::audio {

class CWavSource final : public CSource
{
public:
    // How the file's samples are stored.
    enum class Encoding
    {
        Unsigned8,
        Signed16,
        Signed24,
        Signed32,
        Float32
    };

    // Null when the bytes are not such a file. The bytes must outlive the source.
    static std::unique_ptr<CWavSource> Open(const uint8_t* data, size_t size);

    int64_t LengthFrames() const override { return m_Frames; }
    uint32_t Read(const float** frames, uint32_t wanted) override;
    bool Seek(int64_t frame) override;

private:
    struct Layout
    {
        Encoding encoding;
        uint32_t fileChannels;
        uint32_t channelMask; // speaker positions of the file's channels, in order
        uint32_t rate;
    };

    // Reads the "fmt " chunk; false for a format not played.
    static bool ReadFormat(const uint8_t* format, size_t size, Layout& layout);

    CWavSource(const Layout& layout, const uint8_t* samples, int64_t frames);

    const Encoding m_Encoding;
    const uint32_t m_FileChannels;
    const uint32_t m_BytesPerSample;
    const uint8_t* const m_Samples;
    const int64_t m_Frames;
    // Frames converted per Read.
    const uint32_t m_ConvertFrames;
    int64_t m_ReadFrame = 0;
    // For more than two channels: each file channel's share of the left and
    // the right side (interleaved), and the file's frames before mixing down.
    std::vector<float> m_DownMix;
    std::vector<float> m_Unmixed;
    std::vector<float> m_Converted;
};

} // namespace zu::platform::audio
