/*
 * Drives game::CApp from start-up to shutdown and checks what comes out of it: log lines, message
 * boxes, screen mode requests, files on disk, Lua state and drawn pixels. A test first writes the
 * scripts, settings and saves it needs, then calls Start(), or Make().Init() where the start may
 * fail, because the app reads those files as it starts. The profile manager, the options, the
 * script thread manager and the frame rate globals outlive an app, so a test that starts several
 * apps in a loop resets the ones it depends on by hand. Each such loop ends its row with
 * app.reset(), so that no two apps overlap.
 */
#include "game/App.h"

#include "game/GameOptions.h"
#include "game/ProfileManager.h"
#include "qe/LuaThreadManager.h"
#include "support/GameAppFixture.h"
#include "support/GLTestContext.h"
#include "zu/graphics/Renderer.h"
#include "zu/diag/Message.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zu::test {
namespace {

// Scripts that note in the log what they find when the start-up runs them.
const char kInitScript[] = R"lua(
zu.diag.LogA("app", 0, "init.lua: game " .. type(game) .. ", qe " .. type(qe) ..
                       ", profiles " .. game.g_ProfileManager.Instance().EnumProfiles())
function ShoudDisableSaves()
  zu.diag.LogA("app", 0, "ShoudDisableSaves")
  return disable_saves
end
)lua";

// Init logs the profile count because init.lua logs it too: 0 there and 1 here shows that the
// players load between the two scripts. The line from quest.OnClose lets a test see whether Stop()
// called it.
const char kMainScript[] = R"lua(
quest = {}
function quest.OnClose() zu.diag.LogA("app", 0, "quest.OnClose") return true end
function Init(app)
  zu.diag.LogA("app", 0, "main.lua Init: profiles " .. game.g_ProfileManager.Instance().EnumProfiles() ..
                         ", state " .. app.GetState() .. " of " .. game.CApp.StateNormal)
end
function Run() zu.diag.LogA("app", 0, "main.lua Run") end
)lua";

// Adds the saves and scripts that several tests share. Both helpers only write files, so they must
// run before the app starts.
class AppTest : public GameAppFixture
{
protected:
    // One player in the saves folder, made as the game would make it.
    void WriteOnePlayer()
    {
        // A manager of its own, not the game's shared instance, so that the player can reach the
        // app only through the saved file.
        game::CProfileManager writer;
        writer.SetSavesFolder(zu::misc::UTF8ToWString(SavesFolder()));
        writer.CreateProfile(L"Ann", true);
        // ASSERT_TRUE returns from this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(writer.Save());
    }

    // savesSwitch is pasted in as Lua source, without quotes: "true" gives the line disable_saves
    // = true above kInitScript, and "nil" leaves the global unset. ShoudDisableSaves reads that
    // global when the app calls it.
    void WriteScripts(const std::string& savesSwitch)
    {
        Write("scripts/init.lua", "disable_saves = " + savesSwitch + "\n" + kInitScript);
        Write("scripts/main.lua", kMainScript);
    }
};

