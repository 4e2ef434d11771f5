// The demo level's scripts on the real engine: the quest script prepares the
// level state, the level's script loads from the level's "s1", and clicks go
// through the scene widget's click sequence into the objects' scripts, as
// they do in play. The widgets the quest script builds for the window are
// left out: the level's scenes are given to scene widgets here.
#include "game/ProfileManager.h"
#include "game/RecordTable.h"
#include "game/lua/GameLuaBind.h"
#include "qe/Cursor.h"
#include "qe/Level.h"
#include "qe/LuaBind.h"
#include "qe/LuaThreadManager.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "support/ApplicationFixture.h"
#include "support/MessageRecorder.h"
#include "support/SoundFixture.h"
#include "zu/diag/Log.h"
#include "zu/misc/unicode.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Flag = qe::CBaseSceneObject::SceneObjectFlags;
using V = zu::misc::Vector<float>;

class DemoLevelScriptTest : public ::testing::Test
{
protected:
    DemoLevelScriptTest() : m_ClockGuard(m_Clock) { m_Application.SetSystemIntegration(&m_Platform); }

    ~DemoLevelScriptTest() override { qe::g_LuaThreadManager::Instance().Clear(); }

    void SetUp() override
    {
        zu::lua::BindZU(m_Lua);
        game::__QEBindGame(m_Lua);
        qe::LuaBind(m_Lua);
        sminigames::LuaBindMiniGames(m_Lua);
        m_Lua.LoadScript("scripts/game_engine/quest.lua");

        qe::g_QuestData::Instance().Load();
        m_Level.reset(qe::g_QuestData::Instance().CreateLevel("level1"));
        ASSERT_NE(m_Level, nullptr);
        mluabind::i::CallLuaFunction<void, qe::CLevel*, const char*>::Do(&m_Lua, "quest.prepare", 2, m_Level.get(),
                                                                         "level1");
        m_Level->RunLevelScript();
        m_Room->SetScene(Scene("l1_room"));
        m_Cabinet->SetScene(Scene("l1_cabinet"));
    }

    qe::CScene* Scene(const char* id) { return m_Level->GetSceneById(id); }
    qe::CBaseSceneObject* Find(const char* scene, const char* id)
    {
        return m_Level->FindObjectById(scene, id, true, true);
    }

    // A click on the object, as the scene widget makes it on a hit.
    void Click(const boost::intrusive_ptr<qe::CSceneWidget>& widget, const char* scene, const char* id)
    {
        qe::CBaseSceneObject* const object = Find(scene, id);
        ASSERT_NE(object, nullptr) << id;
        widget->RunMouseCickScript(object, object->GetPos());
    }

    // Frames of the level's clock, each resuming the script threads.
    void Frames(int count, int milliseconds = 50)
    {
        for (int i = 0; i < count; ++i) {
            m_Clock.Advance(milliseconds);
            zu::core::g_TimeManager::Instance().Update();
            qe::g_LuaThreadManager::Instance().ResumeLuaThreads();
        }
    }

    void Run(const std::string& code) { EXPECT_TRUE(m_Lua.Run(code)) << code; }

    // The application's log, in its data folder below XDG_DATA_HOME (the
    // demo's game.xml may name a company and product).
    std::string Log() const
    {
        zu::diag::g_Log::Instance().Flush();
        std::stringstream text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_UserData.Path()))
            if (entry.path().filename() == "log.zulog")
                text << std::ifstream(entry.path()).rdbuf();
        return text.str();
    }

    bool Removed(const char* scene, const char* id) { return Find(scene, id)->ReadObjectFlag(Flag::ObjectFlagRemoved); }

    // The application's folders, set before it is made: the demo as its
    // resources (also the working folder), its data in a fresh folder.
    struct Folders
    {
        Folders()
        {
            zu::test::UseAudioLibraryWithoutDevice();
            environment.Set("ZU_RESOURCES", ZU_DEMO_FOLDER);
            environment.Set("XDG_DATA_HOME", userData.Path());
        }
        zu::test::TempDir userData;
        zu::test::ScopedEnvironment environment;
    };

    Folders m_Folders;
    const zu::test::TempDir& m_UserData = m_Folders.userData;
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_ClockGuard;
    zu::test::ModePlatform m_Platform;
    zu::test::MessageRecorder m_Boxes;
    zu::test::TestApplication m_Application;
    zu::lua::CLua m_Lua{"qe_level", false};
    boost::intrusive_ptr<qe::CLevel> m_Level;
    boost::intrusive_ptr<qe::CSceneWidget> m_Room{new qe::CSceneWidget()};
    boost::intrusive_ptr<qe::CSceneWidget> m_Cabinet{new qe::CSceneWidget()};
};

