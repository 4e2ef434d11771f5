#pragma once
// Binary fixtures assembled from the engine's own record structures, so a
// test states fields by name rather than by byte position.
#include <cstddef>
#include <cstring>
#include <string>

namespace zu::test {

template <typename Record>
void AppendRecord(std::string& bytes, const Record& record)
{
    bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
}

template <typename Record>
Record ReadRecord(const std::string& bytes, size_t at)
{
    Record record;
    std::memcpy(static_cast<void*>(&record), bytes.data() + at, sizeof(record));
    return record;
}

template <typename Record>
void WriteRecord(std::string& bytes, size_t at, const Record& record)
{
    std::memcpy(&bytes[at], &record, sizeof(record));
}

} // namespace zu::test
