#pragma once
// One decoded picture in a clip's queue: width × height pixels in the
// clip's output mode, rows without padding.
#include "platform/video/PixelFormats.h"

#include <cstdint>
#include <vector>

namespace zu::platform::video {

class CVideoFrame
{
public:
    CVideoFrame(int width, int height, OutputMode mode)
        : m_Buffer(size_t(width) * size_t(height) * size_t(BytesPerPixel(mode)))
        , m_Width(width)
        , m_Height(height)
    {
    }

    uint8_t* GetBuffer() { return m_Buffer.data(); }
    const uint8_t* GetBuffer() const { return m_Buffer.data(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Counted from 0 at the start of the video.
    unsigned GetFrameNumber() const { return m_FrameNumber; }
    // When it is due, in seconds of the clip's timer.
    double GetTimeToDisplay() const { return m_Time; }

private:
    friend class CVideoClip;

    enum class State
    {
        Free,     // its buffer may be filled
        Decoding, // a worker fills it
        Ready,    // in the queue
    };

    std::vector<uint8_t> m_Buffer;
    int m_Width;
    int m_Height;
    unsigned m_FrameNumber = 0;
    double m_Time = 0.0;
    State m_State = State::Free;
};

} // namespace zu::platform::video
