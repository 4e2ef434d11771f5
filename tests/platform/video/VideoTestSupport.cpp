/*
 * Helpers that make videos whose frames differ in brightness, find pages in an Ogg file by their
 * OggS marks, and record the sound a clip hands over. SteppedVideo colours each frame by StepLuma,
 * and FrameOfLuma turns a decoded luma back into the frame number.
 */
#include "VideoTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zu::test::video {

void RecordingAudio::InsertData(float** channelData, int samples)
{
    // Resizing keeps the samples of earlier calls, so each call appends.
    received.resize(size_t(m_Channels));
    for (int channel = 0; channel < m_Channels; ++channel)
        received[size_t(channel)].insert(received[size_t(channel)].end(), channelData[channel],
                                         channelData[channel] + samples);
}

zu::platform::video::CAudioInterface* RecordingAudioFactory::CreateInstance(zu::platform::video::CVideoClip* clip,
                                                                           int channels, int rate)
{
    last = new RecordingAudio(clip, channels, rate);
    return last;
}

Spec SteppedVideo(int frames, int keyframeInterval)
{
    Spec spec;
    spec.frames = frames;
    spec.keyframeInterval = keyframeInterval;
    spec.pixel = [](int frame, int, int) {
        Yuv colour;
        colour.y = StepLuma(frame);
        return colour;
    };
    return spec;
}

size_t DataStart(const std::string& file)
{
    // The granule position is the 8 bytes at offset 6, hence the 14 bytes needed. It is 0 on
    // header pages and -1 where no packet ends, so both are passed over.
    for (size_t at = file.find("OggS"); at != std::string::npos && at + 14 <= file.size(); at = file.find("OggS", at + 1)) {
        int64_t granule = 0;
        std::memcpy(&granule, file.data() + at + 6, sizeof(granule));
        if (granule > 0)
            return at;
    }
    return file.size();
}

size_t PageStart(const std::string& file, int n)
{
    size_t at = file.find("OggS");
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = file.find("OggS", at + 1);
    return at == std::string::npos ? file.size() : at;
}

int FrameOfLuma(int luma)
{
    // Lossy coding may shift the luma a little, so 2 either way still matches; frames from 11 on
    // are not looked up.
    for (int frame = 0; frame < 11; ++frame)
        if (std::abs(int(StepLuma(frame)) - luma) <= 2)
            return frame;
    return -1;
}

} // namespace zu::test::video
