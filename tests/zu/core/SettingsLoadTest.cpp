/*
 * Loads XML settings files from a temporary directory and checks the tree that results, the value
 * returned and the lines logged. A test writes its files into the fixture's directory, makes that
 * the working directory, loads by relative path and reads the tree back. The game pack is state
 * shared by the whole process, so tests that depend on its presence or absence skip themselves
 * when an earlier test has settled it the other way.
 */
#include "zu/core/Settings.h"

#include "SettingsTestSupport.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/GamePackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using zu::core::CSettings;
using zu::core::CSettingsGroup;

namespace {

using zu::test::ChildNames;

const std::string& kHead = zu::test::kXmlHead;

// Widens byte by byte, so it is right only for ASCII: each byte of a UTF-8 sequence would become a
// character of its own.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

class SettingsLoadTest : public testing::Test
{
protected:
    zu::test::LogCapture m_Log;
    zu::test::TempDir m_Dir;
    CSettings m_Settings;
};

TEST_F(SettingsLoadTest, DirectLoadTakesRelativePathsFromTheWorkingDirectory)
{
    m_Dir.Write("properties/gui.xml", kHead + "<gui><window id='w'/></gui>");
    zu::test::WorkingDirectory cwd(m_Dir.Path());
    EXPECT_TRUE(m_Settings.LoadXmlDirect(L"properties/gui.xml"));
    EXPECT_TRUE(m_Settings.LoadXmlDirect(Wide(m_Dir.File("properties/gui.xml"))));
    // The second load, by full path, appends to the first instead of replacing it, hence two
    // groups of the same name.
    EXPECT_EQ(ChildNames(m_Settings), (std::vector<std::string>{"gui", "gui"}));
    EXPECT_EQ(m_Settings.GetChild("gui").GetChild("window").GetValue("id"), "w");
    EXPECT_TRUE(m_Log.Contains("[core][0]: CSettings::LoadXml loading properties/gui.xml")) << m_Log.Text();
}

TEST_F(SettingsLoadTest, DirectLoadFailuresAreLogged)
{
    m_Dir.Write("broken.xml", kHead + "<a><b>");
    zu::test::WorkingDirectory cwd(m_Dir.Path());
    EXPECT_FALSE(m_Settings.LoadXmlDirect(L"missing.xml"));
    EXPECT_FALSE(m_Settings.LoadXmlDirect(L"broken.xml"));
    // An overlong path has to end in a plain false as well; no log line is asked for it.
    EXPECT_FALSE(m_Settings.LoadXmlDirect(std::wstring(600, L'x')));
    EXPECT_TRUE(m_Log.Contains("[core][3]: CSettings::LoadXml failed on file missing.xml")) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("[core][3]: CSettings::LoadXml failed on file broken.xml")) << m_Log.Text();
    // What was read before the fault stays.
    EXPECT_EQ(ChildNames(m_Settings.GetChild("a")), std::vector<std::string>{"b"});
}

TEST_F(SettingsLoadTest, PackLoadReadsLooseFilesWithoutAPack)
{
    m_Dir.Write("game.xml", kHead + "<settings company='Maker' product='Game'/>");
    zu::test::WorkingDirectory cwd(m_Dir.Path());
    if (zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";
    EXPECT_TRUE(m_Settings.LoadXml("game.xml"));
    EXPECT_EQ(m_Settings.GetChild("settings").GetValue("company"), "Maker");
    EXPECT_FALSE(m_Settings.LoadXml("missing.xml"));
    EXPECT_TRUE(m_Log.Contains("[core][0]: CSettings::LoadXml loading game.xml")) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("[core][3]: CSettings::LoadXml failed on file missing.xml")) << m_Log.Text();
}

TEST_F(SettingsLoadTest, PackLoadPrefersThePack)
{
    m_Dir.Write("content/game.xml", kHead + "<settings from='pack'/>");
    m_Dir.Write("game.xml", kHead + "<settings from='disk'/>");
    std::string error;
    // The order matters: the pack must be on disk and its directory current before the first
    // question to the global instance, whose answer holds for the rest of the process.
    ASSERT_TRUE(zu::BuildGamePack(m_Dir.File("content"), m_Dir.File("game.pack"), error)) << error;
    zu::test::WorkingDirectory cwd(m_Dir.Path());
    // The pack is mapped once per process, by whoever asks first.
    if (!zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "the game pack was opened by an earlier test of this process";
    EXPECT_TRUE(m_Settings.LoadXml("game.xml"));
    EXPECT_EQ(m_Settings.GetChild("settings").GetValue("from"), "pack");
}

TEST_F(SettingsLoadTest, LoadByMaskFallsBackToTheSecondMask)
{
    m_Dir.Write("properties/a.xml", kHead + "<g><i n='1'/></g>");
    m_Dir.Write("properties/b.xml", kHead + "<g><i n='2'/><i n='3'/></g><h/>");
    // A name beyond ASCII names its file, in the loading and in the log.
    m_Dir.Write("properties/\xc3\xa9t\xc3\xa9.xml", kHead + "<summer/>");
    m_Dir.Write("fallback/c.cfg", kHead + "<g><i n='4'/></g>");
    zu::test::WorkingDirectory cwd(m_Dir.Path());
    if (zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";

    const zu::test::LogCapture log;
    // 3 counts the files loaded: the first mask matches a.xml, b.xml and the accented name, so
    // c.cfg is left alone.
    EXPECT_EQ(zu::core::LoadByMask(m_Settings, L"properties/*.xml", L"fallback/*.cfg"), 3);
    EXPECT_EQ(m_Settings.EnumChildren("g"), 2u);
    EXPECT_EQ(m_Settings.EnumChildren("summer"), 1u);
    EXPECT_TRUE(log.Contains("loading properties/\xc3\xa9t\xc3\xa9.xml\n")) << log.Text();
    CSettings fallback;
    EXPECT_EQ(zu::core::LoadByMask(fallback, L"nothing/*.xml", L"fallback/*.cfg"), 1);
    EXPECT_EQ(fallback.GetChild("g").GetChild("i").GetValue("n"), "4");

    CSettings grouped;
    // Gathers the children of each g group under one group named all: one i from a.xml and two
    // from b.xml make three. The walk below would also show h or summer, as an empty number, if
    // they were filed there.
    EXPECT_TRUE(zu::core::LoadGroups(grouped, L"properties/*.xml", L"fallback/*.cfg", "all", "g", true));
    const CSettingsGroup& all = grouped.GetChild("all");
    EXPECT_EQ(all.EnumChildren("i"), 3u);
    std::vector<std::string> numbers;
    for (const CSettingsGroup* i = all.GetFirstChildRef(); i; i = i->GetNextSiblingRef())
        numbers.push_back(i->GetValue("n"));
    // Sorted because the order in which a mask delivers its files is not part of the check.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));

    CSettings swapped;
    // With false as the last argument the fallback mask is taken although the first one has
    // matches, so the number is the 4 of c.cfg.
    EXPECT_TRUE(zu::core::LoadGroups(swapped, L"properties/*.xml", L"fallback/*.cfg", "all", "g", false));
    EXPECT_EQ(swapped.GetChild("all").GetChild("i").GetValue("n"), "4");
}

} // namespace
