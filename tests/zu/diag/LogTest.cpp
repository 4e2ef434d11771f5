#include "zu/diag/Log.h"

#include "platform/sys/BrokenPipe.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(zu::test::ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines the file gained since `seen` of them were read, without their
// time; `seen` becomes the count of lines now.
std::vector<std::string> NewLines(const std::string& path, size_t& seen)
{
    const std::vector<std::string> lines = Lines(path);
    std::vector<std::string> written;
    for (size_t i = seen; i < lines.size(); ++i)
        written.push_back(lines[i].substr(lines[i].find("][") + 1));
    seen = lines.size();
    return written;
}

// While one lives, standard error (descriptor 2) writes where the
// descriptor it takes does.
class StandardErrorRedirect
{
public:
    explicit StandardErrorRedirect(int descriptor) : m_Descriptor(descriptor)
    {
        std::fflush(stderr);
        m_Saved = dup(STDERR_FILENO);
        EXPECT_EQ(dup2(descriptor, STDERR_FILENO), STDERR_FILENO);
    }
    ~StandardErrorRedirect()
    {
        std::fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        close(m_Saved);
        close(m_Descriptor);
    }
    StandardErrorRedirect(const StandardErrorRedirect&) = delete;
    StandardErrorRedirect& operator=(const StandardErrorRedirect&) = delete;

private:
    const int m_Descriptor;
    int m_Saved;
};

// While one lives, standard error writes into a pipe or a socket the test
// reads and fills.
class StandardErrorChannel
{
public:
    enum Kind { Pipe, Socket };

    explicit StandardErrorChannel(Kind kind)
    {
        int ends[2] = {-1, -1}; // read, write
        const int made = kind == Pipe ? pipe2(ends, O_CLOEXEC)
                                      : socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        EXPECT_EQ(made, 0);
        m_Read = ends[0];
        m_Write = ends[1];
        fcntl(m_Read, F_SETFL, O_NONBLOCK);
        m_Redirect.emplace(m_Write);
    }
    ~StandardErrorChannel() { close(m_Read); }
    StandardErrorChannel(const StandardErrorChannel&) = delete;
    StandardErrorChannel& operator=(const StandardErrorChannel&) = delete;

    // Writes until the channel takes not one byte more. Standard error
    // itself stays a blocking one, as a program's is.
    void Fill() const
    {
        const int flags = fcntl(m_Write, F_GETFL);
        fcntl(m_Write, F_SETFL, flags | O_NONBLOCK);
        const std::string filler(4096, '.');
        for (size_t size = filler.size(); size > 0;)
            if (write(m_Write, filler.data(), size) < 0)
                size /= 2;
        fcntl(m_Write, F_SETFL, flags);
    }
    // Reads all the channel holds, which leaves it room.
    std::string Drain() const
    {
        std::string read;
        char buffer[4096];
        for (ssize_t now; (now = ::read(m_Read, buffer, sizeof buffer)) > 0;)
            read.append(buffer, size_t(now));
        return read;
    }

private:
    int m_Read = -1;
    int m_Write = -1;
    std::optional<StandardErrorRedirect> m_Redirect;
};

