#pragma once
// The engine's log: one file (log.zulog in the per-user data folder), one line
// per call, each line prefixed with the time since Init, the channel and the
// level: "[hh:mm:ss:mmm][channel][level]: text". Errors are flushed at once so
// a crash right after keeps them; the other lines are written in blocks, none
// kept back longer than kMaxHeldMs once the frame loop's FlushIfDue or a later
// line sees it is due, so a kill loses at most the last moment's lines.
//
// Until Init opens the file, lines are dropped, or kept once KeepEarlyLines
// has asked for it: Init then writes them first. A log that has no file (Init
// without a path), whose file cannot be opened, or whose file stops taking
// lines (a full disk) writes to the standard error stream instead, saying so
// in its first line there.
//
// A text is one line: its trailing line ends are dropped, so that nothing
// written after it (a count) lands on a line without a prefix; line ends
// inside it are written as they stand.
//
// A fault that comes on every frame (a script error of a handler called each
// frame) would write its line sixty times a second, hours on end: such lines
// go through LogRepeatable, which writes a text the first time its place
// comes and after that counts the comings from that place, whatever their
// texts, writing the last text again with its count at most once every
// kRepeatPeriodMs and once more at the game's close. Main thread only.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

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
    // What is kept of the lines logged before the file opens, in bytes; the
    // lines past it are counted, and the count is logged.
    static constexpr size_t kMaxEarlyBytes = 1024 * 1024;
    // How long, in ms of GetTicksCount, a line below LogError may wait in the
    // file's buffer: short enough that the file is never more than a second
    // behind, long enough that a busy frame's lines go out in one write.
    static constexpr uint32_t kMaxHeldMs = 500;
    // How often, in ms of GetTicksCount, a line that keeps coming is written
    // again with its count: the log shows the fault goes on, a few lines an
    // hour rather than millions.
    static constexpr uint32_t kRepeatPeriodMs = 60000;
    // How many places LogRepeatable counts at a time. A new place past them
    // drops the place that came longest ago (its count written first), so a
    // run that meets ever new places keeps what it counts bounded.
    static constexpr size_t kMaxRepeatPlaces = 256;

    CLog();
    // Logs "log destroyed" and closes the file.
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Lines logged from now until Init are kept for it, when no file is open
    // yet; otherwise nothing changes.
    void KeepEarlyLines();

    // Takes the start time and opens (truncates) the file, writes the lines
    // kept for it and logs "log created". Null, or a file that cannot be
    // opened, sends the log to the standard error stream.
    void Init(const wchar_t* path);

    // One line from a printf format. Texts from scripts or data go in as
    // arguments ("%s"), never as the format.
    void LogA(const char* channel, LogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // LogA for callers that take a format and its arguments themselves.
    void LogV(const char* channel, LogLevel level, const char* format, va_list arguments)
        __attribute__((format(printf, 4, 0)));
    // One line from a wide printf format (wide strings as %ls), written as UTF-8.
    void LogW(const char* channel, LogLevel level, const wchar_t* format, ...);

    // A line that may come again and again. Its place is the first
    // placeLength bytes of its text (the whole text by default): where a
    // fault comes from, when its text names it and changes with each coming.
    // The first time its place comes (on this channel and level, since Init)
    // the text is written as it stands; after that each coming is counted,
    // and once kRepeatPeriodMs has passed since the place's line was last
    // written the place's last text is written again with the count of the
    // comings since then: "<text> (12 times more since its last line)".
    // False when the coming was counted (its place came before), its count
    // line written or not; true when its text went as a line of its own
    // wherever the log writes (nowhere while it writes nothing).
    bool LogRepeatable(const char* channel, LogLevel level, const std::string& text,
                       size_t placeLength = std::string::npos);
    // Writes the counts of the repeated lines still waiting for their line; the
    // application does at its close, so the log's end says how often each
    // fault came.
    void LogRepeatCounts();
    // Forgets the places LogRepeatable counts, their waiting counts unwritten:
    // each place's next coming is a first one again (tests that meet the same
    // fault again).
    void ForgetRepeats() { m_Repeats.clear(); }

    void Flush();
    // One line from any thread, at any time, as often as need be, while the
    // game goes on: the end watch's notices. Nothing allocates, and it waits
    // for nothing longer than kAtOnceWaitMs: the main thread may be stuck
    // anywhere (inside an allocation, inside a write to the log). It waits
    // its turn at the log's lines, so that it lands inside no other line,
    // and has it as soon as the line being written is done. Then, to a log
    // file (a regular file), the lines held in its buffer go out, then this
    // one; to anything else (standard error, a pipe) this one goes in a
    // single attempt that cannot block, and what cannot go at once (a full
    // pipe, a stopped terminal) is dropped, as it is before Init. Without a
    // turn in time (a write that is stuck) the line is dropped: written
    // then, it would split the line being written. The lines the main
    // thread logs afterwards follow it.
    void WriteAtOnce(const char* channel, LogLevel level, const char* text);
    // The program's last line, written as WriteAtOnce writes, before the
    // program ends at once: nothing the log writes later goes after it
    // (the log keeps its turn), and without a turn in time it still goes,
    // on a line of its own after whatever the stuck write left.
    void WriteLastLine(const char* channel, LogLevel level, const char* text);
    // How long a line at once waits for its turn, in ms of the system's clock.
    static constexpr unsigned kAtOnceWaitMs = 200;
    // Flushes when the oldest line not yet flushed has waited kMaxHeldMs;
    // the frame loop calls it, so lines reach the file while nothing else is logged.
    void FlushIfDue();

    // Whether lines go to the standard error stream.
    bool WritesToStandardError() const { return m_ToStandardError; }

private:
    bool WritesLevel(LogLevel level) const;
    bool IsFlushDue() const;
    // "[hh:mm:ss:mmm]", the time since Init, without allocating.
    static constexpr size_t kTimeSize = 32;
    void FormatTime(char (&out)[kTimeSize]) const;
    std::string Prefix(const char* channel, LogLevel level) const;
    // Writes the prefix, the text without its trailing line ends and one end of line.
    void WriteLine(const char* channel, LogLevel level, const char* text, size_t length);
    // Writes one whole line (prefix, text, end of line) where the log goes.
    void Write(const std::string& line, LogLevel level);
    // The file failed: the log goes on on standard error.
    void FallBack(const char* why);
    // Closes the log's file, if open, and sets the one that follows (null for none).
    void SetFile(FILE* file);
    // WriteAtOnce and WriteLastLine.
    void WriteLineAtOnce(const char* channel, LogLevel level, const char* text, bool last);
    // The main thread's turn at the lines (a line's write, a flush, the file
    // closed or replaced): a line at once waiting for its turn goes first.
    std::unique_lock<std::timed_mutex> TakeTurn();
    // Makes WriteAtOnce's descriptor for the one the log now writes to
    // (-1, or one not open: none).
    void KeepAtOnceDescriptor(int descriptor);
    // Channel, level and place of the lines LogRepeatable counts.
    using RepeatPlace = std::tuple<std::string, LogLevel, std::string>;
    struct Repeats
    {
        std::string text;     // the place's last text
        uint32_t lastWritten; // GetTicksCount when its line was last written
        unsigned long since;  // comings since then
        uint64_t lastCame;    // the number of the place's last coming, of all comings
    };
    // The place's last text with the count of its comings since its last line.
    void LogRepeatCount(const RepeatPlace& place, Repeats& repeats);
    // Makes room for a new place: the one that came longest ago goes, its count written.
    void DropQuietestPlace();

    // Set and closed on the main thread on its turn (m_Turn), so that a line
    // at once, which uses the file on its own turn only, never meets a file
    // being closed nor a line half written.
    FILE* m_File;
    // The turn at the log's lines: the main thread takes it for each line,
    // a line at once waits for it, at most kAtOnceWaitMs.
    std::timed_mutex m_Turn;
    // A line at once waits for the turn (m_AtOnceWaiting), holding
    // m_AtOnceGate: the main thread passes the gate before it takes its next
    // turn, so that the waiting line has the turn once the line being
    // written is done.
    std::atomic<bool> m_AtOnceWaiting;
    std::timed_mutex m_AtOnceGate;
    bool m_FileIsRegular; // on the turn: a regular file never blocks a write for long
    // Where a line at once goes when it does not go through the FILE: a
    // descriptor of the log's own, and whether a write to it could block, so
    // that it is tried only when poll says there is room. One word, so that
    // every compiler makes it lock-free with no library: the descriptor
    // times two, plus one when it is guarded; -1 for none.
    std::atomic<int> m_AtOnce;
    static_assert(std::atomic<int>::is_always_lock_free, "WriteAtOnce must never wait for it");
    // How many WriteAtOnce calls are using m_AtOnce now.
    std::atomic<int> m_WritingAtOnce;
    // The descriptors m_AtOnce held before, kept open while a WriteAtOnce
    // may be writing to one of them yet.
    std::vector<int> m_ReplacedAtOnce;
    bool m_SkipTrace;
    // Atomic: WriteAtOnce reads it from another thread.
    std::atomic<uint32_t> m_StartTime;
    bool m_ToStandardError;
    std::string m_Path; // UTF-8, for the notices
    // Lines written to the file since its last flush, and when the first of them was.
    bool m_Held;
    uint32_t m_HeldSince;
    bool m_KeepEarly;
    std::string m_Early;
    unsigned long m_EarlyDropped;
    // The places LogRepeatable counts, at most kMaxRepeatPlaces (a log
    // opened again by Init starts them anew: its file has none of them).
    std::map<RepeatPlace, Repeats> m_Repeats;
    uint64_t m_RepeatComings;
};

// The one log, created on first use and never destroyed.
class g_Log
{
public:
    static CLog& Instance();
};

} // namespace zu::diag
