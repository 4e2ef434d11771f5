#include "zu/diag/Log.h"

#include "zu/diag/WideFormat.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Time.h"
#include "zu/misc/unicode.h"

#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

namespace zu::diag {

namespace {

// A wide line is formatted into a buffer that starts at this many characters
// and doubles while the text does not fit, up to the last size below. A line
// that still does not fit (or holds a text the C library cannot convert) is
// logged as a notice rather than dropped without trace.
constexpr size_t kFirstWideLineChars = 1024;
constexpr size_t kLastWideLineChars = 65536;

bool FormatWideLine(const wchar_t* format, va_list arguments, std::wstring& out)
{
    for (size_t size = kFirstWideLineChars; size <= kLastWideLineChars; size *= 2) {
        std::vector<wchar_t> buffer(size);
        va_list attempt;
        va_copy(attempt, arguments);
        const int length = detail::FormatWide(buffer.data(), buffer.size(), format, attempt);
        va_end(attempt);
        if (length >= 0) {
            out.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
    }
    return false;
}

} // namespace

CLog::CLog() : m_File(nullptr), m_SkipTrace(false), m_StartTime(0) {}

CLog::~CLog()
{
    LogA("log", LogInfo, "log destroyed");
    if (m_File)
        std::fclose(m_File);
}

void CLog::Init(const wchar_t* path)
{
    m_StartTime = GetTicksCount();
    // A second Init reopens the log; the stream of the first is not left open.
    if (m_File)
        std::fclose(m_File);
    m_File = ZUfopen(path, L"wt");
    LogA("log", LogInfo, "log created");
}

bool CLog::WritesLevel(LogLevel level) const
{
    return m_File && !(m_SkipTrace && level == LogTrace);
}

void CLog::WritePrefix(const char* channel, LogLevel level)
{
    // Unsigned 32-bit arithmetic, so the count stays right across the tick counter's wrap.
    const uint32_t elapsed = GetTicksCount() - m_StartTime;
    std::fprintf(m_File, "[%02i:%02i:%02i:%03i][%s][%i]: ", static_cast<int>(elapsed / 3600000u),
                 static_cast<int>((elapsed / 60000u) % 60u), static_cast<int>((elapsed / 1000u) % 60u),
                 static_cast<int>(elapsed % 1000u), channel ? channel : "", static_cast<int>(level));
}

void CLog::EndLine(LogLevel level)
{
    std::fputc('\n', m_File);
    if (level >= LogError)
        std::fflush(m_File);
}

void CLog::LogA(const char* channel, LogLevel level, const char* format, ...)
{
    if (!WritesLevel(level) || !format)
        return;
    WritePrefix(channel, level);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(m_File, format, arguments);
    va_end(arguments);
    EndLine(level);
}

void CLog::LogW(const char* channel, LogLevel level, const wchar_t* format, ...)
{
    if (!WritesLevel(level) || !format)
        return;
    // The stream is narrow (the prefix and LogA write bytes); a wide write to
    // it would fail and lose the text, so the line is formatted wide and
    // written as UTF-8.
    std::wstring text;
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = FormatWideLine(format, arguments, text);
    va_end(arguments);

    WritePrefix(channel, level);
    if (formatted)
        std::fputs(zu::misc::WStringToUTF8(text).c_str(), m_File);
    else
        std::fputs("(line could not be formatted)", m_File);
    EndLine(level);
}

void CLog::Flush()
{
    if (m_File)
        std::fflush(m_File);
}

CLog& g_Log::Instance()
{
    static CLog* log = new CLog();
    return *log;
}

} // namespace zu::diag
