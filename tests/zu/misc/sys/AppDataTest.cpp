/*
 * Fixes the environment through a scoped object, then checks how the data root is chosen and how a
 * company and a product folder are joined below it. Expected folders are wide text ending in '/'.
 * A refused name gives false, an empty folder and a log line, so the second test points the shared
 * log at a temporary file before it makes any call.
 */
#include "zu/misc/sys/AppData.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "zu/diag/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppDataTest, PlatformFolderIsTheXdgDataFolder)
{
    zu::test::ScopedEnvironment env;
    // The two bytes C3 BC are UTF-8 for U+00FC, so the expected text shows both the decoding and
    // the added '/'.
    env.Set("XDG_DATA_HOME", "/data/\xC3\xBC");
    EXPECT_EQ(zu::misc::GetAppDataFolderForPlatform(), L"/data/\u00fc/");
    env.Set("XDG_DATA_HOME", std::nullopt);
    env.Set("HOME", "/home/player");
    EXPECT_EQ(zu::misc::GetAppDataFolderForPlatform(), L"/home/player/.local/share/");
}

TEST(AppDataTest, CompanyAndProductMustStayBelowTheRoot)
{
    zu::test::TempDir dir;
    zu::diag::CLog& log = zu::diag::g_Log::Instance();
    const std::string logPath = dir.File("log.zulog");
    log.Init(std::wstring(logPath.begin(), logPath.end()).c_str());

    zu::test::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", "/data");
    struct Row
    {
        std::wstring company;
        std::wstring product;
        std::wstring folder; // empty: refused
    };
    // The last row passes the length 6 because the literal alone would end at its embedded null
    // and arrive as the harmless name "Ma".
    const Row rows[] = {
        {L"Maker", L"Game", L"/data/Maker/Game/"},
        {L"M\u00e4ker", L"Game 2", L"/data/M\u00e4ker/Game 2/"},
        {L"..", L"Game", L""},
        {L"Maker", L".", L""},
        {L"", L"Game", L""},
        {L"Maker", L"", L""},
        {L"../../etc", L"Game", L""},
        {L"Maker", L"a/b", L""},
        {L"Maker", L"..\\up", L""},
        {std::wstring(L"Ma\0ker", 6), L"Game", L""},
    };
    for (const Row& row : rows) {
        // Starts non-empty so that a refusal that forgets to clear the output is noticed.
        std::wstring folder = L"stale";
        EXPECT_EQ(zu::misc::GetAppDataFolder(row.company, row.product, folder), !row.folder.empty());
        EXPECT_EQ(folder, row.folder);
    }
    // The log has to be flushed before its file is read back.
    log.Flush();
    const std::string written = zu::test::ReadFile(logPath);
    EXPECT_NE(written.find("[appdata][3]: company \"..\" cannot name a folder of its own"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("[appdata][3]: product \"a/b\" cannot name a folder of its own"),
              std::string::npos);
}

TEST(AppDataTest, NoRootNoFolder)
{
    zu::test::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", std::nullopt);
    env.Set("HOME", std::nullopt);
    // Without $HOME the user database is asked; only a user without a home has no root.
    const std::wstring root = zu::misc::GetAppDataFolderForPlatform();
    std::wstring folder = L"stale";
    EXPECT_EQ(zu::misc::GetAppDataFolder(L"Maker", L"Game", folder), !root.empty());
    EXPECT_EQ(folder, root.empty() ? L"" : root + L"Maker/Game/");
}

} // namespace
