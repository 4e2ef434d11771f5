#pragma once
// Read-only memory maps of whole files, the way the engine reads resources.
// Every mapping is recorded in a table of 256 entries; when all are in use no
// further file can be mapped until one is released.
#include <cstddef>
#include <cstdint>

namespace zu {

// One mapping. The size is 32 bits wide, so files of 4 GiB and more are refused.
struct MemMapInfo
{
    const void* address; // null: the entry is free
    uint32_t size;
    int32_t descriptor;
};

constexpr size_t kMemMapEntries = 256;
extern MemMapInfo g_Info[kMemMapEntries];

// Maps the whole file (the path used as given); writes its size to *size when
// size is not null. Null when the table is full, the file cannot be opened or
// mapped, is empty, or is 4 GiB or larger.
const void* ReadOnlyMemMap(const char* path, unsigned long* size);
// The same for a wide path, normalised and at most 511 bytes as UTF-8.
const void* ReadOnlyMemMap(const wchar_t* path, unsigned long* size);

// The size of the mapping that starts at address; 0 when there is none.
unsigned long ReadOnlyMemMapSize(const void* address);

// Releases a mapping made by ReadOnlyMemMap; any other address (null too) is ignored.
void ReadOnlyMemUnmap(const void* address);

} // namespace zu
