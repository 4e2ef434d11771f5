#include "platform/sys/Launch.h"

#include <spawn.h>

#include <utility>

extern char** environ;

namespace platform::sys {

namespace {

// The freedesktop.org handler of addresses and files.
constexpr const char* kDesktopOpener = "xdg-open";

AddressOpener& CurrentOpener()
{
    static AddressOpener opener;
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
    AddressOpener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

bool OpenAddress(const std::string& address)
{
    const AddressOpener& opener = CurrentOpener();
    if (opener)
        return opener(address);
    return SpawnProgram({kDesktopOpener, address}) != -1;
}

} // namespace platform::sys
