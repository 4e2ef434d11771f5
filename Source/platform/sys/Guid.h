#pragma once
// Random identifiers (version 4 UUIDs) from libuuid.
#include <string>

namespace platform::sys {

// A new random UUID as 36 characters: 8-4-4-4-12 hexadecimal digits with hyphens.
std::string NewGuidText();

} // namespace platform::sys
