#pragma once
// Shared by the video kit's tests: a data source over bytes in memory, a
// sound sink that records what a clip hands it, and the colours that tell
// frames apart.
#include "platform/video/AudioInterface.h"
#include "platform/video/MemoryDataSource.h"
#include "support/GeneratedVideo.h"

#include <string>
#include <vector>

namespace zu::test::video {

// Bytes of its own, read as a kit data source.
struct OwnedBytes
{
    std::string bytes;
};
class MemoryDataSource final : private OwnedBytes, public zu::platform::video::CMemoryDataSource
{
public:
    explicit MemoryDataSource(std::string file)
        : OwnedBytes{std::move(file)}
        , CMemoryDataSource(bytes.data(), uint32_t(bytes.size()))
    {
    }
};

// Keeps every sample handed to it, channel by channel.
class RecordingAudio final : public zu::platform::video::CAudioInterface
{
public:
    using CAudioInterface::CAudioInterface;
    void InsertData(float** channelData, int samples) override;
    std::vector<std::vector<float>> received;
};

class RecordingAudioFactory final : public zu::platform::video::CAudioInterfaceFactory
{
public:
    zu::platform::video::CAudioInterface* CreateInstance(zu::platform::video::CVideoClip* clip, int channels,
                                                         int rate) override;
    RecordingAudio* last = nullptr;
};

// A video of `frames` flat frames, frame i of luma StepLuma(i), at 10 frames
// a second, 32 × 32, a key frame every `keyframeInterval`.
Spec SteppedVideo(int frames, int keyframeInterval = 64);
// Offset of the first page that ends a packet of data (a granule position
// above 0), which follows every header page.
size_t DataStart(const std::string& file);
// Offset of the n-th page (from 0); the size of the file when there are fewer.
size_t PageStart(const std::string& file, int n);

// The frame a luma read back belongs to (by StepLuma), -1 for none.
int FrameOfLuma(int luma);

} // namespace zu::test::video
