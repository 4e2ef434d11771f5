#pragma once
// Lines for faults that code meets again and again, such as a sound a
// script plays on every click or a label made for every list row with the
// same missing font: the first meeting is logged, the later ones are not.
// Main thread only.
#include "zu/diag/Log.h"

#include <string>

namespace zu::diag {

// Logs the line through g_Log as LogA does, unless a line of the same key
// has been logged this way before in this process.
void LogOnceA(const std::string& key, const char* channel, LogLevel level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace zu::diag
