#include "game/GameQuest.h"

#include "game/lua/GameLuaBind.h"
#include "qe/Level.h"
#include "qe/LuaBind.h"
#include "qe/ObjectEffects.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "qe/ScriptRunGuard.h"
#include "support/RendererTestContext.h"
#include "support/LogCapture.h"
#include "support/CollectorSteps.h"
#include "support/LuaHarness.h"
#include "support/ManualTimeClock.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/lua/LuaBindings.h"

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

// A script reloads the catalogue while a scene of one of its levels is on
// screen: the level lives to the end of the script, then goes; the widget
// keeps the scene. The next frame draws the scene as one without a level (no
// areas), and hovering finds no level to tell.
TEST_F(GameQuestTest, AReloadWhileALevelsSceneIsShownLeavesTheSceneWithoutALevel)
{
    WriteQuest("<level id='first'><scene id='hall' size='8 8'><objects/>"
               "<areas><area id='door'><point offset='0 0'/><point offset='8 0'/><point offset='8 8'/></area></areas>"
               "</scene></level>");
    zu::test::RendererTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    CGameQuest quest;
    qe::CLevel* const level = quest.GetLevelById("first");
    ASSERT_NE(level, nullptr);
    const boost::intrusive_ptr<qe::CSceneWidget> widget(new qe::CSceneWidget());
    widget->SetScene(level->GetSceneById("hall"));
    ASSERT_NE(widget->GetScene(), nullptr);
    widget->Draw(&context.Renderer());

    {
        // A script that reloads the catalogue may still be using the level.
        const qe::CScriptRunGuard running;
        quest.Load();
        EXPECT_STREQ(level->GetId().c_str(), "first") << "the level lives to the end of the script";
    }
    EXPECT_EQ(widget->GetScene()->GetParentLevel(), nullptr);
    widget->Draw(&context.Renderer());
    EXPECT_TRUE(widget->OnMouseMove(zu::misc::Vector<int>(4, 4), 0, false));
}

// The quest script keeps a level (as quest.level), a click's script reloads
// the catalogue, and the next click's script uses the kept level: a script
// error, the level being gone with the old catalogue.
TEST_F(GameQuestTest, ALevelAScriptKeepsAcrossAReloadIsGoneForTheNextScript)
{
    WriteQuest("<level id='first'><scene id='hall'/></level>");
    zu::test::MessageRecorder boxes;
    zu::test::RecordingLua lua("qe_level");
    zu::lua::BindZU(lua);
    qe::LuaBind(lua);
    game::LuaBind(lua);
    ASSERT_TRUE(lua.Run("catalogue = game.CGameQuest() quest = { level = catalogue.GetLevelById('first') }"));
    ASSERT_TRUE(lua.Run("assert(quest.level.GetSceneById('hall'))"));
    ASSERT_TRUE(lua.Run("catalogue.Load()"));
    EXPECT_TRUE(lua.TakeErrors().empty());

    lua.Run("scene = quest.level.GetSceneById('hall')");
    const std::vector<std::string> errors = lua.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("qe.CLevel is null or was destroyed"), std::string::npos) << errors[0];
    lua.Run("quest = nil catalogue = nil collectgarbage()");
}

// The main script's Play replays a level: inside the one call that starts
// the new level it reloads the catalogue, whose old level waits for the end
// of the call, and the new level's start fades its door open. The old
// level's end, once the call is over, finishes the fades of its own objects
// only: the new door goes on fading, and is between its ends three frames on.
TEST_F(GameQuestTest, AReplayThatStartsAFadeInItsCallKeepsTheFade)
{
    WriteQuest("<level id='first'><scene id='hall'><objects><group id='door'>"
               "<object type='image' id='shut'/><object type='image' id='open' object_flags='2'/>"
               "</group></objects></scene></level>");
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    zu::test::MessageRecorder boxes;
    zu::test::RecordingLua lua("main");
    CGameQuest quest;
    const auto play = [&quest] {
        qe::CLevel* const level = quest.GetLevelById("first");
        auto* const door = dynamic_cast<qe::CSceneGroup*>(level->FindObjectById("hall", "door", false, false));
        door->SetCurrent("open", false, 1000, nullptr);
        return boost::intrusive_ptr<qe::CBaseSceneObject>(door->GetStateById("open"));
    };
    const auto frame = [&clock] {
        zu::test::RunFrames(clock, 100, 100);
        qe::g_EffectsList::Instance().Update();
    };
    const boost::intrusive_ptr<qe::CBaseSceneObject> first = play();
    frame();
    ASSERT_FLOAT_EQ(first->GetTransparency(), 0.1f);

    boost::intrusive_ptr<qe::CBaseSceneObject> again;
    zu::test::CollectorSteps(lua, boxes).Call([&] {
        quest.Load();
        again = play();
    });
    ASSERT_NE(again, first);
    EXPECT_EQ(first->GetTransparency(), qe::CBaseSceneObject::kNoTransparency)
        << "the old level's own fade ends with it";
    for (int count = 0; count < 3; ++count)
        frame();
    EXPECT_FLOAT_EQ(again->GetTransparency(), 0.3f) << "the new level's fade runs";
    qe::g_EffectsList::Instance().Clear();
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
