#pragma once
// How many file descriptors the process holds, so a test can see that an
// operation that failed half-way closed what it had opened.
#include <cstddef>

namespace zu::test {

// The entries of /proc/self/fd (the one used to list them included).
size_t CountOpenDescriptors();

} // namespace zu::test
