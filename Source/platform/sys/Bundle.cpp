/*
 * Reads the resources folder from the environment afresh on each call.
 */
#include "platform/sys/Bundle.h"

#include <cstdlib>

namespace platform::sys {

std::string MainBundleResourcesFolder()
{
    const char* const folder = std::getenv(kResourcesFolderVariable);
    // An unset variable gives null, which std::string must not be built from.
    return folder != nullptr ? folder : "";
}

} // namespace platform::sys
