#include "zu/diag/LogOnce.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <vector>

namespace zu::diag {

void LogOnceA(const std::string& key, const char* channel, LogLevel level, const char* format, ...)
{
    // Never destroyed: lines may still be logged during static destruction.
    static std::set<std::string>* const logged = new std::set<std::string>();
    if (!format || !logged->insert(key).second)
        return;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length >= 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        g_Log::Instance().LogA(channel, level, "%s", text.data());
    }
    va_end(again);
}

} // namespace zu::diag
