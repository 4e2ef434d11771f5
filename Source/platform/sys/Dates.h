#pragma once
// Calendar dates in the user's own style.
#include <ctime>
#include <string>

namespace platform::sys {

// The local date of time in the short date style ("%x") of the user's locale
// (the LC_TIME the environment names, or the C locale when that one is not
// installed). False when the date cannot be formatted.
bool FormatShortDate(time_t time, std::string& out);

} // namespace platform::sys
