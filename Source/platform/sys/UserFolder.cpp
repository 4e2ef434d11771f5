/*
 * Finds the per-user data root, asking the environment first and the user database last, and
 * checks names meant to become folders below it. Only absolute paths are accepted; a relative one
 * counts as unset.
 */
#include "platform/sys/UserFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform::sys {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;

    // No usable $HOME (a service account, a stripped environment): ask the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the size of our own.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384u);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

std::string UserDataRoot()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return WithTrailingSlash(xdg);

    const std::string home = HomeFolder();
    // Passed up as it is: with the suffix added, an empty home would become "/.local/share/".
    if (home.empty())
        return std::string();
    return WithTrailingSlash(WithTrailingSlash(home) + ".local/share");
}

bool IsPlainFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length of 3 keeps the NUL in the set; without it the string would end before the NUL.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace platform::sys
