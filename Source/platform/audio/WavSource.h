#pragma once
// RIFF WAVE files held in memory: uncompressed PCM, 8 bits unsigned or
// 16 bits signed little-endian, mono or stereo.
#include "platform/audio/Source.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zu::platform::audio {

class CWavSource final : public CSource
{
public:
    // Null when the bytes are not such a file. The bytes must outlive the source.
    static std::unique_ptr<CWavSource> Open(const uint8_t* data, size_t size);

    int64_t LengthFrames() const override { return m_Frames; }
    uint32_t Read(const float** frames, uint32_t wanted) override;
    bool Seek(int64_t frame) override;

private:
    CWavSource(uint32_t channels, uint32_t rate, uint32_t bytesPerSample, const uint8_t* samples,
               int64_t frames);

    const uint32_t m_BytesPerSample;
    const uint8_t* const m_Samples;
    const int64_t m_Frames;
    int64_t m_ReadFrame = 0;
    std::vector<float> m_Converted;
};

} // namespace zu::platform::audio