TEST_F(AppTest, StartUpRunsSettingsScriptsPlayerStateAndResourcesInOrder)
{
    WriteOnePlayer();
    WriteScripts("false");
    Write("properties/clips.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Clip id='still'/>");
    // A font without its texture: the font manager says so when the fonts load.
    Write("properties/fonts.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>"
                                  "<font id='stray' image='no_texture' file='fonts/block.xml'/></fonts>");
    Start();

    // The order is the point of this list. "CApp::Init(): done" closes several steps, so its place
    // among the other lines matters, not its presence. In "state 0 of 0" the first number is the
    // app's state and the second is StateNormal, so the two must be equal.
    EXPECT_TRUE(LogHoldsInOrder({
        "CApp::Init(): GetSettings().LoadXml(L\"properties/constants.xml\");",
        "CApp::Init(): done",
        "CApp::Init(): GetSettings().LoadXml(L\"properties/effects.xml\");",
        "CApp::Init(): GetSettings().LoadXml(L\"properties/guitemplates.xml\");",
        "CApp::Init(): GetSettings().LoadXml(L\"properties/gui.xml\");",
        "CApp::Init(): Bind lua",
        "CApp::Init(): done",
        "init.lua: game table, qe table, profiles 0",
        "ShoudDisableSaves",
        // Applying the options opens the window, before the main script runs.
        "platform: screen mode",
        "CApp::Init(): load script main.lua and run it",
        "main.lua Init: profiles 1, state 0 of 0",
        "CApp::Init(): done",
        // The resources load after the main script.
        "Clips loaded",
        "Cannot find 'stray' font's texture",
        "CApp::Init(): done",
    }));
    // The font without a texture is reported in the log alone; it must not hold the player at a
    // box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AppTest, TheInitScriptDecidesWhetherSavesAreUsed)
{
    // No init.lua, false and nil all leave saves in use; only true turns them off.
    const struct
    {
        const char* initScript; // null: none
        bool disabled;
    } cases[] = {
        {nullptr, false},
        {"false", false},
        {"true", true},
        {"nil", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.initScript != nullptr ? entry.initScript : "no init.lua");
        WriteOnePlayer();
        WriteScripts(entry.initScript != nullptr ? entry.initScript : "false");
        // Both scripts are written first and init.lua is then taken away, since the start still
        // needs main.lua. The relative path works because the working folder is the game's own
        // folder.
        if (entry.initScript == nullptr)
            std::remove("scripts/init.lua");
        // Cleared so that the count of modes below covers this row's start alone.
        platform.modes.clear();
        // The manager is shared by all rows: without this, Ann, loaded by the "false" row, would
        // still be counted in the "true" row, which expects 0 players.
        game::g_ProfileManager::Instance().Clear();

        game::CApp& started = Start();
        EXPECT_EQ(started.AreSavesDisabled(), entry.disabled);
        EXPECT_EQ(game::g_ProfileManager::Instance().EnumProfiles(), entry.disabled ? 0u : 1u);
        // With saves disabled the start still asks for one screen mode: a window of 1024 x 768 in
        // 32 bits.
        if (entry.disabled) {
            ASSERT_EQ(platform.modes.size(), 1u);
            EXPECT_FALSE(platform.modes[0].fullscreen);
            EXPECT_TRUE(platform.modes[0].bits32);
            EXPECT_EQ(platform.modes[0].width, 1024u);
            EXPECT_EQ(platform.modes[0].height, 768u);
        }
        // Only what Stop() adds to the log is searched, so a quest.OnClose line logged earlier
        // cannot count for this row.
        const size_t closesBefore = Log().size();
        started.Stop();
        EXPECT_EQ(Log().substr(closesBefore).find("quest.OnClose") != std::string::npos, !entry.disabled)
            << "quest.OnClose runs only with saves";
        started.Shutdown();
        app.reset();
    }
}

TEST_F(AppTest, FrameRateTextFollowsTheSettings)
{
    // Only the exact lowercase text true turns the count on. An empty show_fps_font keeps the font
    // already set, and the last row shows that a font is ignored while the count is off.
    const struct
    {
        const char* settings;
        bool shown;
        const char* font;
    } cases[] = {
        {"show_fps='true'", true, "basefont"},
        {"show_fps='TRUE'", false, "basefont"},
        {"show_fps='1'", false, "basefont"},
        {"show_fps='true' show_fps_font=''", true, "basefont"},
        {"show_fps='true' show_fps_font='small'", true, "small"},
        {"show_fps='false' show_fps_font='small'", false, "basefont"},
    };
    for (const auto& entry : cases) {
        WriteSettings(entry.settings);
        // The global keeps its value from row to row: "small" from the fifth row would otherwise
        // still be there in the sixth, which expects "basefont".
        game::g_FPSFont = "basefont";
        Start();
        EXPECT_EQ(game::g_ShowFPS, entry.shown) << entry.settings;
        EXPECT_STREQ(game::g_FPSFont.c_str(), entry.font) << entry.settings;
        app.reset();
    }
}

TEST_F(AppTest, FrameRateTextCountsTheFramesOfEachSecondPast)
{
    // Made outside the loop so that the context is still alive when app.reset() ends each row.
    GLTestContext window(64, 32);
    ASSERT_TRUE(window.IsReady());
    // show_fps alone draws nothing: with debug 0 the count stays 0 and the corner black through
    // the same frames.
    for (const int debug : {0, 1}) {
        SCOPED_TRACE(debug);
        WriteSettings("show_fps='true' debug='" + std::to_string(debug) + "'");
        game::g_RenderCount = 0;
        game::g_CurFPS = 0;
        game::CApp& started = Start();
        zu::graphics::CRenderer& renderer = *started.GetRenderer();
        // Source resolution, client area and screen mode are all 64 x 32, so one unit of the
        // source is one pixel and ReadPixel(1, 1) looks at the text's own corner.
        renderer.SetSourceResolution(64, 32);
        platform.m_ClientRect = zu::misc::Rect<int>(0, 0, 64, 32);
        started.ChangeScreenMode(false, true, 64, 32);
        // Moves the clock on, draws one frame and returns its corner pixel. The pixel is read
        // after Flush(), when the queued drawing is done, and before EndScene() finishes the
        // frame.
        const auto frame = [&](int milliseconds) {
            RunFrames(clock, milliseconds);
            EXPECT_TRUE(renderer.BeginScene());
            started.DoDraw(&renderer);
            renderer.Flush();
            const Rgba corner = window.ReadPixel(1, 1);
            renderer.EndScene();
            return corner;
        };
        EXPECT_EQ(frame(20), (Rgba{0, 0, 0, 255})) << "the first frame only finds the font";
        EXPECT_EQ(game::g_RenderCount, 0);
        frame(20);
        frame(500);
        EXPECT_EQ(game::g_CurFPS, 0) << "no interval has passed";
        // The frames after the first bring 20 + 500 = 520 ms, short of a second, then 20 + 500 +
        // 600 = 1120 ms. The second is now past, so the three frames become g_CurFPS and
        // g_RenderCount starts again from 0.
        const Rgba shown = frame(600);
        EXPECT_EQ(game::g_CurFPS, debug != 0 ? 3 : 0);
        EXPECT_EQ(game::g_RenderCount, 0);
        EXPECT_EQ(shown, debug != 0 ? (Rgba{255, 255, 255, 255}) : (Rgba{0, 0, 0, 255})) << "the count, top left";
        app.reset();
    }
}

// A level that lacks game.OnActivate is told once: the player who comes
// back again and again is not held at a box each time.
TEST_F(AppTest, ActivityChangesReachTheLevelStateWhenThereIsOne)
{
    struct Row
    {
        const char* what;
        const char* level;
        std::vector<std::string> boxes;
    };
    // The second level presets calls to the final text, so the assert shared by both rows holds
    // there although no function adds to it.
    const Row rows[] = {
        {"the level defines game.OnActivate",
         "game = {} calls = '' function game.OnActivate(active) calls = calls .. tostring(active) .. ' ' end", {}},
        {"the level lacks it", "game = {} calls = 'false true false true '",
         {"Lua Error: CallLuaFunction: error - can't find function game.OnActivate."}},
    };
    WriteScripts("false");
    game::CApp& started = Start();
    // No level state yet: nothing to call, nothing reported.
    started.OnActivate(false);
    EXPECT_TRUE(boxes.Boxes().empty());

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A recorder for each row, treating repeated boxes as the game does: the four activity
        // changes of the second row must leave one box, not four.
        MessageRecorder shown(MessageRecorder::Repeats::AsInTheGame);
        // The app is never handed this state; that it exists is enough for activity changes to
        // reach it. It goes at the end of the row, so the next row's level stands alone.
        zu::lua::CLua level("qe_level", false);
        zu::lua::BindZU(level);
        ASSERT_TRUE(level.Run(row.level));
        // Two rounds of leaving and coming back give four calls, hence 'false true false true '
        // with its trailing space.
        for (int time = 0; time < 2; ++time) {
            platform.ActivateApp(false);
            platform.ActivateApp(true);
        }
        EXPECT_TRUE(level.Run("assert(calls == 'false true false true ', calls)"));
        EXPECT_EQ(shown.Texts(), row.boxes);
    }
}

