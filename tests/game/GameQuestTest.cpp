#include "game/GameQuest.h"

#include "qe/Level.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

class GameQuestTest : public ::testing::Test
{
protected:
    void WriteQuest(const std::string& levels)
    {
        m_Dir.Write("properties/quest.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quest>" + levels + "</quest>");
    }

    zu::test::LogCapture m_Log;
    zu::test::TempDir m_Dir;
    zu::test::WorkingDirectory m_Here{m_Dir.Path()};
};

TEST_F(GameQuestTest, LevelsAreBuiltOnceOnDemandFromTheRootsLevelElements)
{
    WriteQuest("<level id='first' s1='start()'><scene id='hall'/><scene id='yard'/></level>"
               "<level id='twin'><scene id='a'/></level>"
               "<level id='twin'><scene id='b'/><scene id='c'/></level>"
               "<group><level id='nested'/></group>");
    CGameQuest quest;
    EXPECT_EQ(quest.GetLevelCount(), 0u);
    qe::CLevel* const first = quest.GetLevelById("first");
    ASSERT_NE(first, nullptr) << "the file is read at the first request";
    EXPECT_EQ(quest.GetLevelCount(), 3u) << "levels nested deeper are not counted";
    EXPECT_EQ(first->EnumScenes(), 2u);
    EXPECT_EQ(first->GetLuaScript(qe::CLevel::ScriptLevel), "start()");
    EXPECT_EQ(quest.GetLevelById("first"), first) << "built once";
    EXPECT_EQ(quest.GetLoadedLevel("first"), first);

    qe::CLevel* const twin = quest.GetLevelById("twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->EnumScenes(), 1u) << "the first element of the id";
    EXPECT_EQ(quest.GetLevelById("twin"), twin);
    EXPECT_EQ(quest.GetLevelById("nested"), nullptr);
    EXPECT_EQ(quest.GetLevelById("missing"), nullptr);
    EXPECT_EQ(quest.GetLevelById(""), nullptr);

    EXPECT_TRUE(m_Log.Contains("CGameQuest::Load(): start"));
    quest.Load();
    EXPECT_EQ(quest.GetLoadedLevel("first"), nullptr) << "a new load forgets the levels built";
}

TEST_F(GameQuestTest, WithoutAQuestFileNothingIsFound)
{
    CGameQuest quest;
    quest.Load();
    EXPECT_EQ(quest.GetLevelCount(), 0u);
    EXPECT_EQ(quest.GetLevelById("first"), nullptr);
}

} // namespace
} // namespace game::test
