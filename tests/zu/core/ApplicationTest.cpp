/*
 * Starts an application on a settings file and a resources folder of the test's own, then drives
 * it through the fixture's platform and clock and checks what it did. A test writes its settings
 * before Make() builds the application, since title, folder and log are settled from them, and
 * table tests drop the application between rows. The platform plays the system's part: it sends
 * activation and minimizing, holds the current event and records the screen modes asked of it. The
 * texture manager, the audio manager and the full screen options outlive an application, so tests
 * that change them put them back.
 */
#include "support/ApplicationFixture.h"

#include "support/GLTestContext.h"
#include "support/ManualClock.h"
#include "support/MessageRecorder.h"
#include "zu/core/AudioManager.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/WidgetManager.h"
#include "zu/misc/sys/FolderLock.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zu::test {
namespace {

using zu::core::CApplication;

// The path as UTF-8, to compare with the fixture's paths and to open files by; empty when the
// application has no data folder.
std::string DataFolder(const CApplication& application)
{
    return zu::misc::WStringToUTF8(application.GetAppDataFolder());
}

// How far the root of the timer tree moves in one 20 ms frame.
int RootStep(ManualTimeClock& clock)
{
    // The difference of two readings, so the time already on the timer tree does not matter: 20
    // while the root runs, 0 while it is paused.
    zu::core::CTimeManager& time = zu::core::g_TimeManager::Instance();
    const int before = time.GetAppTime();
    clock.Advance(20);
    // The update must come between the clock's step and the second reading, or the step would not
    // be seen.
    time.Update();
    return time.GetAppTime() - before;
}

// A version counts hundreds and the rest apart, the rest without a leading zero: 105 gives 1.5 and
// 120 gives 1.20. No settings leave an empty name and version 0, hence the title that begins with
// a space. A full_version replaces the number, a window_title the whole title.
TEST_F(ApplicationFixture, WindowTitleComesFromTheSettings)
{
    const struct
    {
        const char* settings;
        const wchar_t* title;
    } cases[] = {
        {"", L" 0.0"},
        {"product='Gem Hunt' version='105'", L"Gem Hunt 1.5"},
        {"product='Gem Hunt' version='120'", L"Gem Hunt 1.20"},
        {"product='Gem Hunt' version='105' full_version='1.5 beta'", L"Gem Hunt 1.5 beta"},
        {"product='Gem Hunt' window_title='The Hunt'", L"The Hunt"},
    };
    for (const auto& entry : cases) {
        WriteSettings(entry.settings);
        EXPECT_EQ(Make().GetWindowTitle(), entry.title) << entry.settings;
        // Gone before the next row's settings are written, so that each title comes from an
        // application started on its own row.
        application.reset();
    }
}

// Company and product each name one level, and a name that cannot be a folder drops its own level
// without touching the other. Only the exact value 'true' of mac_app_store, not 'TRUE', puts the
// bundle's identifier in place of both.
TEST_F(ApplicationFixture, DataFolderIsMadeOfSafeNamesBelowThePerUserFolder)
{
    // Supplies the identifier that the mac_app_store row expects as its folder name.
    resources.Write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<plist version=\"1.0\"><dict>\n"
                                  "<key>CFBundleName</key><string>Gem Hunt</string>\n"
                                  "<key>CFBundleIdentifier</key><string>com.example.gemhunt</string>\n"
                                  "</dict></plist>\n");
    const struct
    {
        const char* settings;
        const char* folder;
    } cases[] = {
        {"company='Acme' product='Gem Hunt'", "/Acme/Gem Hunt"},
        {"company='Acme' product='Gem Hunt' mac_app_store='TRUE'", "/Acme/Gem Hunt"},
        {"company='Acme' product='Gem Hunt' mac_app_store='true'", "/com.example.gemhunt"},
        // Names that would lead out of the per-user folder are left out.
        {"company='..' product='Gem Hunt'", "/Gem Hunt"},
        {"company='Acme' product='../../escape'", "/Acme"},
        {"company='a/b' product='c\\d'", ""},
    };
    for (const auto& entry : cases) {
        WriteSettings(entry.settings);
        // In the last row both names hold a separator, a slash and a backslash, so both levels
        // drop and the per-user folder itself is left.
        EXPECT_EQ(DataFolder(Make()), userData.Path() + entry.folder) << entry.settings;
        application.reset();
    }
    EXPECT_EQ(ReadFile(userData.Path() + "/escape"), "");
}