TEST_F(AppTest, EachFrameResumesTheScriptThreadsOfTheManagersState)
{
    // Replaces the usual main script with one that counts calls of ManageThreads. The empty Init
    // has to be there, as a game without it does not start.
    Write("scripts/main.lua", "frames = 0 function ManageThreads() frames = frames + 1 end function Init() end");
    game::CApp& started = Start();
    qe::g_LuaThreadManager::Instance().SetLua(*started.GetMainLua());
    started.Update();
    started.Update();
    EXPECT_TRUE(started.GetMainLua()->Run("assert(frames == 2, frames)"));
    // The shared manager outlives this test's app, so it lets go of the app's Lua state while that
    // state still exists.
    qe::g_LuaThreadManager::Instance().Clear();
}

TEST_F(AppTest, TheLoadScriptRunsMainRunWithTheCustomCursors)
{
    WriteScripts("false");
    Start().RunLoadScript();
    EXPECT_TRUE(LogHoldsInOrder({"main.lua Init", "main.lua Run"}));
}

// Without scripts/main.lua or its Init the game cannot start: one box and
// an error line of the log say which, and a game without the script opens
// no window and writes nothing (no lock file, no log in the data folder:
// its log goes to the standard error stream).
TEST_F(AppTest, AGameWithoutItsMainScriptOrItsInitCannotStart)
{
    // The two problems are found at different moments: a missing script before the window and any
    // file, a missing Init only once the window is open and the lock and log files are made.
    const struct
    {
        const char* name;
        const char* mainScript; // null: none
        std::string problem;
        size_t windows;
        bool writes;
    } rows[] = {
        {"no main.lua", nullptr, "scripts/main.lua is missing from \"" + resources.Path() + "\"", 0, false},
        {"no Init", "function Run() end\n", "scripts/main.lua in \"" + resources.Path() + "\" defines no function Init",
         1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder rowBoxes;
        platform.modes.clear();
        std::filesystem::remove(resources.File("scripts/main.lua"));
        if (row.mainScript != nullptr)
            Write("scripts/main.lua", row.mainScript);
        // Files left by an earlier start would make the existence checks at the end of the row
        // meaningless.
        for (const char* written : {"instance.lock", "log.zulog"})
            std::filesystem::remove(userData.File(written));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Make().Init());
        const std::string standardError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rowBoxes.Texts(), std::vector<std::string>{"Error: The game cannot start: " + row.problem + "."});
        // The error line is looked for where this row's log goes: the file when the start got as
        // far as making one, otherwise the captured standard error.
        const std::string logged = row.writes ? ReadFile(userData.File("log.zulog")) : standardError;
        EXPECT_NE(logged.find("[app][3]: The game cannot start: " + row.problem + ".\n"), std::string::npos) << logged;
        EXPECT_EQ(platform.modes.size(), row.windows);
        app.reset();
        for (const char* written : {"instance.lock", "log.zulog"})
            EXPECT_EQ(std::filesystem::exists(userData.File(written)), row.writes) << written;
    }
}

