/*
 * Takes wide paths apart, joins and tests them, and passes those meant for the system through
 * WideSystemPath, which makes UTF-8 of them. The pure string helpers touch no file and work on the
 * caller's own buffer. The functions that hand a path to the system give up before any system call
 * when its conversion fails.
 */
#include "zu/misc/sys/Paths.h"

#include "zu/misc/sys/SystemPath.h"
#include "zu/misc/unicode.h"

#include <cwchar>
#include <sys/stat.h>
#include <unistd.h>

namespace zu {

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// getcwd's buffer: the working directory is read as at most 511 bytes of UTF-8.
constexpr size_t kCurrentDirectoryBytes = 512;

} // namespace

const wchar_t* ZUPathFindExtension(const wchar_t* p)
{
    if (!p)
        return p;
    const size_t length = std::wcslen(p);
    if (length < 2)
        return p + length;
    // The test comes before the decrement, so index 0 is still looked at and the unsigned counter
    // is not used after wrapping.
    for (size_t i = length; i-- > 0;) {
        if (p[i] == L'.')
            return p + i;
    }
    return p + length;
}

const wchar_t* ZUPathFindFileName(const wchar_t* p)
{
    if (!p)
        return p;
    const size_t length = std::wcslen(p);
    if (length == 0 || IsSeparator(p[length - 1]))
        return p;
    for (size_t i = length; i-- > 0;) {
        if (IsSeparator(p[i]))
            return p + i + 1;
    }
    return p;
}

bool ZUPathRemoveFileSpec(wchar_t* p)
{
    if (!p)
        return false;
    const size_t length = std::wcslen(p);
    if (length < 2 || IsSeparator(p[length - 1]))
        return false;
    // Starts at the last character, already known not to be a separator: a/b/c is cut at index 3
    // and becomes a/b.
    for (size_t i = length - 1; i > 0; --i) {
        if (IsSeparator(p[i])) {
            p[i] = L'\0';
            return true;
        }
    }
    p[0] = L'\0';
    return true;
}

bool ZUPathAppend(wchar_t* p, const wchar_t* more)
{
    if (!p || !more)
        return false;
    const size_t length = std::wcslen(p);
    const bool separator = length >= 2 && !IsSeparator(p[length - 1]);
    // Appending c.xml to a/b needs 3 + 1 + 5 = 9 characters. The largest total allowed is 511,
    // which leaves room for the terminator, and it is checked before either wcscat writes.
    const size_t total = length + (separator ? 1 : 0) + std::wcslen(more);
    if (total >= ZUMaxPath)
        return false;
    if (separator)
        std::wcscat(p, L"/");
    std::wcscat(p, more);
    return true;
}

bool ZUPathIsRelative(const wchar_t* p)
{
    return p && p[0] != L'/';
}

bool ZUPathFileExists(const wchar_t* p)
{
    std::string system;
    if (!detail::WideSystemPath(p, false, system))
        return false;
    return access(system.c_str(), R_OK) == 0;
}

bool ZUPathCreateDirectory(const wchar_t* p)
{
    // Normalised first, so that a path written with '\' creates the same
    // folders that ZUfopen later opens files in.
    std::string system;
    if (!detail::WideSystemPath(p, true, system) || system.empty())
        return false;
    // Starts at 1 so that a leading '/' does not ask for a folder with an empty name. For a/b/c
    // the loop makes a and a/b; the call after it makes the last one.
    for (size_t i = 1; i < system.size(); ++i) {
        if (system[i] == '/')
            mkdir(system.substr(0, i).c_str(), 0777); // existing folders are fine
    }
    mkdir(system.c_str(), 0777);

    // The results of mkdir are ignored and this check alone decides: an existing folder is a
    // success, a plain file of that name a failure.
    struct stat info{};
    return stat(system.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

wchar_t* ZUPathCombine(wchar_t*, const wchar_t*, const wchar_t*)
{
    return nullptr;
}

int ZUSetCurrentDirectory(const wchar_t* p)
{
    std::string system;
    if (!detail::WideSystemPath(p, true, system, detail::kMaxCurrentDirectoryChars))
        return -1;
    return chdir(system.c_str()) == 0 ? 0 : -1;
}

bool ZUGetCurrentDirectory(wchar_t* out)
{
    if (!out)
        return false;
    out[0] = L'\0';
    char buffer[kCurrentDirectoryBytes];
    if (!getcwd(buffer, sizeof buffer))
        return false;
    // The conversion returns the empty string for bytes that are not valid UTF-8, so empty counts
    // as a failure here.
    const std::wstring wide = zu::misc::UTF8ToWString(buffer);
    if (wide.empty() || wide.size() >= ZUCurrentDirectorySize)
        return false;
    std::wcscpy(out, wide.c_str());
    return true;
}

} // namespace zu
