#pragma once
// A data source over bytes in memory that the caller keeps alive as long as
// the source: a memory map, a buffer.
#include "platform/video/DataSource.h"

#include <cstdint>

namespace zu::platform::video {

class CMemoryDataSource : public CDataSource
{
public:
    CMemoryDataSource() = default;
    CMemoryDataSource(const void* data, uint32_t size) { SetMemory(data, size); }

    int Read(void* destination, int bytes) override;
    // Past the end is held at the end.
    void Seek(unsigned long position) override;
    unsigned long Size() const override { return m_Size; }
    unsigned long Tell() const override { return m_Position; }
    std::string Describe() const override { return "memory"; }

protected:
    // Reads start over at the start of these bytes.
    void SetMemory(const void* data, uint32_t size);
    const uint8_t* Memory() const { return m_Data; }

private:
    uint32_t m_Size = 0;
    uint32_t m_Position = 0;
    const uint8_t* m_Data = nullptr;
};

} // namespace zu::platform::video
