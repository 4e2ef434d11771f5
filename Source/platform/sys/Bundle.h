#pragma once
// Where the program's bundle keeps its resources (game.xml, game.pack, the
// optional Info.plist): the folder named by the environment variable
// ZU_RESOURCES, or the working directory when that is unset or empty. The
// Mac found the folder inside the application bundle; a Linux program has
// no bundle, so it is started there or told where.
#include <string>

namespace platform::sys {

// The environment variable that names the resources folder.
constexpr const char* kResourcesFolderVariable = "ZU_RESOURCES";

// The named folder as given, or empty for the working directory.
std::string MainBundleResourcesFolder();

} // namespace platform::sys
