/*
 * Serves reads from borrowed bytes through a cursor. Seek and SetMemory keep the cursor within the
 * size, so the unsigned subtraction in Read cannot wrap.
 */
#include "platform/video/MemoryDataSource.h"

#include <algorithm>
#include <cstring>

namespace zu::platform::video {

int CMemoryDataSource::Read(void* destination, int bytes)
{
    const uint32_t left = m_Size - m_Position;
    // With 10 bytes and the cursor at 8, a read of 5 copies 2.
    const uint32_t count = bytes > 0 ? std::min(uint32_t(bytes), left) : 0;
    if (count == 0)
        return 0;
    std::memcpy(destination, m_Data + m_Position, count);
    m_Position += count;
    return int(count);
}

void CMemoryDataSource::Seek(unsigned long position)
{
    m_Position = uint32_t(std::min<unsigned long>(position, m_Size));
}

void CMemoryDataSource::SetMemory(const void* data, uint32_t size)
{
    m_Data = static_cast<const uint8_t*>(data);
    m_Size = data != nullptr ? size : 0;
    m_Position = 0;
}

} // namespace zu::platform::video