TEST_F(ApplicationFixture, LogOpensInTheDataFolderAndReportsBadSettings)
{
    // Two settings are bad here, debug and product, and each must leave its own line in the log.
    // The product is dropped, so the log lies directly in the company's folder.
    WriteSettings("company='Acme' product='..' debug='lots' version='3' macosx_fs_options='7'");
    TestApplication& app = Make();
    EXPECT_EQ(app.GetDebugLevel(), 0u) << "a value that is no number is ignored";
    EXPECT_EQ(app.GetVersion(), 3u);
    // The setting ends up in a static of the class, so it can be read without the application.
    EXPECT_EQ(zu::core::CStandaloneApplicationMacOSX::GetFullscreenOptions(), 7);
    // Being static, the value would stay at 7 for later tests.
    zu::core::CStandaloneApplicationMacOSX::SetFullscreenOptions(5);
    // Destroyed before the log is read, so that the file also has the line about the destruction.
    application.reset();

    const std::string log = ReadFile(userData.Path() + "/Acme/log.zulog");
    EXPECT_NE(log.find("[app][1]: app created"), std::string::npos) << log;
    EXPECT_NE(log.find("debug=\"lots\" is not a whole number"), std::string::npos) << log;
    EXPECT_NE(log.find("\"..\" cannot name a folder"), std::string::npos) << log;
    EXPECT_NE(log.find("app destroyed"), std::string::npos) << log;
}

