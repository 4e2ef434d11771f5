/*
 * Turns engine paths into the byte strings that system calls take. Lengths are checked before the
 * path is copied, and out is cleared first, so it stays empty on failure.
 */
#include "zu/misc/sys/SystemPath.h"

#include "zu/misc/unicode.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace zu::detail {

void NormaliseSeparators(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

void NormaliseSeparators(std::wstring& path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
}

bool NarrowSystemPath(const char* path, std::string& out)
{
    out.clear();
    if (!path || std::strlen(path) > kMaxNarrowPathBytes)
        return false;
    out = path;
    NormaliseSeparators(out);
    return true;
}

bool WideSystemPath(const wchar_t* path, bool normalise, std::string& out, size_t maxChars,
                    size_t maxBytes)
{
    out.clear();
    if (!path || std::wcslen(path) > maxChars)
        return false;
    std::wstring wide = path;
    if (normalise)
        NormaliseSeparators(wide);
    // The byte limit needs its own check because a character can take up to four bytes: 200
    // two-byte characters pass the default maxChars but make 400 bytes, over the default 255.
    std::string utf8 = zu::misc::WStringToUTF8(wide);
    // An empty conversion of a non-empty path means the path is not valid text.
    if ((utf8.empty() && !wide.empty()) || utf8.size() > maxBytes)
        return false;
    out = std::move(utf8);
    return true;
}

} // namespace zu::detail
