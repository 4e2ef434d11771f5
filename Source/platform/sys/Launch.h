#pragma once
// Starting other programs: a program and its arguments go to the system as
// an argument vector, never through a shell, so no text in them can change
// what runs. Opening a web address hands it to the desktop's handler
// (xdg-open); tests install an opener that records instead.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform::sys {

// Starts arguments[0], looked up in PATH, with the arguments; does not wait
// for it. The child's process id, or -1 when it could not be started.
pid_t SpawnProgram(const std::vector<std::string>& arguments);

// Starts the program that runs in this process, the arguments after its name
// (arguments[0], the name it is told it was started as); does not wait for
// it. It is the image that runs here, also when the program's file has since
// been replaced (an update while the program runs) or removed. The child's
// process id, or -1 when it could not be started.
pid_t SpawnThisProgram(const std::vector<std::string>& arguments);

// Gives this process the name of the program file (the last part of
// program) in the system's lists of processes. A program started by
// SpawnThisProgram is listed as "exe" until it calls this.
void NameThisProcess(const std::string& program);

// True when the address was handed on.
using AddressOpener = std::function<bool(const std::string& address)>;

// Installs opener and returns the one it replaces; an empty opener restores
// the desktop's handler.
AddressOpener SetAddressOpener(AddressOpener opener);

// Opens the address with the current opener; the caller decides which
// addresses may be opened.
bool OpenAddress(const std::string& address);

} // namespace platform::sys
