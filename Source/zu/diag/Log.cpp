#include "zu/diag/Log.h"

#include "zu/diag/WideFormat.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Time.h"
#include "zu/misc/unicode.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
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

// The longest line WriteAtOnce writes, its end of line included: it formats
// on the stack, and a longer text is cut. Within PIPE_BUF, so that a pipe
// takes the line whole or not at all.
constexpr size_t kAtOnceLineBytes = 2048;
static_assert(kAtOnceLineBytes <= PIPE_BUF);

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

// m_AtOnce's word.
int AtOnceWord(int descriptor, bool guarded)
{
    return descriptor < 0 ? -1 : descriptor * 2 + (guarded ? 1 : 0);
}

// One attempt at writing the line to m_AtOnce's descriptor: what does not go
// at once is dropped.
void WriteOnce(int word, const char* line, size_t length)
{
    if (word < 0)
        return;
    const int descriptor = word / 2;
    const bool guarded = (word & 1) != 0;
    if (guarded) {
        pollfd room = {descriptor, POLLOUT, 0};
        if (poll(&room, 1, 0) != 1 || room.revents != POLLOUT)
            return;
        // A socket is told not to wait; anything else has room for the line, as poll said.
        if (send(descriptor, line, length, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0 || errno != ENOTSOCK)
            return;
    }
    while (write(descriptor, line, length) < 0 && errno == EINTR) {
    }
}

} // namespace

CLog::CLog()
    : m_File(nullptr), m_AtOnceWaiting(false), m_FileIsRegular(false), m_AtOnce(-1), m_WritingAtOnce(0),
      m_SkipTrace(false), m_StartTime(GetTicksCount()), m_ToStandardError(false), m_Held(false), m_HeldSince(0),
      m_KeepEarly(false), m_EarlyDropped(0), m_RepeatComings(0)
{
}

CLog::~CLog()
{
    LogA("log", LogInfo, "log destroyed");
    SetFile(nullptr);
    KeepAtOnceDescriptor(-1);
    // Nobody writes at once through a log being destroyed.
    for (const int descriptor : m_ReplacedAtOnce)
        close(descriptor);
}

void CLog::KeepEarlyLines()
{
    if (!m_File && !m_ToStandardError)
        m_KeepEarly = true;
}

void CLog::Init(const wchar_t* path)
{
    m_StartTime = GetTicksCount();
    // A second Init reopens the log; the stream of the first is not left
    // open, and is closed before the file opens again (its buffer would land
    // in the truncated file).
    SetFile(nullptr);
    // No line at once until the file opens: the old file's descriptor would
    // write into the file truncated anew.
    KeepAtOnceDescriptor(-1);
    m_ToStandardError = false;
    m_Path = path ? zu::misc::WStringToUTF8(path) : std::string();
    FILE* const file = path ? ZUfopen(path, L"wt") : nullptr;
    const int openError = errno;
    SetFile(file);
    KeepAtOnceDescriptor(m_File ? fileno(m_File) : STDERR_FILENO);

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
                 m_Path.c_str(), std::strerror(openError));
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

void CLog::WriteAtOnce(const char* channel, LogLevel level, const char* text)
{
    WriteLineAtOnce(channel, level, text, false);
}

void CLog::WriteLastLine(const char* channel, LogLevel level, const char* text)
{
    WriteLineAtOnce(channel, level, text, true);
}

void CLog::WriteLineAtOnce(const char* channel, LogLevel level, const char* text, bool last)
{
    char time[kTimeSize];
    FormatTime(time);
    const char* const shown = text ? text : "";
    const int textLength = static_cast<int>(std::min(WithoutTrailingLineEnds(shown, std::strlen(shown)),
                                                     kAtOnceLineBytes));
    // An end of line first, sent only when the line must begin a line of its
    // own after a write that did not end its line.
    char buffer[1 + kAtOnceLineBytes];
    buffer[0] = '\n';
    char* const line = buffer + 1;
    const int formatted = std::snprintf(line, kAtOnceLineBytes, "%s[%s][%i]: %.*s\n", time, channel ? channel : "",
                                        static_cast<int>(level), textLength, shown);
    if (formatted <= 0)
        return;
    // A line cut to fit still ends its line.
    const size_t length = std::min(size_t(formatted), kAtOnceLineBytes - 1);
    line[length - 1] = '\n';

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAtOnceWaitMs);
    std::unique_lock<std::timed_mutex> turn(m_Turn, std::defer_lock);
    {
        std::unique_lock<std::timed_mutex> gate(m_AtOnceGate, deadline);
        if (gate.owns_lock()) {
            m_AtOnceWaiting.store(true);
            turn.try_lock_until(deadline);
            m_AtOnceWaiting.store(false);
        }
    }
    if (turn.owns_lock() && m_File && m_FileIsRegular) {
        // After the lines the file holds, and before the later ones.
        fwrite_unlocked(line, 1, length, m_File);
        fflush_unlocked(m_File);
    } else if (turn.owns_lock() || last) {
        // Counted before the descriptor is read: a descriptor replaced since
        // stays open until the count drops (KeepAtOnceDescriptor).
        ++m_WritingAtOnce;
        const int atOnce = m_AtOnce.load();
        if (turn.owns_lock())
            WriteOnce(atOnce, line, length);
        else
            WriteOnce(atOnce, buffer, length + 1);
        --m_WritingAtOnce;
    }
    // The program ends: nothing goes after its last line.
    if (last && turn.owns_lock())
        turn.release();
}

