#include "platform/sys/Launch.h"

#include "platform/sys/Replaceable.h"

#include <spawn.h>
#include <sys/prctl.h>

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

// The image that runs in the process that opens it: the system hands out the
// file it runs, not a path to look up, so a file replaced or removed since
// the start is no obstacle. The starting child opens it before its own exec,
// while it still runs our image. (A descriptor of the program opened at the
// start and run with fexecve reaches the same file, at the cost of a
// descriptor kept for the whole run; the file of its name in the program's
// folder may be another program by now.)
constexpr const char* kThisProgram = "/proc/self/exe";

// Starts file (found on the PATH when search says so) with the arguments,
// arguments[0] being the name it is told; the child's id, or -1.
pid_t Spawn(const char* file, bool search, const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return -1;
    std::vector<char*> vector;
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    pid_t child = -1;
    const int failed = search ? posix_spawnp(&child, file, nullptr, nullptr, vector.data(), environ)
                              : posix_spawn(&child, file, nullptr, nullptr, vector.data(), environ);
    return failed != 0 ? -1 : child;
}

} // namespace

pid_t SpawnProgram(const std::vector<std::string>& arguments)
{
    return arguments.empty() ? -1 : Spawn(arguments[0].c_str(), true, arguments);
}

pid_t SpawnThisProgram(const std::vector<std::string>& arguments)
{
    return Spawn(kThisProgram, false, arguments);
}

void NameThisProcess(const std::string& program)
{
    const std::string::size_type slash = program.rfind('/');
    const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    // The system keeps the first 15 bytes.
    if (!name.empty())
        prctl(PR_SET_NAME, name.c_str());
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
