/*
 * Packs and unpacks whole files with gzip, computes CRC-32 values and checks or joins paths on top
 * of the platform layer. Compress and Uncompress mirror each other: they open both ends, pump
 * fixed-size blocks through one buffer, then close both and fold the results into the returned
 * flag. A false result can leave a partly written target behind.
 */
#include "zu/misc/FileUtils.h"

#include "zu/diag/Log.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/sys/Paths.h"
#include "zu/misc/unicode.h"

#include <cstdio>
#include <cwchar>
#include <vector>
#include <zlib.h>

namespace zu::misc {

namespace {

// Files are copied through a buffer of this size.
constexpr size_t kCopyBlockBytes = 32768;

} // namespace

bool Compress(const std::wstring& source, const std::wstring& target)
{
    FILE* in = ZUfopen(source.c_str(), L"rb");
    if (!in)
        return false;
    // gzopen takes a narrow path, so the wide one is passed as UTF-8.
    gzFile out = gzopen(WStringToUTF8(target).c_str(), "wb6");
    if (!out) {
        std::fclose(in);
        return false;
    }

    std::vector<char> block(kCopyBlockBytes);
    bool ok = true;
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), in);
        if (read == 0) {
            // fread returns 0 both at the end of the file and on an error; only ferror tells them
            // apart.
            ok = !std::ferror(in);
            break;
        }
        // A short write (a full disk) must not pass for a finished archive.
        if (gzwrite(out, block.data(), static_cast<unsigned>(read)) != static_cast<int>(read)) {
            ok = false;
            break;
        }
    }
    std::fclose(in);
    // Closing flushes the data zlib still holds and writes the gzip trailer, so a write error may
    // first show up here.
    if (gzclose(out) != Z_OK)
        ok = false;
    return ok;
}

bool Uncompress(const std::wstring& source, const std::wstring& target)
{
    gzFile in = gzopen(WStringToUTF8(source).c_str(), "rb");
    if (!in)
        return false;
    FILE* out = ZUfopen(target.c_str(), L"wb");
    if (!out) {
        gzclose(in);
        return false;
    }

    std::vector<char> block(kCopyBlockBytes);
    bool ok = true;
    for (;;) {
        const int read = gzread(in, block.data(), static_cast<unsigned>(block.size()));
        if (read <= 0) {
            // gzread gives 0 at the end of the data and a negative value on an error.
            ok = read == 0;
            break;
        }
        if (std::fwrite(block.data(), 1, static_cast<size_t>(read), out) !=
            static_cast<size_t>(read)) {
            ok = false;
            break;
        }
    }
    // zlib reports an archive that ends early (a cut file) only when it is closed.
    if (gzclose(in) != Z_OK)
        ok = false;
    // The last bytes may still sit in the stdio buffer, and failing to write them is reported only
    // by fclose.
    if (std::fclose(out) != 0)
        ok = false;
    return ok;
}

uint32_t CalcCRC(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t crc = 0;
    // Each step folds one byte into the low end of the value. Starting from 0, empty input gives
    // 0, and leading zero bytes leave the value at 0 because crc32tab[0] is 0.
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ crc32tab[(crc ^ bytes[i]) & 0xFFu];
    return crc;
}

uint32_t CalcFileCRC(const wchar_t* path)
{
    unsigned long size = 0;
    const void* mapped = ReadOnlyMemMap(path, &size);
    if (!mapped)
        return 0xFFFFFFFFu;
    const uint32_t crc = CalcCRC(mapped, size);
    ReadOnlyMemUnmap(mapped);
    return crc;
}

bool CheckExistPath(const std::wstring& path)
{
    return ZUPathFileExists(path.c_str());
}

std::wstring AppendPath(const std::wstring& path, const std::wstring& more)
{
    wchar_t buffer[ZUMaxPath];
    // The buffer also has to hold the terminator, so a path of exactly ZUMaxPath characters is
    // refused before the copy.
    if (path.size() >= ZUMaxPath) {
        diag::g_Log::Instance().LogW("misc", diag::LogWarning, L"path too long: %ls", path.c_str());
        return std::wstring();
    }
    std::wcscpy(buffer, path.c_str());
    if (!ZUPathAppend(buffer, more.c_str())) {
        diag::g_Log::Instance().LogW("misc", diag::LogWarning, L"path too long: %ls/%ls",
                                     path.c_str(), more.c_str());
        return std::wstring();
    }
    return buffer;
}

void SetNamedFullAccess(const std::wstring&) {}

void GetFileNameByExtension(std::list<std::wstring>& out, const wchar_t* mask)
{
    ZUGetFileNameByExtension(out, mask);
}

bool IsPathInsideFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find_first_of("/\\", start);
        // Whole parts are compared, so "a/../b" fails at its second part while "a..b/c" passes. A
        // trailing separator yields an empty last part, which passes too.
        if (path.substr(start, end == std::string::npos ? std::string::npos : end - start) == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace zu::misc
