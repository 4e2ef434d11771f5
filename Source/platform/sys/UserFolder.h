#pragma once
// Where per-user data lives on Linux: the XDG data folder, which takes the
// place the Mac gives to "~/Library/Application Support/".
#include <string>

namespace platform::sys {

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative (as
// the XDG rules ask), with a trailing '/'. Empty when no home folder is known.
std::string UserDataRoot();

// True when name can stand as one folder below the data root without leaving
// it: not empty, not "." or "..", and free of '/', '\' (the engine reads it as
// a separator too) and NUL (which would cut the path short).
bool IsPlainFolderName(const std::string& name);

} // namespace platform::sys
