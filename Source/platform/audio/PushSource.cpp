#include "platform/audio/PushSource.h"

#include <algorithm>
#include <cstring>

namespace zu::platform::audio {

uint32_t CPushSource::Read(const float** frames, uint32_t wanted)
{
    const uint32_t count = uint32_t(std::min<size_t>(wanted, QueuedFrames()));
    *frames = m_Queue.data() + m_ReadAt;
    m_ReadAt += size_t(count) * Channels();
    return count;
}

bool CPushSource::Seek(int64_t frame)
{
    m_Queue.clear();
    m_ReadAt = 0;
    return true;
}

void CPushSource::Push(const void* bytes, size_t frames)
{
    if (frames == 0)
        return;
    // Frames already played are dropped once they make up half the queue, so
    // a stream fed and drained at the same pace keeps a bounded buffer.
    if (m_ReadAt > 0 && m_ReadAt >= m_Queue.size() / 2) {
        m_Queue.erase(m_Queue.begin(), m_Queue.begin() + std::ptrdiff_t(m_ReadAt));
        m_ReadAt = 0;
    }
    const size_t values = frames * Channels();
    const size_t old = m_Queue.size();
    m_Queue.resize(old + values);
    std::memcpy(m_Queue.data() + old, bytes, values * sizeof(float));
}

} // namespace zu::platform::audio