// The folder's lock file decides who owns the data folder. A copy that finds it locked must keep
// away from the log, say so in one box and refuse to start.
TEST_F(ApplicationFixture, ASecondCopyOnTheDataFolderLeavesItsLogAloneAndFailsInit)
{
    WriteSettings("company='Acme' product='Gem Hunt'");
    const std::string folder = userData.Path() + "/Acme/Gem Hunt";
    // Put there before the second copy starts, so that anything it wrote to the log would change
    // this text.
    userData.Write("Acme/Gem Hunt/log.zulog", "the running copy's log\n");
    // The running copy's lock: a lock through another open file, as another process would hold it.
    const int running = open((folder + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(running, 0);
    // The lock must be held before Make(), because the application tests for another copy while it
    // is built. LOCK_NB makes a failure return at once instead of waiting.
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
    MessageRecorder boxes;
    TestApplication& second = Make();
    EXPECT_TRUE(second.IsAnotherInstanceRunning());
    EXPECT_FALSE(second.Init());
    // Destroyed first, so that a line written on the way out would show in the comparison as well.
    application.reset();
    EXPECT_EQ(ReadFile(folder + "/log.zulog"), "the running copy's log\n");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("already runs"), std::string::npos) << boxes.Boxes()[0].text;

    // Once that copy has ended, a start takes the folder, and holds it
    // against other processes only.
    close(running);
    // Closing the one descriptor of that open file released its lock, so this start finds the
    // folder free although the lock file still exists.
    TestApplication& next = Make();
    EXPECT_FALSE(next.IsAnotherInstanceRunning());
    EXPECT_TRUE(next.Init());
    // A second lock object in the same process also reports Held, since the process already has
    // the folder.
    EXPECT_EQ(zu::misc::CFolderLock(zu::misc::UTF8ToWString(folder)).GetState(), zu::misc::CFolderLock::State::Held);
    // flock locks belong to the open file, not to the process, so a fresh open stands for another
    // process here and must be refused.
    const int other = open((folder + "/instance.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

// A game that cannot start says why in one box naming the file and the
// folder, and in an error line of the log (on the standard error stream),
// starts no platform, and writes nothing: no data folder, no log file.
TEST_F(ApplicationFixture, AGameThatCannotStartSaysWhyOnceAndWritesNothing)
{
    const struct
    {
        const char* name;
        const char* gameXml; // null: none
        bool folderMissing;
        // The bare problem without a full stop; the box and the log line are both expected to add
        // their own words around it.
        std::string problem;
    } rows[] = {
        {"missing folder", "<settings company='Acme'/>", true,
         "the game's folder \"" + resources.File("gone") + "\" (ZU_RESOURCES) cannot be opened"},
        {"no game.xml", nullptr, false, "game.xml is missing from \"" + resources.Path() + "\""},
        {"unreadable game.xml", "<settings company='Acme'", false,
         "game.xml in \"" + resources.Path() + "\" cannot be read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder boxes;
        // Takes away the file of the row before. When there is none, remove returns false and does
        // not throw, so the first row passes too.
        std::filesystem::remove(resources.File("game.xml"));
        if (row.gameXml != nullptr)
            resources.Write("game.xml", row.gameXml);
        // The first row points at a folder that was never made; the others use the real one, with
        // or without its game.xml.
        environment.Set("ZU_RESOURCES", row.folderMissing ? resources.File("gone") : resources.Path());
        TestApplication& app = Make();
        EXPECT_EQ(app.GetStartProblem(), row.problem);
        EXPECT_TRUE(app.GetAppDataFolder().empty());
        // Captured around Init alone, as that is the call that must write the error line.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app.Init());
        const std::string logged = testing::internal::GetCapturedStderr();
        // Comparing the whole list also proves that there was no second box.
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Error: The game cannot start: " + row.problem + "."});
        EXPECT_TRUE(zu::diag::g_Log::Instance().WritesToStandardError());
        EXPECT_NE(logged.find("[app][3]: The game cannot start: " + row.problem + ".\n"), std::string::npos) << logged;
        // Destroyed before the folder is looked at, so that a file written at the end would be
        // found too.
        application.reset();
        EXPECT_TRUE(std::filesystem::is_empty(userData.Path())) << "nothing is written for a game that cannot start";
    }
}

// A regular file where the data folder would be, or above it: the data
// folder cannot be made. The start says so in a box, the log goes to the
// standard error stream, and the application has no data folder; the file
// stays as it was.
TEST_F(ApplicationFixture, AFileInTheDataFoldersPlaceLeavesTheGameWithoutOne)
{
    // Write returns the file's path, which then serves as the per-user folder.
    const std::string file = userData.Write("home", "not a folder");
    const struct
    {
        const char* name;
        const char* settings;
        std::string folder;
    } rows[] = {
        {"the per-user folder itself, for a game without names", "", file},
        {"a folder below it", "company='Acme' product='Gem Hunt'", file + "/Acme/Gem Hunt"},
    };
    // With a regular file as the per-user folder, neither that folder nor one below it can be
    // made. The box names the full path that was wanted, not the file in the way.
    environment.Set("XDG_DATA_HOME", file);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder boxes;
        WriteSettings(row.settings);
        TestApplication& app = Make();
        EXPECT_EQ(DataFolder(app), "");
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                     "Error: The folder for the game's log and saves cannot be made: " + row.folder});
        EXPECT_TRUE(zu::diag::g_Log::Instance().WritesToStandardError());
        application.reset();
        EXPECT_EQ(ReadFile(file), "not a folder");
    }
}

// A missing setting means on demand. Once the setting is there, 'true' turns it on, and '1' or an
// empty value turns it off.
TEST_F(ApplicationFixture, InitSwitchesOnDemandLoadingFromTheSetting)
{
    const struct
    {
        const char* settings;
        bool onDemand;
    } cases[] = {
        {"", true}, {"all_on_demand='true'", true}, {"all_on_demand='false'", false},
        {"all_on_demand='1'", false}, {"all_on_demand=''", false},
    };
    for (const auto& entry : cases) {
        WriteSettings(entry.settings);
        // Both managers start from the opposite value, so a row passes only if Init itself set
        // them.
        zu::core::g_TextureManager::Instance().SetAllOnDemand(!entry.onDemand);
        zu::core::g_AudioManager::Instance().SetAllOnDemand(!entry.onDemand);
        ASSERT_TRUE(Make().Init());
        EXPECT_EQ(zu::core::g_TextureManager::Instance().IsAllOnDemand(), entry.onDemand) << entry.settings;
        EXPECT_EQ(zu::core::g_AudioManager::Instance().IsAllOnDemand(), entry.onDemand) << entry.settings;
        application.reset();
    }
    // The managers outlive the application and the last row leaves them switched off.
    zu::core::g_TextureManager::Instance().SetAllOnDemand(true);
}

// The application is active only while it is both activated and not minimized. The game hears of
// changes of that combined state, not of each event from the platform.
TEST_F(ApplicationFixture, ActivationPausesTheClockAndShowsTheSystemCursor)
{
    WriteSettings("");
    TestApplication& app = Make();
    // Hidden first, so that the later check shows the deactivation bringing the cursor back.
    platform.ShowSysCursor(false);

    platform.ActivateApp(false);
    EXPECT_FALSE(app.IsActive());
    EXPECT_EQ(RootStep(clock), 0);
    EXPECT_TRUE(platform.IsSysCursorShown());
    // Minimized too: no second pause, no second call.
    platform.MinimizeApp(true);
    platform.ActivateApp(true);
    EXPECT_FALSE(app.IsActive()) << "active but minimized";
    // Three platform events so far, but one change of state, hence a single call.
    EXPECT_EQ(app.activations, std::vector<bool>{false});

    platform.MinimizeApp(false);
    EXPECT_TRUE(app.IsActive());
    // One resume is enough for the clock to run at full step again, so the minimizing added no
    // pause of its own.
    EXPECT_EQ(RootStep(clock), 20);
    EXPECT_EQ(app.activations, (std::vector<bool>{false, true}));
}

// While the game loads, losing activation changes the state but stops neither the clock nor the
// frames; otherwise a player who switches away would halt the loading.
TEST_F(ApplicationFixture, LoadingGoesOnWhileInactive)
{
    WriteSettings("");
    TestApplication& app = Make();
    ASSERT_TRUE(app.ChangeScreenMode(true, true, 1280, 1024));
    std::vector<int> states;
    int framesWhileInactive = 0;
    // Runs inside Load(), the one place where the loading states can be seen from outside.
    app.onLoad = [&] {
        platform.ActivateApp(false);
        states.push_back(app.GetState());
        EXPECT_EQ(RootStep(clock), 20) << "the loading clock runs on";
        // Frames are counted as a difference, since loading may have run updates already.
        const int before = app.updates;
        app.Update();
        framesWhileInactive = app.updates - before;
        platform.ActivateApp(true);
        states.push_back(app.GetState());
    };
    app.Load();
    EXPECT_EQ(states, (std::vector<int>{CApplication::StateLoadingInactive, CApplication::StateLoading}));
    EXPECT_EQ(framesWhileInactive, 1);
    EXPECT_EQ(app.GetState(), CApplication::StateLoaded);

    // Once loaded, an inactive application skips its frames.
    platform.ActivateApp(false);
    const int before = app.updates;
    app.Update();
    EXPECT_EQ(app.updates, before);
}

TEST_F(ApplicationFixture, SoftShutdownEndsTheSameFrame)
{
    WriteSettings("");
    TestApplication& app = Make();
    // Asks for the shutdown from within the frame. The single Update below must carry it out
    // before it returns, without needing another frame.
    app.onUpdate = [&] { app.SoftShutdown(); };
    app.Update();
    EXPECT_TRUE(app.IsShutdown());
    EXPECT_EQ(app.GetState(), CApplication::StateShutDown);
}

// A kill or a crash loses only the last moment's lines: each frame, active
// or not, writes out the lines that have waited their time.
TEST_F(ApplicationFixture, EachFrameWritesOutTheLogLinesThatHaveWaited)
{
    // These ticks time how long the log holds its lines; the fixture's own clock moves the timer
    // tree and is not stepped here.
    ManualClock ticks(1000);
    WriteSettings("");
    TestApplication& app = Make();
    const std::string path = DataFolder(app) + "/log.zulog";
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        platform.ActivateApp(active);
        const std::string line = active ? "a line of an active frame" : "a line of an inactive frame";
        zu::diag::g_Log::Instance().LogA("test", zu::diag::LogInfo, "%s", line.c_str());
        app.Update();
        EXPECT_EQ(ReadFile(path).find(line), std::string::npos) << "held until its time is up";
        // Exactly the longest holding time is enough: the next frame writes the line.
        ticks.Advance(zu::diag::CLog::kMaxHeldMs);
        app.Update();
        EXPECT_NE(ReadFile(path).find(line), std::string::npos);
    }
    // The last row left the platform inactive.
    platform.ActivateApp(true);
}

// A fault that kept coming (a script error of every frame) has the count of
// its comings since its last line written when the game closes.
TEST_F(ApplicationFixture, TheCloseWritesTheCountsOfLinesThatKeptComing)
{
    WriteSettings("");
    TestApplication& app = Make();
    const std::string path = DataFolder(app) + "/log.zulog";
    // Of the three lines the first is written as it is and the other two are counted, which is
    // where the 2 in the text below comes from.
    for (int frame = 0; frame < 3; ++frame)
        zu::diag::g_Log::Instance().LogRepeatable("lua", zu::diag::LogError, "a fault of every frame");
    EXPECT_EQ(ReadFile(path).find("a fault of every frame ("), std::string::npos);
    // Nothing but the shutdown stands between the two readings of the file, so the count must come
    // from it.
    app.Shutdown();
    const std::string log = ReadFile(path);
    const size_t count = log.find("[lua][3]: a fault of every frame (2 times more since its last line)\n");
    EXPECT_NE(count, std::string::npos) << log;
    // The count has to be written before the log's closing line.
    EXPECT_LT(count, log.find("shutdown complete")) << log;
}

// A size and depth in the list stay as asked. A listed size at another depth takes the listed
// depth, and an unlisted size takes the last mode of the list, not the nearest one.
TEST(ApplicationScreenModeTest, FullScreenRequestsSnapToTheDisplayModes)
{
    typedef zu::graphics::Resolution Mode;
    // The last field tells 32-bit modes. The fallback row asks for 800 x 600 and gets 1280 x 1024,
    // although 1024 x 768 is nearer, because it goes by the list's order.
    const std::list<Mode> modes = {{1024, 768, true}, {1280, 1024, false}, {1440, 900, true}, {1280, 1024, true}};
    const struct
    {
        unsigned long width, height;
        bool bits32;
        unsigned long wantWidth, wantHeight;
        bool wantBits32;
    } cases[] = {
        {1024, 768, true, 1024, 768, true},
        {1280, 1024, false, 1280, 1024, false},
        {1024, 768, false, 1024, 768, true}, // listed only at 32 bits
        {800, 600, true, 1280, 1024, true},  // not listed: the last mode
    };
    for (const auto& entry : cases) {
        // Copies, because the call writes its answer back into the variables it was given.
        unsigned long width = entry.width;
        unsigned long height = entry.height;
        bool bits32 = entry.bits32;
        CApplication::SnapFullscreenMode(modes, bits32, width, height);
        EXPECT_EQ(width, entry.wantWidth) << entry.width << "x" << entry.height;
        EXPECT_EQ(height, entry.wantHeight) << entry.width << "x" << entry.height;
        EXPECT_EQ(bits32, entry.wantBits32) << entry.width << "x" << entry.height;
    }

    unsigned long width = 800;
    unsigned long height = 600;
    bool bits32 = false;
    CApplication::SnapFullscreenMode({}, bits32, width, height);
    EXPECT_EQ(width, 800u) << "no mode to snap to";
    EXPECT_FALSE(bits32);
}

// The application works out size, depth and full screen itself, so what the platform records is
// the fitted request and not the one passed in.
TEST_F(ApplicationFixture, ScreenModeRequestsAreFittedBeforeThePlatformSeesThem)
{
    WriteSettings("");
    TestApplication& app = Make();
    app.GetRenderer()->SetSourceResolution(1024, 768);

    // A window larger than the screen: the largest that fits, at the source's aspect.
    platform.titleBar = 22;
    // The height is the tighter limit here: 878 less the title bar of 22 leaves 856.
    platform.windowedSpace = zu::misc::Rect<int>(0, 0, 1440, 878);
    EXPECT_TRUE(app.ChangeScreenMode(false, true, 1280, 1024));
    ASSERT_EQ(platform.modes.size(), 1u);
    EXPECT_FALSE(platform.modes[0].fullscreen);
    // 856 at the source's 4:3 is 856 * 1024 / 768 = 1141.3, cut to 1141. The requested size, at
    // 5:4, does not set the shape.
    EXPECT_EQ(platform.modes[0].width, 1141u);
    EXPECT_EQ(platform.modes[0].height, 856u);

    // No size: full screen at the desktop's, 32-bit.
    EXPECT_TRUE(app.ChangeScreenMode(false, false, 0, 0));
    ASSERT_EQ(platform.modes.size(), 2u);
    EXPECT_TRUE(platform.modes[1].fullscreen);
    EXPECT_TRUE(platform.modes[1].bits32);
    // The size the fixture's platform gives as its desktop.
    EXPECT_EQ(platform.modes[1].width, 1280u);
    EXPECT_EQ(platform.modes[1].height, 1024u);
    EXPECT_TRUE(app.GetRenderer()->IsFullscreen());

    // The same mode again is no change.
    EXPECT_FALSE(app.ChangeScreenMode(true, true, 1280, 1024));
}

// A mode can be refused by the game or by the platform. Either way the request reports false, and
// a clock paused by minimizing must run again.
TEST_F(ApplicationFixture, ARefusedScreenModeChangesNothingButTheClockRunsOn)
{
    WriteSettings("");
    TestApplication& app = Make();
    // Minimized first, so that there is a flag to clear and a stopped clock to start.
    platform.MinimizeApp(true);

    app.vetoes = true;
    EXPECT_FALSE(app.ChangeScreenMode(false, true, 800, 600));
    EXPECT_TRUE(platform.modes.empty()) << "the game's veto comes first";
    EXPECT_TRUE(app.IsActive()) << "the minimized flag is cleared all the same";
    EXPECT_EQ(RootStep(clock), 20);

    app.vetoes = false;
    platform.refuses = true;
    EXPECT_FALSE(app.ChangeScreenMode(false, true, 800, 600));
    // No mode has been accepted yet, so the renderer still has no size; the refused 800 x 600 must
    // not show up in it.
    EXPECT_EQ(app.GetRenderer()->GetWidth(), 0u);
    EXPECT_EQ(RootStep(clock), 20);
}

// Counts the clicks that reach it. Calls with the broadcast flag are passed on to the base but not
// counted, so one click counts once.
class InputWindow : public zu::gui::CBaseWindow
{
public:
    // Large enough to hold the point at which the tests click.
    InputWindow() : CBaseWindow("input") { SetSize(1024, 768); }
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int state, bool broadcast) override
    {
        if (!broadcast)
            ++downs;
        return CBaseWindow::OnMouseDown(position, button, state, broadcast);
    }
    int downs = 0;
};

