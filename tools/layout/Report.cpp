/*
 * Formats printf-style lines onto one shared stream, which stays open between calls.
 */
#include "Report.h"

#include <cstdarg>

namespace layout {

namespace {

FILE* g_Report = nullptr;

} // namespace

bool OpenReport(const std::string& path)
{
    g_Report = path.empty() ? stdout : std::fopen(path.c_str(), "w");
    return g_Report != nullptr;
}

void Report(const char* format, ...)
{
    // Without an opened report, or after opening failed, lines go to the standard output.
    FILE* const out = g_Report != nullptr ? g_Report : stdout;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(out, format, arguments);
    va_end(arguments);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace layout
