// The demo game's level "level1" as content: its quest file loads through
// the quest file reader and the quest data with every texture, clip and
// particle it names declared, its main scene draws, and its tile puzzle
// ends only when the tiles are pressed in order. Run in the demo folder.
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Level.h"
#include "qe/LuaBind.h"
#include "qe/MiniGameWidget.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "support/MessageRecorder.h"
#include "support/RendererTestContext.h"
#include "support/SoundFixture.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/ParticlesLoader.h"
#include "platform/video/VideoManager.h"
#include "zu/graphics/VideoPlayer.h"
#include "zu/sound/SoundDeclarationsLoader.h"
#include "zu/sound/SoundSystem.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zu::test::Rgba;

// This is the size of the off-screen target the renderer context makes. The tests look up pixels
// at the scenes' own coordinates: the star's place, (470, 140), is also the pixel around which the
// find effect is looked for. Changing the size can therefore invalidate the positions below.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using zu::test::ErrorLines;

// The demo's declarations, read once per program as the game reads them at
// start-up (the texture catalogue can be given to the manager only once).
void DeclareDemoResources()
{
    static bool declared = false;
    if (declared)
        return;
    // The flag is set before the loading, so a load that fails is reported by the first test to
    // get here and isn't tried again. Later tests then run with whatever was declared.
    declared = true;
    zu::core::CTextureDeclarationsLoader& textures = zu::core::g_TextureDeclarationsLoader::Instance();
    EXPECT_TRUE(textures.LoadData());
    zu::core::g_TextureManager::Instance().CreateTextures(textures);
    zu::misc::anim::g_ClipsLoader::Instance()->LoadClips();
    zu::graphics::g_ParticlesLoader::Instance()->LoadParticles();
}

