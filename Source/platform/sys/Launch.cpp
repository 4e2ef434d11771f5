#include "platform/sys/Launch.h"

#include "platform/sys/Replaceable.h"

#include <spawn.h>

#include <utility>

extern char** environ;

namespace platform::sys {

namespace {

// The freedesktop.org handler of addresses and files.
constexpr const char* kDesktopOpener = "xdg-open";

CReplaceable<AddressOpener>& CurrentOpener()
{
    static CReplaceable<AddressOpener> opener;
    return opener;
}

} // namespace

pid_t SpawnProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return -1;
    std::vector<char*> vector;
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, vector[0], nullptr, nullptr, vector.data(), environ) != 0)
        return -1;
    return child;
}

AddressOpener SetAddressOpener(AddressOpener opener)
{
    return CurrentOpener().Replace(std::move(opener));
}

bool OpenAddress(const std::string& address)
{
    const AddressOpener& opener = CurrentOpener().Get();
    if (opener)
        return opener(address);
    return SpawnProgram({kDesktopOpener, address}) != -1;
}

} // namespace platform::sys