TEST_F(DemoLevelScriptTest, FindingTakingAndUsingTheKeyOpenTheCasket)
{
    // A thing to find leaves with the find effect where it was.
    Click(m_Room, "l1_room", "star");
    EXPECT_TRUE(Removed("l1_room", "star"));
    qe::CBaseSceneObject* const effect = Find("l1_room", "found_fx");
    EXPECT_FALSE(effect->ReadObjectFlag(Flag::ObjectFlagHidden));
    EXPECT_EQ(effect->GetPos(), V(470, 140));
    EXPECT_TRUE(effect->ReadObjectFlag(Flag::ObjectFlagDisable)) << "the effect never takes a click";

    // The key goes into the inventory.
    Click(m_Room, "l1_room", "key");
    EXPECT_TRUE(Removed("l1_room", "key"));
    Run("assert(quest.has_item('l1_room/key'))");

    // The casket stays shut to a click without the key, then opens with it.
    qe::CSceneGroup* const casket = dynamic_cast<qe::CSceneGroup*>(Find("l1_cabinet", "casket"));
    ASSERT_NE(casket, nullptr);
    Click(m_Cabinet, "l1_cabinet", "casket_lock");
    EXPECT_TRUE(casket->IsCurrent("casket_shut"));
    Run("quest.carry_item(quest.box.GetObject(0).Item)");
    EXPECT_EQ(qe::g_Cursor::Instance().GetCursorObject(), Find("l1_room", "key"));
    Click(m_Cabinet, "l1_cabinet", "casket_lock");
    EXPECT_TRUE(casket->IsCurrent("casket_open"));
    EXPECT_EQ(qe::g_Cursor::Instance().GetCursorObject(), nullptr) << "the key was used up";
    Run("assert(not quest.has_item('l1_room/key'))");
    EXPECT_TRUE(Find("l1_cabinet", "casket_lock")->ReadObjectFlag(Flag::ObjectFlagDisable));

    // The gem shows once the lid has opened.
    EXPECT_TRUE(Find("l1_cabinet", "gem")->ReadObjectFlag(Flag::ObjectFlagHidden));
    Frames(14);
    EXPECT_FALSE(Find("l1_cabinet", "gem")->ReadObjectFlag(Flag::ObjectFlagHidden));

    const std::string log = Log();
    EXPECT_NE(log.find("found: star (1 of 4)"), std::string::npos) << log;
    EXPECT_NE(log.find("item taken: key"), std::string::npos) << log;
    EXPECT_NE(log.find("casket: locked"), std::string::npos) << log;
    EXPECT_NE(log.find("casket opened"), std::string::npos) << log;
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << m_Boxes.Texts().front();
}

TEST_F(DemoLevelScriptTest, TheDoorWaitsUntilEverythingIsFound)
{
    Click(m_Room, "l1_room", "door_shut");
    EXPECT_NE(Log().find("door: find everything first"), std::string::npos);
    for (const char* id : {"star", "apple", "bell"})
        Click(m_Room, "l1_room", id);
    Run("assert(not level1.door_open and level1.score == 300)");
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << m_Boxes.Texts().front();
}

TEST_F(DemoLevelScriptTest, HoveringTheCabinetNamesIt)
{
    EXPECT_TRUE(m_Room->OnMouseMove(zu::misc::Vector<int>(150, 450), 0, false));
    EXPECT_EQ(qe::g_Cursor::Instance().GetHintText(), L"Cabinet");
    Run("assert(quest.hovered == 'l1_room/cabinet_area', tostring(quest.hovered))");
    EXPECT_TRUE(m_Room->OnMouseMove(zu::misc::Vector<int>(600, 300), 0, false));
    EXPECT_EQ(qe::g_Cursor::Instance().GetHintText(), L"");
    Run("assert(quest.hovered == nil)");
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << m_Boxes.Texts().front();
}

TEST_F(DemoLevelScriptTest, TheLevelsEndGoesToTheMainScriptOrIntoTheRecordTable)
{
    // The main state as the game application equips it.
    zu::lua::CLua main("main", false);
    zu::lua::BindZU(main);
    game::LuaBind(main);
    game::CProfileManager& profiles = game::g_ProfileManager::Instance();
    profiles.Clear();
    profiles.SetSavesFolder(zu::misc::UTF8ToWString(m_UserData.Path() + "/saves"));
    game::CProfile* const player = profiles.CreateProfile(L"Ann", true);
    ASSERT_NE(player, nullptr);
    Frames(12, 100);

    // A main script without OnLevelEnd: the score goes in here.
    Run("quest.finish_level(650)");
    game::CRecordTable& records = game::g_RecordTable::Instance();
    ASSERT_FALSE(records.GetRecords().IsEnd());
    EXPECT_EQ(records.GetRecords().Get().Name, L"Ann");
    EXPECT_EQ(records.GetRecords().Get().Score, 650);
    EXPECT_EQ(player->GetVariableValue("level1_score"), 650);
    EXPECT_EQ(player->GetLevelState(), game::CProfile::LevelStateTypeFinished);
    std::string log = Log();
    EXPECT_NE(log.find("level finished: level1 score 650 time 1"), std::string::npos) << log;
    EXPECT_NE(log.find("record place: 1"), std::string::npos) << log;

    // With OnLevelEnd the main script takes the score, and only it.
    ASSERT_TRUE(main.Run("function OnLevelEnd(score) taken = score end"));
    Run("quest.finish_level(700)");
    ASSERT_TRUE(main.Run("assert(taken == 700, tostring(taken))"));
    EXPECT_EQ(records.GetRecords().Get().Score, 650);
    EXPECT_EQ(player->GetVariableValue("level1_score"), 650);
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << m_Boxes.Texts().front();
    profiles.Clear();
}

} // namespace