class LogTest : public testing::Test
{
protected:
    // Opens the log on a new file, its own or standard error into it (a game
    // started with 2>file).
    void InitOnFile(zu::diag::CLog& log, bool toStandardError)
    {
        m_Redirect.reset();
        std::filesystem::remove(m_Path);
        if (toStandardError)
            m_Redirect.emplace(open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        log.Init(toStandardError ? nullptr : Wide(m_Path).c_str());
    }

    zu::test::TempDir m_Dir;
    zu::test::ManualClock m_Clock{5000};
    std::string m_Path = m_Dir.File("log.zulog");
    std::optional<StandardErrorRedirect> m_Redirect;
};

TEST_F(LogTest, NothingIsWrittenBeforeInit)
{
    zu::diag::CLog log;
    log.LogA("app", zu::diag::LogError, "%s", "lost");
    log.LogW("app", zu::diag::LogError, L"%ls", L"lost");
    log.Flush();
}

// A log that cannot keep its lines in its file writes them to the standard
// error stream: no file named, a file that cannot be opened (a missing or
// read-only folder) and a file that stops taking lines (a full disk).
TEST_F(LogTest, ALogWithoutAWritableFileGoesToStandardError)
{
    const struct
    {
        const char* name;
        std::string path; // empty: no file named
        const char* notice;
    } rows[] = {
        {"no file", "", nullptr},
        {"unopenable", m_Dir.File("missing/folder/log.zulog"), "cannot be opened"},
        {"full disk", "/dev/full", "cannot be written"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::internal::CaptureStderr();
        {
            zu::diag::CLog log;
            log.KeepEarlyLines();
            log.LogA("gamepack", zu::diag::LogError, "early %s", "line");
            log.Init(row.path.empty() ? nullptr : Wide(row.path).c_str());
            EXPECT_TRUE(log.WritesToStandardError() || row.path == "/dev/full");
            log.LogA("app", zu::diag::LogInfo, "info %i", 1);
            log.LogA("app", zu::diag::LogError, "error %i", 2);
            log.Flush();
            EXPECT_TRUE(log.WritesToStandardError());
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (row.notice != nullptr) {
            EXPECT_NE(err.find(row.notice), std::string::npos) << err;
        }
        EXPECT_NE(err.find("[gamepack][3]: early line\n"), std::string::npos) << err;
        EXPECT_NE(err.find("[app][3]: error 2\n"), std::string::npos) << err;
        if (row.path != "/dev/full") {
            EXPECT_NE(err.find("[app][1]: info 1\n"), std::string::npos) << err;
        }
        EXPECT_NE(err.find("[log][1]: log destroyed\n"), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("missing")));
}

// Lines logged before the file opens are kept once asked for, and written
// first; past the limit they are counted instead.
TEST_F(LogTest, EarlyLinesAreKeptForTheFile)
{
    {
        zu::diag::CLog log;
        log.LogA("app", zu::diag::LogInfo, "not kept");
        log.KeepEarlyLines();
        log.LogA("gamepack", zu::diag::LogError, "game.pack is invalid");
        log.LogW("app", zu::diag::LogTrace, L"wide %ls", L"early");
        log.Init(Wide(m_Path).c_str());
        log.Flush();
        const std::vector<std::string> lines = Lines(m_Path);
        ASSERT_EQ(lines.size(), 3u) << zu::test::ReadFile(m_Path);
        EXPECT_NE(lines[0].find("[gamepack][3]: game.pack is invalid"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("[app][0]: wide early"), std::string::npos) << lines[1];
        EXPECT_EQ(lines[2], "[00:00:00:000][log][1]: log created");
    }
    {
        zu::diag::CLog log;
        log.KeepEarlyLines();
        const std::string text(1000, 'x');
        const size_t count = zu::diag::CLog::kMaxEarlyBytes / 1000 + 10;
        for (size_t i = 0; i < count; ++i)
            log.LogA("app", zu::diag::LogInfo, "%s", text.c_str());
        log.Init(Wide(m_Path).c_str());
        log.Flush();
        const std::string written = zu::test::ReadFile(m_Path);
        EXPECT_LE(written.size(), zu::diag::CLog::kMaxEarlyBytes + 1000);
        EXPECT_NE(written.find("lines logged before the log opened were not kept"), std::string::npos);
    }
}

TEST_F(LogTest, InitTruncatesAndLogsCreation)
{
    m_Dir.Write("log.zulog", "old contents\n");
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.Flush();
    EXPECT_EQ(Lines(m_Path), std::vector<std::string>{"[00:00:00:000][log][1]: log created"});
}

TEST_F(LogTest, PrefixHoldsTimeSinceInitChannelAndLevel)
{
    struct Row
    {
        uint32_t start;
        uint32_t elapsed;
        zu::diag::LogLevel level;
        std::string prefix;
    };
    const Row rows[] = {
        {5000, 62345, zu::diag::LogInfo, "[00:01:02:345][gamepack][1]: "},
        {5000, 3725004, zu::diag::LogWarning, "[01:02:05:004][gamepack][2]: "},
        {0, 100u * 3600000u, zu::diag::LogTrace, "[100:00:00:000][gamepack][0]: "},
        // The tick counter wraps between Init and the line.
        {0xFFFFFF00u, 0x200, zu::diag::LogError, "[00:00:00:512][gamepack][3]: "},
    };
    for (const Row& row : rows) {
        zu::diag::CLog log;
        m_Clock.Set(row.start);
        log.Init(Wide(m_Path).c_str());
        m_Clock.Advance(row.elapsed);
        log.LogA("gamepack", row.level, "loaded %i files", 3);
        log.Flush();
        const std::vector<std::string> lines = Lines(m_Path);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], row.prefix + "loaded 3 files");
    }
}

TEST_F(LogTest, WideLinesAreWrittenAsUtf8BesideNarrowOnes)
{
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.LogA("lua", zu::diag::LogInfo, "narrow %s", "first");
    log.LogW("lua", zu::diag::LogInfo, L"wide %ls %i %s", L"\u00fcber \u4e2d", 7, "sp\xC3\xA4t");
    log.LogA("lua", zu::diag::LogInfo, "narrow again");
    const std::wstring longText(5000, L'\u00e9');
    log.LogW("lua", zu::diag::LogInfo, L"%ls", longText.c_str());
    log.Flush();

    const std::vector<std::string> lines = Lines(m_Path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "[00:00:00:000][lua][1]: narrow first");
    EXPECT_EQ(lines[2], "[00:00:00:000][lua][1]: wide \xC3\xBC" "ber \xE4\xB8\xAD 7 sp\xC3\xA4t");
    EXPECT_EQ(lines[3], "[00:00:00:000][lua][1]: narrow again");
    std::string longUtf8;
    for (int i = 0; i < 5000; ++i)
        longUtf8 += "\xC3\xA9";
    EXPECT_EQ(lines[4], "[00:00:00:000][lua][1]: " + longUtf8) << "long lines are not cut";
}

TEST_F(LogTest, WideLineThatCannotBeFormattedLeavesANotice)
{
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.LogW("lua", zu::diag::LogError, L"bad %s", "\xFF\xFE"); // not UTF-8
    const std::vector<std::string> lines = Lines(m_Path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[00:00:00:000][lua][3]: (line could not be formatted)");
}

TEST_F(LogTest, OnlyErrorsAreFlushedAtOnce)
{
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.LogA("app", zu::diag::LogWarning, "warning");
    log.LogW("app", zu::diag::LogWarning, L"wide warning");
    EXPECT_EQ(zu::test::ReadFile(m_Path), "") << "lower levels stay buffered";

    log.LogA("app", zu::diag::LogError, "error");
    EXPECT_EQ(Lines(m_Path).size(), 4u);
    log.LogW("app", zu::diag::LogError, L"wide error");
    EXPECT_EQ(Lines(m_Path).size(), 5u);
}

// A line at once comes from another thread, while the game goes on or at
// its very end: it follows the lines held in the file's buffer, and the
// lines logged after it follow it, none written over it; so too on a
// standard error that goes to a file (a game started with 2>file).
TEST_F(LogTest, ALineAtOnceComesBetweenTheHeldLinesAndTheLaterOnes)
{
    for (const bool toStandardError : {false, true}) {
        SCOPED_TRACE(toStandardError ? "standard error into a file" : "the log's file");
        zu::diag::CLog log;
        InitOnFile(log, toStandardError);
        log.LogA("app", zu::diag::LogInfo, "held");
        std::thread([&log] { log.WriteAtOnce("app", zu::diag::LogWarning, "a notice\n"); }).join();
        log.LogA("app", zu::diag::LogInfo, "later");
        std::thread([&log] { log.WriteAtOnce("app", zu::diag::LogError, "the last"); }).join();
        size_t seen = 0;
        EXPECT_EQ(NewLines(m_Path, seen), (std::vector<std::string>{"[log][1]: log created", "[app][1]: held",
                                                                    "[app][2]: a notice", "[app][1]: later",
                                                                    "[app][3]: the last"}));
    }
}

// The main thread logs long lines, which cross the file's buffer, while
// lines at once come from another thread: each line at once waits for the
// line being written, so that every line of the file is whole, and none at
// once is lost. So too on a standard error that goes to a file.
TEST_F(LogTest, LinesAtOnceSplitNoLineTheMainThreadWrites)
{
    constexpr int kAtOnce = 40;
    const std::string longText(700, 'y');
    for (const bool toStandardError : {false, true}) {
        SCOPED_TRACE(toStandardError ? "standard error into a file" : "the log's file");
        zu::diag::CLog log;
        InitOnFile(log, toStandardError);
        std::atomic<bool> done{false};
        std::thread atOnce([&log, &done] {
            for (int i = 0; i < kAtOnce; ++i)
                log.WriteAtOnce("app", zu::diag::LogWarning, "at once");
            done = true;
        });
        for (int i = 0; i < 200 || !done; ++i)
            log.LogA("loop", zu::diag::LogInfo, "%s", longText.c_str());
        atOnce.join();
        log.Flush();
        int whole = 0;
        for (const std::string& line : Lines(m_Path)) {
            const std::string text = line.substr(line.find("][") + 1);
            if (text == "[app][2]: at once")
                ++whole;
            else if (text != "[loop][1]: " + longText && text != "[log][1]: log created")
                ADD_FAILURE() << "a line split: " << line.substr(0, 80) << "...";
        }
        EXPECT_EQ(whole, kAtOnce);
    }
}

// The program's last line comes after the lines the file holds and, while
// the main thread goes on logging to the end, after every line it wrote:
// the log keeps its turn, so nothing lands after it.
TEST_F(LogTest, TheLastLineIsTheLastOfTheFile)
{
    // Never destroyed, as the program's log: its turn stays taken.
    zu::diag::CLog* const log = new zu::diag::CLog();
    static std::vector<zu::diag::CLog*> kept;
    kept.push_back(log);
    log->Init(Wide(m_Path).c_str());
    log->LogA("app", zu::diag::LogInfo, "held");
    static std::atomic<int> logged;
    logged = 0;
    // A loop that runs on until the program ends; here, for good.
    std::thread([log] {
        for (;;) {
            log->LogA("loop", zu::diag::LogError, "looping");
            ++logged;
        }
    }).detach();
    while (logged < 100)
        std::this_thread::yield();
    log->WriteLastLine("app", zu::diag::LogError, "the end");
    const std::vector<std::string> lines = Lines(m_Path);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(lines[1].find("][") + 1), "[app][1]: held");
    EXPECT_EQ(lines.back().substr(lines.back().find("][") + 1), "[app][3]: the end");
    for (size_t i = 2; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(lines[i].find("][") + 1), "[loop][3]: looping");
}

// A log on standard error that takes no more (a full pipe, a terminal
// whose output is stopped) does not hold up a line at once: the line is
// dropped, and the next one goes through whole once there is room. A
// socket, which cannot be opened anew, is asked first whether it has room.
TEST_F(LogTest, ALineAtOnceToAStandardErrorThatTakesNoMoreIsDropped)
{
    // Far longer than the call takes on the slowest machine: it waits for nothing.
    constexpr std::chrono::seconds kBound(30);
    for (const auto kind : {StandardErrorChannel::Pipe, StandardErrorChannel::Socket}) {
        SCOPED_TRACE(kind == StandardErrorChannel::Pipe ? "a pipe" : "a socket");
        const StandardErrorChannel channel(kind);
        zu::diag::CLog log;
        log.Init(nullptr);
        ASSERT_TRUE(log.WritesToStandardError());
        channel.Fill();

        std::promise<void> written;
        std::future<void> returned = written.get_future();
        std::thread writer([&log, &written] {
            log.WriteAtOnce("app", zu::diag::LogError, "dropped");
            written.set_value();
        });
        const bool atOnce = returned.wait_for(kBound) == std::future_status::ready;
        // Room for a writer stuck on the full channel, so the test ends either way.
        std::string held = channel.Drain();
        writer.join();
        EXPECT_TRUE(atOnce) << "the line waited for room";
        held += channel.Drain();
        EXPECT_EQ(held.find("dropped"), std::string::npos);

        log.WriteAtOnce("app", zu::diag::LogWarning, "through");
        EXPECT_EQ(channel.Drain(), "[00:00:00:000][app][2]: through\n");
    }
}

// Standard error is a pipe whose reader has gone (a game started with
// `2>&1 | head` that has quit): with SIGPIPE caught, as the program has it,
// each write fails, the line is dropped, and the log goes on.
TEST_F(LogTest, ALogWhoseReaderHasGoneDropsItsLinesAndGoesOn)
{
    struct sigaction before = {};
    sigaction(SIGPIPE, nullptr, &before);
    platform::sys::IgnoreBrokenPipes();
    {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        close(ends[0]);
        const StandardErrorRedirect redirect(ends[1]);
        zu::diag::CLog log;
        log.Init(nullptr);
        log.LogA("app", zu::diag::LogInfo, "dropped");
        log.LogA("app", zu::diag::LogError, "dropped too");
        std::thread([&log] { log.WriteAtOnce("app", zu::diag::LogWarning, "dropped at once"); }).join();
        EXPECT_TRUE(log.WritesToStandardError());
    }
    sigaction(SIGPIPE, &before, nullptr);
}

// A log opened again and again (a test's log each time) keeps no descriptor
// of the files it had before, nor the descriptor WriteAtOnce had for them.
TEST_F(LogTest, ALogOpenedAgainKeepsNoDescriptorsOfTheFilesBefore)
{
    const auto openDescriptors = [] {
        const std::filesystem::directory_iterator listed("/proc/self/fd");
        return std::distance(begin(listed), end(listed));
    };
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.WriteAtOnce("app", zu::diag::LogInfo, "at once");
    const auto once = openDescriptors();
    testing::internal::CaptureStderr();
    for (int time = 0; time < 3; ++time) {
        log.Init(Wide(m_Path).c_str());
        log.WriteAtOnce("app", zu::diag::LogInfo, "at once");
        log.Init(nullptr);
        log.WriteAtOnce("app", zu::diag::LogInfo, "at once");
        log.Init(Wide(m_Path).c_str());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(openDescriptors(), once);
}

// Lines below the error level wait in the file's buffer for at most
// kMaxHeldMs, counted from the oldest of them: the frame loop's FlushIfDue,
// or any later line, writes them out once that time has passed.
TEST_F(LogTest, HeldLinesReachTheFileOnceTheirTimeIsUp)
{
    constexpr uint32_t kHeld = zu::diag::CLog::kMaxHeldMs;
    const struct
    {
        const char* name;
        uint32_t start;
        uint32_t waited;
        bool laterLine; // a second line instead of the frame's FlushIfDue
        size_t linesOnDisk;
    } rows[] = {
        {"a frame before the time is up", 5000, kHeld - 1, false, 0},
        {"a frame when it is up", 5000, kHeld, false, 3},
        {"a line before the time is up", 5000, kHeld - 1, true, 0},
        {"a line when it is up", 5000, kHeld, true, 4},
        {"a frame across the tick counter's wrap", 0xFFFFFF00u, kHeld, false, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zu::diag::CLog log;
        m_Clock.Set(row.start);
        log.Init(Wide(m_Path).c_str());
        log.LogA("app", zu::diag::LogInfo, "first");
        m_Clock.Advance(row.waited / 2);
        log.LogW("app", zu::diag::LogWarning, L"second");
        m_Clock.Advance(row.waited - row.waited / 2);
        if (row.laterLine)
            log.LogA("app", zu::diag::LogTrace, "third");
        else
            log.FlushIfDue();
        EXPECT_EQ(Lines(m_Path).size(), row.linesOnDisk);
    }
}

// A fault of every frame (a script error of a handler called each frame)
// writes its line the first time; after that its comings are counted, and
// the line is written again with its count at most once a minute, by the
// clock the log reads, and when the game closes (LogRepeatCounts). Another
// text, or the same text on another channel or level, is a line of its own.
TEST_F(LogTest, ALineThatKeepsComingIsCountedAndWrittenAgainAtMostOnceAMinute)
{
    constexpr uint32_t kMinute = zu::diag::CLog::kRepeatPeriodMs;
    const struct
    {
        const char* what;
        uint32_t after;     // ms since the row before
        int times;          // comings, 16 ms apart after the first
        const char* channel; // null: LogRepeatCounts instead
        zu::diag::LogLevel level;
        const char* text;
        std::vector<std::string> written;
    } rows[] = {
        {"the first time", 0, 1, "lua", zu::diag::LogError, "fault", {"[lua][3]: fault"}},
        {"every frame for a second", 16, 60, "lua", zu::diag::LogError, "fault", {}},
        {"another text", 0, 1, "lua", zu::diag::LogError, "other fault", {"[lua][3]: other fault"}},
        {"the same text at another level", 0, 1, "lua", zu::diag::LogWarning, "fault", {"[lua][2]: fault"}},
        {"the same text on another channel", 0, 1, "quest", zu::diag::LogError, "fault", {"[quest][3]: fault"}},
        {"just before the minute is up", kMinute - 16 * 60 - 1, 1, "lua", zu::diag::LogError, "fault", {}},
        {"when it is up", 1, 1, "lua", zu::diag::LogError, "fault",
         {"[lua][3]: fault (62 times more since its last line)"}},
        {"within the next minute", 1000, 3, "lua", zu::diag::LogError, "fault", {}},
        {"the close", 0, 1, nullptr, zu::diag::LogError, "", {"[lua][3]: fault (3 times more since its last line)"}},
        {"a second close", 0, 1, nullptr, zu::diag::LogError, "", {}},
        {"once more after the close", kMinute, 1, "lua", zu::diag::LogError, "fault",
         {"[lua][3]: fault (1 time more since its last line)"}},
    };
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.Flush();
    size_t before = Lines(m_Path).size();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_Clock.Advance(row.after);
        for (int time = 0; time < row.times; ++time) {
            if (time != 0)
                m_Clock.Advance(16);
            if (row.channel)
                log.LogRepeatable(row.channel, row.level, row.text);
            else
                log.LogRepeatCounts();
        }
        log.Flush();
        EXPECT_EQ(NewLines(m_Path, before), row.written);
    }

    // A log opened again has none of the lines: the first coming is written in full.
    log.Init(Wide(m_Path).c_str());
    log.LogRepeatable("lua", zu::diag::LogError, "fault");
    const std::vector<std::string> reopened = Lines(m_Path);
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(reopened[1].substr(reopened[1].find("][") + 1), "[lua][3]: fault");
}

// The comings from one place (the first placeLength bytes of the text) are
// counted as one line's, whatever their texts, and the count line carries
// the last text. A text given no place is its own place. LogRepeatable
// answers true only for a coming written as a line of its own.
TEST_F(LogTest, TheComingsFromOnePlaceAreCountedWithTheLastText)
{
    constexpr size_t kWhole = std::string::npos;
    const struct
    {
        const char* what;
        uint32_t after;     // ms since the row before
        const char* text;   // null: LogRepeatCounts instead
        size_t placeLength;
        bool own;           // LogRepeatable wrote the text as a line of its own
        std::vector<std::string> written;
    } rows[] = {
        {"the first time", 0, "level.lua:3: frame 1", 12, true, {"[lua][3]: level.lua:3: frame 1"}},
        {"another text from the place", 16, "level.lua:3: frame 2", 12, false, {}},
        {"another place", 16, "level.lua:4: frame 2", 12, true, {"[lua][3]: level.lua:4: frame 2"}},
        {"a third text from the first place", 16, "level.lua:3: frame 3", 12, false, {}},
        {"a text of its own", 16, "frame 3", kWhole, true, {"[lua][3]: frame 3"}},
        {"another text of its own", 16, "frame 4", kWhole, true, {"[lua][3]: frame 4"}},
        {"when the minute is up", zu::diag::CLog::kRepeatPeriodMs, "level.lua:3: frame 5", 12, false,
         {"[lua][3]: level.lua:3: frame 5 (3 times more since its last line)"}},
        {"the place once more", 16, "level.lua:3: frame 6", 12, false, {}},
        {"the close", 0, nullptr, 0, false, {"[lua][3]: level.lua:3: frame 6 (1 time more since its last line)"}},
    };
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.Flush();
    size_t seen = Lines(m_Path).size();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_Clock.Advance(row.after);
        if (row.text)
            EXPECT_EQ(log.LogRepeatable("lua", zu::diag::LogError, row.text, row.placeLength), row.own);
        else
            log.LogRepeatCounts();
        log.Flush();
        EXPECT_EQ(NewLines(m_Path, seen), row.written);
    }
}

// What the log counts is bounded: a new place past kMaxRepeatPlaces drops
// the place that came longest ago, writing its count first, and that place
// coming again is a first coming, written in full. A place that keeps
// coming is kept, however many others come and go.
TEST_F(LogTest, ThePlacesCountedAreBounded)
{
    constexpr size_t kMax = zu::diag::CLog::kMaxRepeatPlaces;
    zu::diag::CLog log;
    log.Init(Wide(m_Path).c_str());
    log.Flush();
    size_t seen = Lines(m_Path).size();
    const auto come = [&log](const std::string& text) { log.LogRepeatable("lua", zu::diag::LogError, text); };
    come("old fault");
    come("old fault");
    come("steady fault");
    std::vector<std::string> expected = {"[lua][3]: old fault", "[lua][3]: steady fault"};
    // Up to the bound: each new place written, none dropped.
    for (size_t place = 2; place < kMax; ++place) {
        come("fault " + std::to_string(place));
        come("steady fault");
        expected.push_back("[lua][3]: fault " + std::to_string(place));
    }
    log.Flush();
    EXPECT_EQ(NewLines(m_Path, seen), expected);

    const struct
    {
        const char* what;
        const char* text; // null: LogRepeatCounts instead
        std::vector<std::string> written;
    } rows[] = {
        {"a place past the bound", "one place too many",
         {"[lua][3]: old fault (1 time more since its last line)", "[lua][3]: one place too many"}},
        {"the dropped place again", "old fault", {"[lua][3]: old fault"}},
        {"the place that kept coming", "steady fault", {}},
        {"the close", nullptr,
         {"[lua][3]: steady fault (" + std::to_string(kMax - 1) + " times more since its last line)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.text)
            come(row.text);
        else
            log.LogRepeatCounts();
        log.Flush();
        EXPECT_EQ(NewLines(m_Path, seen), row.written);
    }
}

// A text is one line however it ends: its trailing line ends are dropped,
// so a count written after it stays on its line with its prefix. Line ends
// inside a text are written as they stand (a box's caption and text).
TEST_F(LogTest, ATextEndingInALineEndIsOneLine)
{
    const struct
    {
        const char* what;
        void (*log)(zu::diag::CLog& log);
        std::vector<std::string> written;
    } rows[] = {
        {"a narrow text", [](zu::diag::CLog& log) { log.LogA("lua", zu::diag::LogError, "%s", "fault\n"); },
         {"[lua][3]: fault"}},
        {"a wide text", [](zu::diag::CLog& log) { log.LogW("lua", zu::diag::LogError, L"%ls", L"fault\r\n"); },
         {"[lua][3]: fault"}},
        {"a text that comes again, and its count",
         [](zu::diag::CLog& log) {
             for (int time = 0; time < 3; ++time)
                 log.LogRepeatable("lua", zu::diag::LogError, "Can't match function to call f.\n");
             log.LogRepeatCounts();
         },
         {"[lua][3]: Can't match function to call f.",
          "[lua][3]: Can't match function to call f. (2 times more since its last line)"}},
        {"line ends inside",
         [](zu::diag::CLog& log) {
             log.LogA("message", zu::diag::LogInfo, "caption: %s\nmessage: %s", "Lua Error", "fault\n");
         },
         {"[message][1]: caption: Lua Error", "message: fault"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        zu::diag::CLog log;
        log.Init(Wide(m_Path).c_str());
        log.Flush();
        size_t seen = Lines(m_Path).size();
        row.log(log);
        log.Flush();
        EXPECT_EQ(NewLines(m_Path, seen), row.written);
    }
}

TEST_F(LogTest, DestructionIsLogged)
{
    auto log = std::make_unique<zu::diag::CLog>();
    log->Init(Wide(m_Path).c_str());
    m_Clock.Advance(1500);
    log.reset();
    const std::vector<std::string> lines = Lines(m_Path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[00:00:01:500][log][1]: log destroyed");
}

TEST_F(LogTest, SingletonIsOneLog)
{
    EXPECT_EQ(&zu::diag::g_Log::Instance(), &zu::diag::g_Log::Instance());
}

} // namespace
