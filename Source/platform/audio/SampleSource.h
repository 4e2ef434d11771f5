#pragma once
// Samples: a whole file decoded once into float frames, which any number of
// channels then read without copying.
#include "platform/audio/Source.h"

#include <memory>
#include <vector>

namespace zu::platform::audio {

struct SampleData
{
    uint32_t channels = 0;
    uint32_t rate = 0;
    std::vector<float> samples; // interleaved frames

    int64_t Frames() const { return int64_t(samples.size() / channels); }
};

// Decodes everything `source` holds into `out`; the ZA_ERROR_* code.
int32_t DecodeSample(CSource& source, SampleData& out);

class CSampleSource final : public CSource
{
public:
    explicit CSampleSource(std::shared_ptr<const SampleData> data);

    int64_t LengthFrames() const override { return m_Data->Frames(); }
    uint32_t Read(const float** frames, uint32_t wanted) override;
    bool Seek(int64_t frame) override;

private:
    const std::shared_ptr<const SampleData> m_Data;
    int64_t m_ReadFrame = 0;
};

} // namespace zu::platform::audio