std::unique_lock<std::timed_mutex> CLog::TakeTurn()
{
    if (m_AtOnceWaiting.load()) {
        // Past the gate once the line at once has had its turn.
        const std::lock_guard<std::timed_mutex> gate(m_AtOnceGate);
    }
    return std::unique_lock<std::timed_mutex>(m_Turn);
}

void CLog::Write(const std::string& line, LogLevel level)
{
    if (m_File) {
        bool failed = false;
        int error = 0;
        {
            // Only the log writes to its file, each time on its turn: the
            // FILE's own lock would be a second one.
            const std::unique_lock<std::timed_mutex> turn = TakeTurn();
            fputs_unlocked(line.c_str(), m_File);
            if (!m_Held) {
                m_Held = true;
                m_HeldSince = GetTicksCount();
            }
            if (level >= LogError || IsFlushDue()) {
                m_Held = false;
                fflush_unlocked(m_File);
            }
            failed = ferror_unlocked(m_File) != 0;
            error = errno;
        }
        if (!failed)
            return;
        // The line is not lost with the file: it goes on standard error, after the notice.
        FallBack(std::strerror(error));
    }
    if (m_ToStandardError) {
        // A stream whose reader has gone fails the write (SIGPIPE ends
        // nothing, platform/sys/BrokenPipe.h): the line is dropped, and the
        // game goes on.
        const std::unique_lock<std::timed_mutex> turn = TakeTurn();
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
    SetFile(nullptr);
    m_ToStandardError = true;
    KeepAtOnceDescriptor(STDERR_FILENO);
    LogA("log", LogError, "the log file \"%s\" cannot be written (%s); the log goes on on standard error; "
                          "lines since its last flush may be missing there",
         m_Path.c_str(), why);
}

void CLog::SetFile(FILE* file)
{
    struct stat status;
    const bool regular = file && fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    // A pipe or a terminal gets each line whole before the next: a line at
    // once, which goes beside the FILE there, then never lands on the tail
    // of one that the buffer holds yet.
    if (file && !regular)
        std::setvbuf(file, nullptr, _IOLBF, 0);
    const std::unique_lock<std::timed_mutex> turn = TakeTurn();
    if (m_File)
        std::fclose(m_File);
    m_File = file;
    m_FileIsRegular = regular;
}

void CLog::KeepAtOnceDescriptor(int descriptor)
{
    int atOnce = -1;
    struct stat status;
    const bool open = fstat(descriptor, &status) == 0;
    if (open && S_ISREG(status.st_mode)) {
        // The same open file: the line goes where the file is, and what the
        // log writes after it does not overwrite it.
        atOnce = AtOnceWord(fcntl(descriptor, F_DUPFD_CLOEXEC, 0), false);
    } else if (open) {
        // A pipe or a terminal, opened anew: an open file of its own that
        // does not wait for room (O_NONBLOCK on the shared one would make the
        // program's own writes fail instead of wait).
        char path[32];
        std::snprintf(path, sizeof path, "/proc/self/fd/%i", descriptor);
        atOnce = AtOnceWord(::open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), false);
        // A socket, or no /proc: the same open file, written only when poll finds room.
        if (atOnce < 0)
            atOnce = AtOnceWord(fcntl(descriptor, F_DUPFD_CLOEXEC, 0), true);
    }
    const int replaced = m_AtOnce.exchange(atOnce);
    if (replaced >= 0)
        m_ReplacedAtOnce.push_back(replaced / 2);
    // No WriteAtOnce counted after the exchange: any one counted later reads
    // the new descriptor, so the replaced ones are no longer in use (the
    // atomics' single order makes it so). Otherwise they wait for the next time.
    if (m_WritingAtOnce.load() == 0) {
        for (const int descriptor : m_ReplacedAtOnce)
            close(descriptor);
        m_ReplacedAtOnce.clear();
    }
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
    if (!m_File)
        return;
    bool failed = false;
    int error = 0;
    {
        const std::unique_lock<std::timed_mutex> turn = TakeTurn();
        failed = fflush_unlocked(m_File) != 0 || ferror_unlocked(m_File) != 0;
        error = errno;
    }
    if (failed)
        FallBack(std::strerror(error));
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
