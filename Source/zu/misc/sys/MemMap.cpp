/*
 * Maps whole files read-only and keeps each mapping in the global table g_Info, where a null
 * address marks a free entry. Mapping picks a free entry first and fills it only once mmap has
 * succeeded, so a failed call leaves the table unchanged. Size lookup and release find their entry
 * by the exact start address. The table has no lock, so callers on several threads must serialise
 * their calls.
 */
#include "zu/misc/sys/MemMap.h"

#include "zu/misc/sys/SystemPath.h"

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zu {

MemMapInfo g_Info[kMemMapEntries] = {};

namespace {

MemMapInfo* FreeEntry()
{
    for (MemMapInfo& entry : g_Info) {
        if (!entry.address)
            return &entry;
    }
    return nullptr;
}

MemMapInfo* EntryOf(const void* address)
{
    // Free entries hold null too, so without this check a null address would match one of them.
    if (!address)
        return nullptr;
    for (MemMapInfo& entry : g_Info) {
        if (entry.address == address)
            return &entry;
    }
    return nullptr;
}

} // namespace

const void* ReadOnlyMemMap(const char* path, unsigned long* size)
{
    MemMapInfo* entry = FreeEntry();
    if (!entry || !path)
        return nullptr;

    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;

    struct stat info{};
    // An empty file cannot be mapped; one of 4 GiB or more would not fit the
    // table's size field and is refused rather than mapped short.
    if (fstat(descriptor, &info) != 0 || info.st_size <= 0 ||
        static_cast<uint64_t>(info.st_size) > UINT32_MAX) {
        close(descriptor);
        return nullptr;
    }
    const size_t length = static_cast<size_t>(info.st_size);
    void* address = mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
    if (address == MAP_FAILED) {
        close(descriptor);
        return nullptr;
    }

    // The descriptor stays open as long as the mapping; ReadOnlyMemUnmap closes it.
    entry->address = address;
    entry->size = static_cast<uint32_t>(length);
    entry->descriptor = descriptor;
    if (size)
        *size = static_cast<unsigned long>(length);
    return address;
}

const void* ReadOnlyMemMap(const wchar_t* path, unsigned long* size)
{
    std::string system;
    if (!detail::WideSystemPath(path, true, system, detail::kMaxWidePathChars,
                                detail::kMaxMappedPathBytes))
        return nullptr;
    return ReadOnlyMemMap(system.c_str(), size);
}

unsigned long ReadOnlyMemMapSize(const void* address)
{
    const MemMapInfo* entry = EntryOf(address);
    return entry ? entry->size : 0;
}

void ReadOnlyMemUnmap(const void* address)
{
    MemMapInfo* entry = EntryOf(address);
    if (!entry)
        return;
    // The entry is cleared last, because the address, length and descriptor to release are read
    // from it.
    munmap(const_cast<void*>(entry->address), entry->size);
    close(entry->descriptor);
    *entry = MemMapInfo{};
}

} // namespace zu
