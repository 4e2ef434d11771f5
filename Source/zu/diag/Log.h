#pragma once
// The engine's log: one file (log.zulog in the per-user data folder), one line
// per call, each line prefixed with the time since Init, the channel and the
// level: "[hh:mm:ss:mmm][channel][level]: text". Errors are flushed at once so
// a crash right after keeps them. Until Init opens the file every call does
// nothing. Main thread only.
#include <cstdint>
#include <cstdio>

namespace zu::diag {

// A fixed underlying type: scripts may log at any number (written as given),
// and every int is then a value of the type.
enum LogLevel : int
{
    LogTrace = 0,
    LogInfo = 1,
    LogWarning = 2,
    LogError = 3,
};

class CLog
{
public:
    CLog();
    // Logs "log destroyed" and closes the file.
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Takes the start time and opens (truncates) the file; logs "log created".
    // A file that cannot be opened leaves logging off without a word.
    void Init(const wchar_t* path);

    // One line from a printf format. Texts from scripts or data go in as
    // arguments ("%s"), never as the format.
    void LogA(const char* channel, LogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // One line from a wide printf format (wide strings as %ls), written as UTF-8.
    void LogW(const char* channel, LogLevel level, const wchar_t* format, ...);

    void Flush();

private:
    bool WritesLevel(LogLevel level) const;
    void WritePrefix(const char* channel, LogLevel level);
    void EndLine(LogLevel level);

    FILE* m_File;
    bool m_SkipTrace;
    uint32_t m_StartTime;
};

// The one log, created on first use and never destroyed.
class g_Log
{
public:
    static CLog& Instance();
};

} // namespace zu::diag