// The members are constructed before the constructor's body runs, and SetUp comes after both, so
// the demo folder, the log capture and the renderer are in place when the declarations are read.
class DemoLevelTest : public ::testing::Test
{
protected:
    // The engine's audio library without an output device: tests pull the mix.
    DemoLevelTest() { zu::test::UseAudioLibraryWithoutDevice(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test draws
        // with a context that isn't ready.
        ASSERT_TRUE(m_Context.IsReady());
        DeclareDemoResources();
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // rest of the fixture lives entirely inside the demo folder.
    zu::test::WorkingDirectory m_InDemo{ZU_DEMO_FOLDER};
    zu::test::LogCapture m_Log;
    zu::test::MessageRecorder m_Boxes;
    zu::test::RendererTestContext m_Context{kWidth, kHeight};
};

struct SceneContent
{
    const char* id;
    unsigned objects;
    unsigned children; // group states counted one by one
    unsigned areas;
};

// The second count is one higher than the first in both scenes because a group is a single object
// but its states count separately. Adding a state to a group in the level changes only the second
// number, adding a plain object changes both.
const SceneContent kScenes[] = {
    {"l1_room", 8, 9, 1},
    {"l1_cabinet", 5, 6, 1},
};

// Whether every image object shows a declared texture and every clip object
// a declared clip, for the objects and group states of the scene.
::testing::AssertionResult ShowsDeclaredResources(qe::CScene& scene)
{
    // The walk covers the group states too, so a picture used only by a state not showing at the
    // start is checked as well. Objects that are neither images nor clips pass unchecked, and the
    // first bad one ends the walk.
    for (auto it = scene.GetChilds(); !it.IsEnd(); it.Next()) {
        qe::CBaseSceneObject* const object = it.Get().get();
        // Builds a name such as "l1_room/star" for the failure message.
        const std::string id = scene.GetId().c_str() + std::string("/") + object->GetId().c_str();
        if (dynamic_cast<qe::CImageObject*>(object) != nullptr &&
            zu::core::g_TextureManager::Instance().GetItem(object->GetSourceId().c_str()) == nullptr)
            return ::testing::AssertionFailure() << id << " shows an undeclared texture";
        // Unlike textures, clips aren't looked up in a manager here: an empty source id alone
        // counts as undeclared.
        if (dynamic_cast<qe::CClipObject*>(object) != nullptr && object->GetSourceId().empty())
            return ::testing::AssertionFailure() << id << " shows an undeclared clip";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DemoLevelTest, TheLevelLoadsWithEveryResourceItNames)
{
    qe::CQuest quest;
    quest.Load();
    ASSERT_EQ(quest.EnumLevels(), 1u);
    // This plain pointer takes no reference, so the quest has to outlive its use; the level made
    // from the quest data is held by an intrusive pointer instead.
    qe::CLevel* const fromFile = quest.GetLevelById("level1");
    ASSERT_NE(fromFile, nullptr);

    qe::g_QuestData::Instance().Load();
    const boost::intrusive_ptr<qe::CLevel> fromData(qe::g_QuestData::Instance().CreateLevel("level1"));
    ASSERT_NE(fromData, nullptr);

    // Both routes to the level, the quest file reader and the quest data, must give the same
    // content, so each goes through the same checks.
    for (qe::CLevel* const level : {fromFile, fromData.get()}) {
        EXPECT_EQ(level->EnumScenes(), 2u);
        EXPECT_FALSE(level->GetLuaScript(qe::CLevel::ScriptLevel).empty());
        EXPECT_FALSE(level->GetLuaScript(qe::CLevel::ScriptStart).empty());
        for (const SceneContent& expected : kScenes) {
            SCOPED_TRACE(expected.id);
            qe::CScene* const scene = level->GetSceneById(expected.id);
            ASSERT_NE(scene, nullptr);
            EXPECT_EQ(scene->EnumObjects(), expected.objects);
            EXPECT_EQ(scene->EnumChilds(), expected.children);
            EXPECT_EQ(scene->EnumAreas(), expected.areas);
            EXPECT_TRUE(ShowsDeclaredResources(*scene));
        }
    }
    // The close-up opens over the room at its own place.
    qe::CScene* const closeUp = fromData->GetSceneById("l1_cabinet");
    EXPECT_TRUE(closeUp->ReadFlag(qe::CScene::FlagSceneInNewWindow));
    EXPECT_EQ(fromData->GetSceneById("l1_room")->FindObjectById("door", false, false)->GetType(),
              qe::CBaseSceneObject::GroupType);

    // Comparing with an empty list, rather than asking whether the list is empty, makes a failure
    // print the error lines themselves.
    EXPECT_EQ(ErrorLines(m_Log.Text()), std::vector<std::string>());
    // googletest evaluates the streamed message only when the check fails, so front() isn't called
    // on an empty list when no box was shown.
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << m_Boxes.Texts().front();
}

TEST_F(DemoLevelTest, TheRoomDrawsItsPicturesAndNotItsHiddenParts)
{
    qe::g_QuestData::Instance().Load();
    const boost::intrusive_ptr<qe::CLevel> level(qe::g_QuestData::Instance().CreateLevel("level1"));
    ASSERT_NE(level, nullptr);
    // As the quest script does: the areas are the player's to find.
    level->SetShowChildSceneAreas(false);
    qe::CScene* const room = level->GetSceneById("l1_room");
    ASSERT_NE(room, nullptr);
    room->UpdateGame();
    room->DrawGame(&m_Context.Renderer());
    const std::vector<Rgba> frame = m_Context.Frame();

    struct Probe
    {
        const char* what;
        int x, y;
        Rgba colour;
        int tolerance;
    };
    // The tolerance follows the surface: 4 where the colour is flat, up to 30 on the apple. The
    // last two probes expect the same cabinet colour at places where an area's outline or corner
    // point would cover it if areas were drawn.
    const Probe probes[] = {
        {"the wall", 20, 20, {196, 170, 132, 255}, 6},
        {"the sky through the window", 360, 100, {92, 152, 220, 255}, 8},
        {"the shut door between its panels", 830, 300, {110, 70, 40, 255}, 4},
        {"the apple on the table", 566, 423, {210, 40, 40, 255}, 30},
        {"the candle's wax", 430, 420, {240, 236, 220, 255}, 20},
        {"the cabinet's top, no area outline", 150, 300, {150, 104, 62, 255}, 4},
        {"the cabinet's corner, no area point", 62, 302, {150, 104, 62, 255}, 4},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, probe.x, probe.y), probe.colour, probe.tolerance))
            << probe.what;
    EXPECT_EQ(ErrorLines(m_Log.Text()), std::vector<std::string>());
}

TEST_F(DemoLevelTest, TheLevelsSoundsAndVideoPlay)
{
    zu::core::CAudioManager& audio = zu::core::g_AudioManager::Instance();
    ASSERT_TRUE(zu::sound::IsAudioLibraryLoaded());
    audio.SetAllOnDemand(false);
    zu::sound::CSoundDeclarationsLoader sounds;
    ASSERT_TRUE(sounds.LoadData());
    audio.CreateSounds(sounds);
    for (const char* id : {"l1_found", "l1_take", "l1_open", "l1_tile", "l1_wrong", "l1_done", "l1_music",
                           "l1_ambience"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(audio.Play(id, -2, -2, -2, -2, -2), 0u);
        // Two channels of 4410 frames make 8820 floats, which is a tenth of a second at 44.1 kHz.
        std::vector<float> mix(2 * 4410);
        ASSERT_EQ(1, zu::sound::g_BassDLL.MixFrames(mix.data(), 4410));
        EXPECT_GT(zu::test::Peak(mix, 0), 0.01f) << "a tenth of a second of it is heard";
        // Each sound is stopped before the next one starts; otherwise a silent sound could pass on
        // the peak left by the one before it.
        audio.StopAll(0.0f);
        audio.Update();
    }

    zu::graphics::CVideoPlayer video(nullptr);
    ASSERT_TRUE(video.LoadFromFile("video/level1_end.ogv"));
    EXPECT_EQ(video.GetWidth(), 320u);
    EXPECT_EQ(video.GetHeight(), 240u);
    // Any length from 2900 to 3100 passes.
    EXPECT_NEAR(video.GetDuration(), 3000.0f, 100.0f);
    // Its first picture: a dark blue sky over a green hill.
    zu::platform::video::CVideoManager::GetSingletonPtr()->WaitUntilIdle();
    // Clips are decoded on a worker thread. Waiting for it to be idle first keeps the picture
    // drawn here from depending on thread timing.
    video.Update();
    video.Draw(&m_Context.Renderer(), 0, 0);
    const std::vector<Rgba> frame = m_Context.Frame();
    // The picture is drawn at the origin, so these points lie on its middle column, 20 rows from
    // the top and 10 from the bottom of its 240. The colours are compared loosely because the
    // video coding is lossy; a sum below 330 means a channel average under 110.
    const Rgba sky = m_Context.At(frame, 160, 20);
    const Rgba hill = m_Context.At(frame, 160, 230);
    EXPECT_GT(sky.b, sky.r + 30) << sky;
    EXPECT_LT(int(sky.r) + sky.g + sky.b, 330) << sky;
    EXPECT_GT(hill.g, hill.r + 20) << hill;
    EXPECT_EQ(ErrorLines(m_Log.Text()), std::vector<std::string>());
}

TEST_F(DemoLevelTest, TheFindEffectBurstsWhereTheObjectWas)
{
    // With a clock that moves only when told to, the effect has the same age in every run: six
    // steps of 40 ms, 240 ms in all.
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard clockGuard(clock);
    qe::g_QuestData::Instance().Load();
    const boost::intrusive_ptr<qe::CLevel> level(qe::g_QuestData::Instance().CreateLevel("level1"));
    ASSERT_NE(level, nullptr);
    level->SetShowChildSceneAreas(false);
    qe::CScene* const room = level->GetSceneById("l1_room");
    qe::CBaseSceneObject* const star = room->FindObjectById("star", false, false);
    auto* const effect = dynamic_cast<qe::CClipObject*>(room->FindObjectById("found_fx", false, true));
    ASSERT_NE(effect, nullptr);

    const auto drawRoom = [&] {
        room->DrawGame(&m_Context.Renderer());
        return m_Context.Frame();
    };
    const std::vector<Rgba> before = drawRoom();

    // What the quest script does on a find.
    star->RaiseObjectFlag(qe::CBaseSceneObject::ObjectFlagRemoved);
    effect->SetClipId("l1_found_fx");
    effect->SetPos(star->GetPos());
    effect->ClearObjectFlag(qe::CBaseSceneObject::ObjectFlagHidden);
    for (int frame = 0; frame < 6; ++frame) {
        clock.Advance(40);
        // The time manager has to take up the clock's new time before the room updates, or the
        // clip would see no time pass.
        zu::core::g_TimeManager::Instance().Update();
        room->UpdateGame();
    }
    const std::vector<Rgba> after = drawRoom();

    // Gold sparks and the ring warm the window around the star's place
    // (the star itself, gold too, has gone).
    int warmer = 0;
    // The window is 160 pixels square around (470, 140). Taking every second pixel both ways gives
    // 80 by 80, or 6400 samples, of which more than 300, about one in twenty, must have gained
    // over 40 in red.
    for (int y = 60; y < 220; y += 2)
        for (int x = 390; x < 550; x += 2)
            if (m_Context.At(after, x, y).r > m_Context.At(before, x, y).r + 40)
                ++warmer;
    EXPECT_GT(warmer, 300);
    EXPECT_EQ(ErrorLines(m_Log.Text()), std::vector<std::string>());
}

// Takes the mini-game's actions as its parent does in the level.
class GameHost : public zu::gui::CWidget
{
public:
    GameHost() : CWidget(IdString("host"), 0, 0) {}
    // Each action is copied into a string and repeats are kept, so the test can require that the
    // end was announced exactly once.
    void OnChildAction(const char* action, zu::gui::CWidget*) override { actions.push_back(action); }
    std::vector<std::string> actions;
};

TEST_F(DemoLevelTest, TheTilePuzzleEndsWhenTheTilesArePressedInOrder)
{
    // The state's name is how the widget finds it: the same "qe_level" is passed with the init
    // function below. Being declared before the widgets, the state is also destroyed after them.
    zu::lua::CLua lua("qe_level", false);
    zu::lua::BindZU(lua);
    qe::LuaBind(lua);
    sminigames::LuaBindMiniGames(lua);
    lua.LoadScript("scripts/game_engine/quest.lua");
    lua.LoadScript("scripts/level1/tiles.lua");

    const boost::intrusive_ptr<GameHost> host(new GameHost());
    const boost::intrusive_ptr<sminigames::CMiniGameWidget> game(new sminigames::CMiniGameWidget());
    host->AddWidget(game);
    game->SetSize(480, 260);
    // The checks that follow expect the table name and the child widgets at once, with no update
    // in between, so tiles.Init has to run within this call. The size is set beforehand so that it
    // is already known to the script.
    game->SetOnLoadScriptName("tiles.Init", "qe_level");
    ASSERT_EQ(game->GetLuaTableName(), "tiles");
    for (const char* id : {"board", "tile1", "tile2", "tile3"})
        EXPECT_NE(game->GetWidget(id, false), nullptr) << "the puzzle shows its " << id;

    // The tiles from the left show two, three and one dots.
    const zu::misc::Vector<int> two(90, 160), three(240, 160), one(390, 160), board(10, 10);
    const auto press = [&](const zu::misc::Vector<int>& at) {
        return game->OnMouseDown(at, zu::gui::CBaseWidget::LeftButton, 0, false);
    };
    // One and two are right, then the second press of one is wrong and resets the order; the board
    // is not a tile. Had the reset not happened, the closing three would have completed one, two,
    // three and sent "end_game", so the empty list proves it. Every press, wrong ones included,
    // must still report that it was handled.
    for (const auto& at : {one, two, one, board, three})
        EXPECT_TRUE(press(at));
    EXPECT_TRUE(host->actions.empty()) << "a wrong tile starts the order again";
    EXPECT_TRUE(m_Log.Contains("tiles: wrong tile 1"));

    // The full order must succeed straight after the failed attempt, without the puzzle being
    // loaded again.
    for (const auto& at : {one, two, three})
        EXPECT_TRUE(press(at));
    EXPECT_EQ(host->actions, std::vector<std::string>{"end_game"});
    EXPECT_EQ(game->GetGameResult(), 1.0f);
    EXPECT_TRUE(m_Log.Contains("tiles: pressed 3"));
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << m_Boxes.Texts().front();
}

} // namespace
