#include "zu/diag/Log.h"

#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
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

class LogTest : public testing::Test
{
protected:
    zu::test::TempDir m_Dir;
    zu::test::ManualClock m_Clock{5000};
    std::string m_Path = m_Dir.File("log.zulog");
};

TEST_F(LogTest, NothingIsWrittenBeforeInit)
{
    zu::diag::CLog log;
    log.LogA("app", zu::diag::LogError, "%s", "lost");
    log.LogW("app", zu::diag::LogError, L"%ls", L"lost");
    log.Flush();
}

TEST_F(LogTest, UnopenableFileLeavesLoggingOff)
{
    zu::diag::CLog log;
    log.Init(Wide(m_Dir.File("missing/folder/log.zulog")).c_str());
    log.LogA("app", zu::diag::LogError, "lost");
    log.Flush();
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("missing")));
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
