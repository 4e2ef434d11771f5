#pragma once
// What the test layout saw, one line per happening ("down 0 212 180 left",
// "char 97", "mode 1280 1024 1"), on the standard output or in a file, each
// line flushed at once so that a script can wait for it.
#include <cstdio>
#include <string>

namespace layout {

// Where the lines go: the file, or the standard output when the path is
// empty; false when the file cannot be made.
bool OpenReport(const std::string& path);
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace layout