// A save cut off by a kill leaves its temporary file (".zu", 16 lowercase
// hexadecimal digits, ".tmp") in the saves folder: the next start that holds
// the data folder removes the regular files of that naming and nothing
// else; a second copy, which does not hold it, touches none of them.
TEST_F(AppTest, AStartRemovesTheTemporaryFilesOfSavesCutOff)
{
    const char* const stale[] = {".zu0000abcd00000001.tmp", ".zu1234567890abcdef.tmp"};
    // Nearly every name here breaks the pattern in one place: no leading dot, capital digits, 15
    // digits instead of 16, text after .tmp, or a g among the digits.
    const char* const others[] = {"zu0000abcd00000001.tmp", ".zu0000ABCD00000001.tmp", ".zu0000abcd0000001.tmp",
                                  ".zu0000abcd00000001.tmp.bak", ".zu0000abcg00000001.tmp", "other.tmp",
                                  "notes.txt"};
    // The name fits the pattern, but it is a folder, so it has to stay.
    const char* const folderOfThatName = ".zu0000abcd00000002.tmp";
    for (const bool secondCopy : {true, false}) {
        SCOPED_TRACE(secondCopy ? "a second copy" : "the only copy");
        for (const char* name : stale)
            userData.Write(std::string("saves/") + name, "half a save");
        for (const char* name : others)
            userData.Write(std::string("saves/") + name, "kept");
        std::filesystem::create_directories(SavesFolder() + "/" + folderOfThatName);

        // The running copy's lock, through another open file as another process holds it.
        const int running = secondCopy ? open(userData.File("instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)
                                       : -1;
        // A flock lock belongs to the open file, not to the process, so the app is refused the
        // lock even though this same process holds it.
        if (secondCopy) {
            ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
        }
        MessageRecorder rowBoxes;
        EXPECT_EQ(Make().Init(), !secondCopy);
        app.reset();
        // Closing the descriptor gives up the lock, which the next row's start must be able to
        // take.
        if (secondCopy)
            close(running);

        for (const char* name : stale)
            EXPECT_EQ(std::filesystem::exists(SavesFolder() + "/" + name), secondCopy) << name;
        for (const char* name : others)
            EXPECT_EQ(ReadFile(SavesFolder() + "/" + name), "kept") << name;
        EXPECT_TRUE(std::filesystem::is_directory(SavesFolder() + "/" + folderOfThatName));
    }
    // The count is 2, the regular files in stale; the folder of a fitting name is not among them.
    EXPECT_TRUE(LogHoldsInOrder({"removed 2 temporary files of saves cut off in " + SavesFolder()}));
}

// Every file below the folder, by its path within it, with its contents.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    // The map sorts by path, so two snapshots compare equal whatever order the folder is walked
    // in. Folders are entered too, so even an empty one that is made or removed shows up.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadFile(entry.path().string()) : "(folder)";
    return files;
}

// A data folder that cannot be made (the start says so in a box): the game
// keeps no saves. Saves an earlier run left in the game's own folder, which
// is the working folder, are not taken for the players'; nothing is written
// there or anywhere else; every save fails; the log (on the standard error
// stream, without a data folder) says once why.
TEST_F(AppTest, WithoutADataFolderNoSaveIsReadOrWritten)
{
    // A regular file where a folder is needed: no folder can be made in its place or below it.
    userData.Write("home", "not a folder");
    const struct
    {
        const char* what;
        std::string dataHome;
    } rows[] = {
        {"XDG_DATA_HOME names a regular file", userData.File("home")},
        {"XDG_DATA_HOME lies below a regular file", userData.File("home/below")},
    };
    // A player and options in the folder a relative "saves" names, and a
    // players' file beside the game's files.
    {
        game::CProfileManager writer;
        writer.SetSavesFolder(zu::misc::UTF8ToWString(resources.File("saves")));
        writer.CreateProfile(L"Ann", true);
        ASSERT_TRUE(writer.Save());
    }
    Write("saves/options.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Options><Common_Options>"
                               "<option id=\"full_screen\" value=\"true\" /></Common_Options></Options>\n");
    Write("saves.xml", ReadFile(resources.File("saves/saves.xml")));
    Write("saves.xml.crc", ReadFile(resources.File("saves/saves.xml.crc")));
    WriteScripts("false");
    // Taken after all the planted files are written and before the first start, so any difference
    // later is the app's doing.
    const std::map<std::string, std::string> resourcesBefore = FilesBelow(resources.Path());
    const std::map<std::string, std::string> userDataBefore = FilesBelow(userData.Path());

    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        environment.Set("XDG_DATA_HOME", row.dataHome);
        game::CProfileManager& profiles = game::g_ProfileManager::Instance();
        game::CGameOptions& options = game::g_GameOptions::Instance();
        // Both managers are shared by the rows. Full screen is set to false because the planted
        // options.xml says true: if it were read, the check below would see true.
        profiles.Clear();
        options.SetFullScreenMode(false);
        MessageRecorder rowBoxes;
        testing::internal::CaptureStderr();
        Start();
        EXPECT_EQ(profiles.EnumProfiles(), 0u);
        EXPECT_FALSE(options.GetFullScreenMode());
        game::CProfile* const player = profiles.CreateProfile(L"Bob", true);
        EXPECT_EQ(player->GetSaveFileName(), L"");
        options.UpdateLocalSettings();
        // Saving twice shows that every attempt fails, while the reason must still appear only
        // once in the log.
        for (int save = 0; save < 2; ++save) {
            EXPECT_FALSE(profiles.Save());
            EXPECT_TRUE(profiles.LastSaveFailed());
            options.Save();
            EXPECT_TRUE(options.LastSaveFailed());
        }
        profiles.DeleteProfile(L"Bob");
        app->Stop();
        app.reset();
        const std::string log = testing::internal::GetCapturedStderr();

        ASSERT_FALSE(rowBoxes.Texts().empty());
        EXPECT_EQ(rowBoxes.Texts().front().find("Error: The folder for the game's log and saves cannot be made"), 0u);
        const std::string why = "[app][3]: the game has no saves folder: no save of this run can be kept";
        // Equal first and last positions mean the line is there at most once. They are equal too
        // when it is absent, so the next check is needed to prove it is there.
        EXPECT_EQ(log.find(why), log.rfind(why)) << log;
        EXPECT_NE(log.find(why), std::string::npos) << log;
        EXPECT_EQ(FilesBelow(resources.Path()), resourcesBefore);
        EXPECT_EQ(FilesBelow(userData.Path()), userDataBefore);
    }
}

TEST_F(AppTest, PlaybackSuppressesMessageBoxes)
{
    game::CApp& made = Make();
    EXPECT_EQ(made.GetState(), game::CApp::StateNormal);
    made.RecordLevel("level_2");
    EXPECT_EQ(made.GetState(), game::CApp::StateRecord);
    EXPECT_STREQ(made.GetStateLevel().c_str(), "level_2");
    EXPECT_FALSE(zu::diag::message::g_SupressMessages);
    made.PlaybackLevel("level_3");
    EXPECT_EQ(made.GetState(), game::CApp::StatePlayback);
    EXPECT_STREQ(made.GetStateLevel().c_str(), "level_3");
    EXPECT_TRUE(zu::diag::message::g_SupressMessages);
    // The switch is global: left on, it would suppress the message boxes of tests that run later
    // in this process.
    zu::diag::message::Supress(false);
}

} // namespace
} // namespace zu::test
