/*
 * Counts directory entries with the non-throwing iterator calls, so a folder that cannot be opened
 * gives 0.
 */
#include "support/OpenDescriptors.h"

#include <filesystem>

namespace zu::test {

size_t CountOpenDescriptors()
{
    size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}

} // namespace zu::test