TEST_F(ApplicationFixture, EventsReachTheWindowsOnlyWhileActive)
{
    WriteSettings("");
    TestApplication& app = Make();
    boost::intrusive_ptr<InputWindow> window(new InputWindow());
    app.SetMainWindow(window);
    // The main window is switched in at an update, so without this the first click would find no
    // window.
    app.GetWidgetManager().Update();
    ASSERT_EQ(app.GetTopWindow(), window);

    // A click as the platform's current event.
    const auto click = [&] {
        // A reference to the platform's own record: filling it in and calling WindowProc is how an
        // event arrives.
        zu::core::EventInformation& record = platform.GetCurrentEvent();
        record.m_Type = zu::core::EventLeftMouseDown;
        record.m_Event.m_LocationInWindow = zu::misc::Vector<float>(10, 700);
        app.WindowProc();
    };
    click();
    EXPECT_EQ(window->downs, 1);
    platform.ActivateApp(false);
    click();
    platform.ActivateApp(true);
    platform.MinimizeApp(true);
    click();
    // Still the first click alone: the ones sent while inactive and while active but minimized
    // were dropped.
    EXPECT_EQ(window->downs, 1);
    platform.MinimizeApp(false);
    app.Shutdown();
    click();
    EXPECT_EQ(window->downs, 1);
    EXPECT_EQ(app.GetTopWindow(), nullptr) << "the windows go at shutdown";
}

