#pragma once
// Ogg Vorbis files held in memory, mono or stereo, decoded with libvorbisfile.
#include "platform/audio/Source.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zu::platform::audio {

class CVorbisSource final : public CSource
{
public:
    // Null when the bytes are not such a file. The bytes must outlive the source.
    static std::unique_ptr<CVorbisSource> Open(const uint8_t* data, size_t size);
    ~CVorbisSource() override;

    int64_t LengthFrames() const override { return m_Frames; }
    uint32_t Read(const float** frames, uint32_t wanted) override;
    bool Seek(int64_t frame) override;

    // The reader over the caller's bytes that libvorbisfile pulls from.
    struct Memory
    {
        const uint8_t* data;
        size_t size;
        size_t at;
    };

private:
    struct Decoder;
    CVorbisSource(uint32_t channels, uint32_t rate, int64_t frames, std::unique_ptr<Decoder> decoder);

    const int64_t m_Frames;
    std::unique_ptr<Decoder> m_Decoder;
    std::vector<float> m_Interleaved;
};

} // namespace zu::platform::audio
