/*
 * Wraps C file calls so that paths are first translated to system paths, and lists the files of a
 * folder. A path that cannot be translated fails like the call itself would, with null or -1, and
 * the listings then report nothing. Both listings share one directory walk, which does not descend
 * into subfolders.
 */
#include "zu/misc/sys/Files.h"

#include "zu/misc/sys/Paths.h"
#include "zu/misc/sys/SystemPath.h"
#include "zu/misc/unicode.h"

#include <cwchar>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zu {

namespace {

// Modes are short ASCII texts such as L"rb"; anything else is refused.
constexpr size_t kMaxModeChars = 127;

bool AsciiMode(const wchar_t* mode, std::string& out)
{
    out.clear();
    if (!mode || std::wcslen(mode) > kMaxModeChars)
        return false;
    for (const wchar_t* c = mode; *c; ++c) {
        // wchar_t is signed on some platforms, so negative values are tested too; past this check
        // the narrowing cast loses nothing.
        if (*c < 0 || *c > 0x7F)
            return false;
        out += static_cast<char>(*c);
    }
    return true;
}

bool IsDirectory(const std::string& path, bool& directory)
{
    struct stat info{};
    // stat follows links, so a link to a folder counts as a folder. On failure the output is left
    // as it was, and callers must test the result first.
    if (stat(path.c_str(), &info) != 0)
        return false;
    directory = S_ISDIR(info.st_mode);
    return true;
}

// Calls visit(name, path) for every entry of folder that stat() describes as
// something other than a directory. Entries stat() cannot describe (a dangling
// link) are not files the engine could read, so they are left out.
template <typename Visit>
void ForEachFile(const std::string& folder, Visit visit)
{
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        const std::string path = folder + "/" + entry->d_name;
        bool directory = false;
        if (IsDirectory(path, directory) && !directory)
            visit(entry->d_name, path);
    }
    closedir(listing);
}

} // namespace

FILE* ZUfopen(const char* path, const char* mode)
{
    std::string system;
    if (!mode || !detail::NarrowSystemPath(path, system))
        return nullptr;
    return std::fopen(system.c_str(), mode);
}

FILE* ZUfopen(const wchar_t* path, const wchar_t* mode)
{
    std::string system;
    std::string narrowMode;
    if (!AsciiMode(mode, narrowMode) || !detail::WideSystemPath(path, true, system))
        return nullptr;
    return std::fopen(system.c_str(), narrowMode.c_str());
}

int ZUaccess(const char* path, int mode)
{
    std::string system;
    if (!detail::NarrowSystemPath(path, system))
        return -1;
    return access(system.c_str(), mode);
}

int ZUaccess(const wchar_t* path, int mode)
{
    std::string system;
    if (!detail::WideSystemPath(path, true, system))
        return -1;
    return access(system.c_str(), mode);
}

int ZUdelete(const wchar_t* path)
{
    std::string system;
    if (!detail::WideSystemPath(path, true, system))
        return -1;
    // unlink removes files and links, not folders, and returns 0 on success or -1 on failure.
    return unlink(system.c_str());
}

void ZUGetFilesBeginWithPrefix(const char* folder, void (*callback)(void* user, const char* path),
                               void* user)
{
    if (!folder || folder[0] == '\0' || !callback)
        return;
    std::string system;
    if (!detail::NarrowSystemPath(folder, system))
        return;
    // The walk adds its own '/', so "data/" becomes "data" here to avoid "data//name".
    if (!system.empty() && system.back() == '/')
        system.pop_back();
    // Every file directly in the folder is reported. The path text lives only during the callback,
    // so a callback that needs it later must copy it.
    ForEachFile(system, [&](const char*, const std::string& path) { callback(user, path.c_str()); });
}

void ZUGetFileNameByExtension(std::list<std::wstring>& out, const wchar_t* mask)
{
    // The length is checked before the mask is copied into the fixed buffer below, since wcscpy
    // has no bound of its own.
    if (!mask || std::wcslen(mask) > detail::kMaxWidePathChars)
        return;
    wchar_t folder[ZUMaxPath];
    std::wcscpy(folder, mask);
    ZUPathRemoveFileSpec(folder);
    // Taken from the untouched mask, as the copy has lost its file part. It is later searched for
    // anywhere in a name, case-sensitively: the pattern ".lua" also accepts "a.lua.bak", and an
    // empty pattern accepts every name.
    const std::wstring pattern = ZUPathFindExtension(mask);

    std::string system;
    if (!detail::WideSystemPath(folder, true, system))
        return;
    // Results are built on the folder as the caller gave it, not on the translated system path, so
    // they can be passed back to the wide functions above.
    std::wstring wideFolder(folder);
    detail::NormaliseSeparators(wideFolder);
    ForEachFile(system, [&](const char* name, const std::string&) {
        const std::wstring wideName = zu::misc::UTF8ToWString(name);
        // A name that is not UTF-8 cannot be handed back as a wide path.
        if (!wideName.empty() && std::wcsstr(wideName.c_str(), pattern.c_str()))
            out.push_back(wideFolder + L"/" + wideName);
    });
}

} // namespace zu
