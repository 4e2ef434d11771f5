#include "zu/diag/Log.h"

#include "zu/diag/WideFormat.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Time.h"
#include "zu/misc/unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <unistd.h>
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

// The length of the text without the line ends it closes with.
size_t WithoutTrailingLineEnds(const char* text, size_t length)
{
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    return length;
}

} // namespace

CLog::CLog()
    : m_File(nullptr), m_SkipTrace(false), m_StartTime(GetTicksCount()), m_ToStandardError(false), m_Held(false),
      m_HeldSince(0), m_KeepEarly(false), m_EarlyDropped(0), m_RepeatComings(0)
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

void CLog::FormatTime(char (&out)[kTimeSize]) const
{
    // Unsigned 32-bit arithmetic, so the count stays right across the tick counter's wrap.
    const uint32_t elapsed = GetTicksCount() - m_StartTime;
    std::snprintf(out, kTimeSize, "[%02i:%02i:%02i:%03i]", static_cast<int>(elapsed / 3600000u),
                  static_cast<int>((elapsed / 60000u) % 60u), static_cast<int>((elapsed / 1000u) % 60u),
                  static_cast<int>(elapsed % 1000u));
}

std::string CLog::Prefix(const char* channel, LogLevel level) const
{
    char time[kTimeSize];
    FormatTime(time);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "][%i]: ", static_cast<int>(level));
    return std::string(time) + "[" + (channel ? channel : "") + suffix;
}

void CLog::WriteLastLine(const char* channel, LogLevel level, const char* text)
{
    char time[kTimeSize];
    FormatTime(time);
    char line[2048];
    const int formatted = std::snprintf(line, sizeof line, "%s[%s][%i]: %s\n", time, channel ? channel : "",
                                        static_cast<int>(level), text ? text : "");
    if (formatted <= 0)
        return;
    const size_t length = std::min(size_t(formatted), sizeof line - 1);
    FILE* const file = m_File ? m_File : stderr;
    // The main thread holds the file only while it writes a line: a file
    // busy for longer is stuck with it, and gets this line past its buffer.
    constexpr int kLockTries = 200;
    bool locked = false;
    for (int tries = 0; tries < kLockTries && !(locked = ftrylockfile(file) == 0); ++tries) {
        const timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    if (locked) {
        fwrite_unlocked(line, 1, length, file);
        fflush_unlocked(file);
        funlockfile(file);
        return;
    }
    const int descriptor = fileno_unlocked(file);
    for (size_t written = 0; written < length;) {
        const ssize_t now = write(descriptor, line + written, length - written);
        if (now <= 0 && errno != EINTR)
            return;
        if (now > 0)
            written += size_t(now);
    }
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
    // Most lines fit the buffer and are formatted once; a longer one again, at its length.
    char buffer[1024];
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length > 0 && static_cast<size_t>(length) >= sizeof buffer) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, again);
        WriteLine(channel, level, text.data(), static_cast<size_t>(length));
    } else {
        WriteLine(channel, level, buffer, length > 0 ? static_cast<size_t>(length) : 0);
    }
    va_end(again);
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

    const std::string line = formatted ? zu::misc::WStringToUTF8(text) : std::string("(line could not be formatted)");
    WriteLine(channel, level, line.data(), line.size());
}

void CLog::WriteLine(const char* channel, LogLevel level, const char* text, size_t length)
{
    std::string line = Prefix(channel, level);
    line.append(text, WithoutTrailingLineEnds(text, length));
    line += '\n';
    Write(line, level);
}

bool CLog::LogRepeatable(const char* channel, LogLevel level, const std::string& text, size_t placeLength)
{
    if (!WritesLevel(level))
        return true;
    const uint32_t now = GetTicksCount();
    // Kept without its line ends: the count goes after it on the same line.
    std::string line(text, 0, WithoutTrailingLineEnds(text.data(), text.size()));
    RepeatPlace place(channel ? channel : "", level, line.substr(0, placeLength));
    ++m_RepeatComings;
    const auto found = m_Repeats.find(place);
    if (found == m_Repeats.end()) {
        if (m_Repeats.size() >= kMaxRepeatPlaces)
            DropQuietestPlace();
        LogA(channel, level, "%s", line.c_str());
        m_Repeats.emplace(std::move(place), Repeats{std::move(line), now, 0, m_RepeatComings});
        return true;
    }
    Repeats& repeats = found->second;
    repeats.text = std::move(line);
    ++repeats.since;
    repeats.lastCame = m_RepeatComings;
    // Unsigned, so the age stays right across the tick counter's wrap.
    if (now - repeats.lastWritten >= kRepeatPeriodMs)
        LogRepeatCount(found->first, repeats);
    return false;
}

void CLog::LogRepeatCounts()
{
    for (auto& [place, repeats] : m_Repeats)
        if (repeats.since != 0)
            LogRepeatCount(place, repeats);
}

void CLog::LogRepeatCount(const RepeatPlace& place, Repeats& repeats)
{
    LogA(std::get<0>(place).c_str(), std::get<1>(place), "%s (%lu %s more since its last line)",
         repeats.text.c_str(), repeats.since, repeats.since == 1 ? "time" : "times");
    repeats.lastWritten = GetTicksCount();
    repeats.since = 0;
}

void CLog::DropQuietestPlace()
{
    auto quietest = m_Repeats.begin();
    for (auto place = m_Repeats.begin(); place != m_Repeats.end(); ++place)
        if (place->second.lastCame < quietest->second.lastCame)
            quietest = place;
    if (quietest->second.since != 0)
        LogRepeatCount(quietest->first, quietest->second);
    m_Repeats.erase(quietest);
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
