/*
 * Decides whether a mapped binary dump can serve as a loader's block, and hands the mapping back
 * to the game pack whenever the dump is refused or replaced by a copy. The checks run in a fixed
 * order: magic, alignment, the format's fault check, then hashes, so the hash callbacks never see
 * a damaged block. An empty copy vector doubles as the sign that the mapping is still held.
 */
#include "zu/misc/DumpAdoption.h"

#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/misc/GamePack.h"

#include <climits>
#include <cstring>

namespace zu::misc {

DumpUse AdoptMappedDump(const void* mapping, unsigned long size, const DumpFormat& format,
                        std::vector<std::max_align_t>& copy, const uint8_t*& block)
{
    const CGamePack& pack = g_GamePack::Instance();
    uint32_t magic = 0;
    // A dump shorter than four bytes leaves magic at 0, so it is refused below for every format
    // whose magic is not 0.
    if (size >= sizeof(magic))
        std::memcpy(&magic, mapping, sizeof(magic));
    if (magic != format.magic) {
        diag::message::ShowFormatA("Error",
                                   "'%s' has wrong format version or is corrupted.\nSupported format: %i, format "
                                   "in bindump: %i",
                                   format.path, static_cast<int>(format.magic >> 24), static_cast<int>(magic >> 24));
        pack.ReadOnlyMemUnmap(mapping);
        return DumpUse::OtherVersion;
    }

    block = static_cast<const uint8_t*>(mapping);
    const auto useCopy = [&] {
        if (!copy.empty())
            return;
        // Rounds up to whole units: with 16-byte units, 100 bytes take (100 + 15) / 16 = 7 units,
        // or 112 bytes.
        copy.assign((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
        std::memcpy(copy.data(), mapping, size);
        pack.ReadOnlyMemUnmap(mapping);
        block = reinterpret_cast<const uint8_t*>(copy.data());
    };
    if (reinterpret_cast<uintptr_t>(mapping) % format.alignment != 0 && size <= UINT32_MAX)
        useCopy();
    if (const char* fault = format.findFault(block, size)) {
        diag::g_Log::Instance().LogA(format.logChannel, diag::LogError,
                                     "'%s' is damaged (%s); the XML declarations are used instead", format.path,
                                     fault);
        // Making the copy already released the mapping, so it must not be released a second time
        // here.
        if (copy.empty())
            pack.ReadOnlyMemUnmap(mapping);
        copy.clear();
        copy.shrink_to_fit();
        block = nullptr;
        return DumpUse::Damaged;
    }
    if (format.lacksHashes(block, size)) {
        useCopy();
        format.storeHashes(block, size);
    }
    return DumpUse::Adopted;
}

} // namespace zu::misc
