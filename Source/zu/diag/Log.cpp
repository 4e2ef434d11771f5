#include "zu/diag/Log.h"

#include "zu/diag/WideFormat.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Time.h"
#include "zu/misc/unicode.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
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

CLog::CLog()
    : m_File(nullptr), m_SkipTrace(false), m_StartTime(GetTicksCount()), m_ToStandardError(false), m_Held(false),
      m_HeldSince(0), m_KeepEarly(false), m_EarlyDropped(0)
{
}

CLog::~CLog()
{
    LogA("log", LogInfo, "log destroyed");
    if (m_File)
        std::fclose(m_File);
}

void CLog::KeepEarlyLines()
{
    if (!m_File && !m_ToStandardError)
        m_KeepEarly = true;
}

void CLog::Init(const wchar_t* path)
{
    m_StartTime = GetTicksCount();
    // A second Init reopens the log; the stream of the first is not left open.
    if (m_File) {
        std::fclose(m_File);
        m_File = nullptr;
    }
    m_ToStandardError = false;
    m_Path = path ? zu::misc::WStringToUTF8(path) : std::string();
    if (path)
        m_File = ZUfopen(path, L"wt");

    // The lines kept so far go first, wherever the log goes now.
    const std::string early = std::move(m_Early);
    const unsigned long dropped = m_EarlyDropped;
    m_Early.clear();
    m_EarlyDropped = 0;
    m_KeepEarly = false;
    m_Repeats.clear();
    if (!m_File) {
        m_ToStandardError = true;
        if (path)
            LogA("log", LogError, "the log file \"%s\" cannot be opened (%s); the log goes to standard error",
                 m_Path.c_str(), std::strerror(errno));
    }
    if (!early.empty())
        Write(early, LogError);
    if (dropped != 0)
        LogA("log", LogWarning, "%lu lines logged before the log opened were not kept", dropped);
    LogA("log", LogInfo, "log created");
}

bool CLog::WritesLevel(LogLevel level) const
{
    return (m_File || m_ToStandardError || m_KeepEarly) && !(m_SkipTrace && level == LogTrace);
}

std::string CLog::Prefix(const char* channel, LogLevel level) const
{
    // Unsigned 32-bit arithmetic, so the count stays right across the tick counter's wrap.
    const uint32_t elapsed = GetTicksCount() - m_StartTime;
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "[%02i:%02i:%02i:%03i][", static_cast<int>(elapsed / 3600000u),
                  static_cast<int>((elapsed / 60000u) % 60u), static_cast<int>((elapsed / 1000u) % 60u),
                  static_cast<int>(elapsed % 1000u));
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "][%i]: ", static_cast<int>(level));
    return std::string(prefix) + (channel ? channel : "") + suffix;
}

void CLog::Write(const std::string& line, LogLevel level)
{
    if (m_File) {
        std::fputs(line.c_str(), m_File);
        if (!m_Held) {
            m_Held = true;
            m_HeldSince = GetTicksCount();
        }
        // A failing flush falls back by itself.
        if (level >= LogError || IsFlushDue())
            Flush();
        if (m_File && !std::ferror(m_File))
            return;
        // The line is not lost with the file: it goes on standard error, after the notice.
        if (m_File)
            FallBack(std::strerror(errno));
    }
    if (m_ToStandardError) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    if (m_Early.size() + line.size() <= kMaxEarlyBytes)
        m_Early += line;
    else
        ++m_EarlyDropped;
}

void CLog::FallBack(const char* why)
{
    std::fclose(m_File);
    m_File = nullptr;
    m_ToStandardError = true;
    LogA("log", LogError, "the log file \"%s\" cannot be written (%s); the log goes on on standard error; "
                          "lines since its last flush may be missing there",
         m_Path.c_str(), why);
}

void CLog::LogA(const char* channel, LogLevel level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogV(channel, level, format, arguments);
    va_end(arguments);
}

void CLog::LogV(const char* channel, LogLevel level, const char* format, va_list arguments)
{
    if (!WritesLevel(level) || !format)
        return;
    std::string line = Prefix(channel, level);
    // Most lines fit the buffer and are formatted once; a longer one again, at its length.
    char buffer[1024];
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer) {
        line.append(buffer, static_cast<size_t>(length));
    } else if (length > 0) {
        const size_t at = line.size();
        line.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(&line[at], static_cast<size_t>(length) + 1, format, again);
        line.resize(at + static_cast<size_t>(length));
    }
    va_end(again);
    line += '\n';
    Write(line, level);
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

    std::string line = Prefix(channel, level);
    line += formatted ? zu::misc::WStringToUTF8(text) : std::string("(line could not be formatted)");
    line += '\n';
    Write(line, level);
}

void CLog::LogRepeatable(const char* channel, LogLevel level, const std::string& text)
{
    if (!WritesLevel(level))
        return;
    const uint32_t now = GetTicksCount();
    RepeatedLine line(channel ? channel : "", level, text);
    const auto found = m_Repeats.find(line);
    if (found == m_Repeats.end()) {
        LogA(channel, level, "%s", text.c_str());
        m_Repeats.emplace(std::move(line), Repeats{now, 0});
        return;
    }
    Repeats& repeats = found->second;
    ++repeats.since;
    // Unsigned, so the age stays right across the tick counter's wrap.
    if (now - repeats.lastWritten < kRepeatPeriodMs)
        return;
    LogRepeatCount(found->first, repeats.since);
    repeats = Repeats{now, 0};
}

void CLog::LogRepeatCounts()
{
    const uint32_t now = GetTicksCount();
    for (auto& [line, repeats] : m_Repeats) {
        if (repeats.since == 0)
            continue;
        LogRepeatCount(line, repeats.since);
        repeats = Repeats{now, 0};
    }
}

void CLog::LogRepeatCount(const RepeatedLine& line, unsigned long count)
{
    LogA(std::get<0>(line).c_str(), std::get<1>(line), "%s (%lu %s more since its last line)",
         std::get<2>(line).c_str(), count, count == 1 ? "time" : "times");
}

void CLog::Flush()
{
    m_Held = false;
    if (m_File && (std::fflush(m_File) != 0 || std::ferror(m_File)))
        FallBack(std::strerror(errno));
}

bool CLog::IsFlushDue() const
{
    // Unsigned, so the age stays right across the tick counter's wrap.
    return m_Held && GetTicksCount() - m_HeldSince >= kMaxHeldMs;
}

void CLog::FlushIfDue()
{
    if (IsFlushDue())
        Flush();
}

CLog& g_Log::Instance()
{
    static CLog* log = new CLog();
    return *log;
}

} // namespace zu::diag
