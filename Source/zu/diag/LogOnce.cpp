#include "zu/diag/LogOnce.h"

#include <cstdarg>
#include <set>

namespace zu::diag {

void LogOnceA(const std::string& key, const char* channel, LogLevel level, const char* format, ...)
{
    // Never destroyed: lines may still be logged during static destruction.
    static std::set<std::string>* const logged = new std::set<std::string>();
    if (!format || !logged->insert(key).second)
        return;
    va_list arguments;
    va_start(arguments, format);
    g_Log::Instance().LogV(channel, level, format, arguments);
    va_end(arguments);
}

} // namespace zu::diag
