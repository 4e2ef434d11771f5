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

// Reads the record at `at`, lets change edit it and writes it back.
template <typename Record, typename Change>
void ChangeRecord(std::string& bytes, size_t at, const Change& change)
{
    Record record = ReadRecord<Record>(bytes, at);
    change(record);
    WriteRecord(bytes, at, record);
}

} // namespace zu::test
