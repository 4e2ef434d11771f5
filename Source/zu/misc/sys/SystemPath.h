#pragma once
// How the platform functions turn the engine's paths into what POSIX calls
// take. Paths are fixed-size buffers in the engine; one that does not fit its
// buffer fails the operation instead of being cut or overflowing.
#include <cstddef>
#include <string>

namespace zu::detail {

// Narrow paths (ZUfopen, ZUaccess, the directory listings), in bytes.
constexpr size_t kMaxNarrowPathBytes = 511;
// Wide paths handed to the path and file functions, in characters.
constexpr size_t kMaxWidePathChars = 511;
// ZUSetCurrentDirectory takes shorter wide paths.
constexpr size_t kMaxCurrentDirectoryChars = 255;
// A wide path reaches the system as UTF-8 of at most this many bytes ...
constexpr size_t kMaxSystemPathBytes = 255;
// ... except for memory maps, which take longer ones.
constexpr size_t kMaxMappedPathBytes = 511;

// Replaces every '\' by '/'.
void NormaliseSeparators(std::string& path);
void NormaliseSeparators(std::wstring& path);

// The normalised narrow path; false when path is null or too long.
bool NarrowSystemPath(const char* path, std::string& out);

// The wide path (normalised when asked) as UTF-8; false when path is null or
// does not fit maxChars characters or maxBytes bytes of UTF-8.
bool WideSystemPath(const wchar_t* path, bool normalise, std::string& out,
                    size_t maxChars = kMaxWidePathChars, size_t maxBytes = kMaxSystemPathBytes);

} // namespace zu::detail
