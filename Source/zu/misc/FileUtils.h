#pragma once
// File utilities the engine and its scripts share: gzip compression of whole
// files, the save-file checksum and path joining.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace zu::misc {

namespace detail {
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
} // namespace detail

// The table of the reflected CRC-32 polynomial 0xEDB88320.
inline constexpr std::array<uint32_t, 256> crc32tab = detail::MakeCrc32Table();

// Compresses source into the gzip file target (level 6). False when either
// cannot be opened, reading fails or the compressed file cannot be written.
bool Compress(const std::wstring& source, const std::wstring& target);

// Expands the gzip file source into target. False when either cannot be
// opened, the data is damaged or target cannot be written.
bool Uncompress(const std::wstring& source, const std::wstring& target);

// The reflected CRC-32 of the bytes with initial value 0 and no final
// inversion ("abc" gives 0xCA6598D0; the save files' checksums depend on this
// exact form).
uint32_t CalcCRC(const void* data, size_t size);

// CalcCRC of the file's bytes; 0xFFFFFFFF when the file cannot be mapped
// (missing or empty).
uint32_t CalcFileCRC(const wchar_t* path);

// True when the file can be read.
bool CheckExistPath(const std::wstring& path);

// path + '/' + more as ZUPathAppend joins them; empty when the result would
// be longer than a path buffer holds.
std::wstring AppendPath(const std::wstring& path, const std::wstring& more);

// Nothing to do on this platform.
void SetNamedFullAccess(const std::wstring& path);

// True when a path read from data, taken relative to a folder, names
// something inside that folder: not empty, not absolute, and no part of it
// (between '/' or '\\') is "..".
bool IsPathInsideFolder(const std::string& path);

// See zu::ZUGetFileNameByExtension.
void GetFileNameByExtension(std::list<std::wstring>& out, const wchar_t* mask);

} // namespace zu::misc