// Each window may have a child window, and the search follows the children down from the main
// window to the last one. Without a main window it answers null.
TEST_F(ApplicationFixture, TopWindowIsTheInnermostOfTheChain)
{
    WriteSettings("");
    TestApplication& app = Make();
    EXPECT_EQ(app.GetTopWindow(), nullptr);
    boost::intrusive_ptr<zu::gui::CBaseWindow> main(new InputWindow());
    boost::intrusive_ptr<zu::gui::CBaseWindow> dialog(new InputWindow());
    boost::intrusive_ptr<zu::gui::CBaseWindow> question(new InputWindow());
    app.SetMainWindow(main);
    EXPECT_EQ(app.GetMainWindow(), nullptr) << "switched at the next update";
    app.GetWidgetManager().Update();
    main->AddChildWindow(dialog);
    dialog->AddChildWindow(question);
    EXPECT_EQ(app.GetTopWindow(), question);
    EXPECT_EQ(zu::gui::GetTopWindow(), question) << "tooltips find it through the toolkit's link";
    EXPECT_EQ(zu::gui::GetRenderer(), app.GetRenderer()) << "window drags find the source resolution";
}

// A 32 x 32 picture in a 64 x 32 window keeps its scale and leaves (64 - 32) / 2 = 16 pixels at
// each side. The frame has to cover those after the game has drawn.
TEST_F(ApplicationFixture, LetterboxBarsAreOpaqueBlack)
{
    WriteSettings("");
    TestApplication& app = Make();
    GLTestContext window(64, 32);
    ASSERT_TRUE(window.IsReady());
    zu::graphics::CRenderer& renderer = *app.GetRenderer();
    renderer.SetSourceResolution(32, 32);
    platform.m_ClientRect = zu::misc::Rect<int>(0, 0, 64, 32);
    app.ChangeScreenMode(false, true, 64, 32);
    // The game paints far past the picture; only the bars may cover it.
    app.onDraw = [](zu::graphics::CRenderer* target) {
        target->RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(-100, -100, 300, 300)),
                                  zu::graphics::Color(255, 255, 255, 255));
        // Sends the paint out at once, so that what the frame draws later lies over it.
        target->Flush();
    };
    // Without the bars the paint covers the whole window.
    ASSERT_TRUE(renderer.BeginScene());
    // Calls the drawing hook without the rest of the frame. This is the check on the test itself:
    // it shows that the paint does reach the sides, so black there later can only come from the
    // bars.
    app.DoDraw(&renderer);
    renderer.Flush();
    EXPECT_TRUE(RegionNear(window.ReadPixels(), 64, 0, 0, 64, 32, Rgba{255, 255, 255, 255}));
    renderer.EndScene();

    // A frame: bars of 16 pixels each side of the 32 x 32 picture.
    app.Draw();
    const std::vector<Rgba> frame = window.ReadPixels();
    EXPECT_TRUE(RegionNear(frame, 64, 0, 0, 16, 32, Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(RegionNear(frame, 64, 48, 0, 16, 32, Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(RegionNear(frame, 64, 16, 0, 32, 32, Rgba{255, 255, 255, 255}));
    // The GL context is a local of this test and goes before the fixture's application does, so
    // the shutdown has to happen while the context still exists.
    app.Shutdown();
}

} // namespace
} // namespace zu::test
