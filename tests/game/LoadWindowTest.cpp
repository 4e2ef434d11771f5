/*
 * Drives the loading window through its stages on a clock the tests move: the splash, loading, the
 * progress clip fading over the story, and the one call of the main script's Run. Open writes a
 * layout, starts the application and loads the window from it; Step then moves time and updates
 * the window. Run logs a line at each call, and counting these lines tells whether and how often
 * the window handed over to the scripts.
 */
#include "game/LoadWindow.h"

#include "game/Branch.h"
#include "game/ProfileManager.h"
#include "support/GameAppFixture.h"
#include "zu/core/TimeManager.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

namespace zu::test {
namespace {

// A progress clip of 1000 ms, a story clip of 3000 ms (its looping object
// does not count), and a clip of neither name. Clip elements stand at the
// top of the file.
const char kClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Clip id="progress_clip" w="10" h="10"><image id="bar" vis="true" at="0"><kp t="0"/><kp t="1000"/></image></Clip>
<Clip id="story_clip" w="10" h="10">
  <image id="once" vis="true" at="0"><kp t="0"/><kp t="3000"/></image>
  <image id="loop" vis="true" at="1"><kp t="0"/><kp t="9000"/></image>
</Clip>
<Clip id="looping_clip" w="10" h="10"><image id="loop" vis="true" at="1"><kp t="0"/><kp t="500"/></image></Clip>
)";

// Runs searches the log for the text written here, so the two have to change together.
const char kMainScript[] = "runs = 0\nfunction Init() end\n"
                           "function Run() runs = runs + 1 zu.diag.LogA('app', 0, 'main.lua Run ' .. runs) end\n";

class LoadWindowTest : public GameAppFixture
{
protected:
    LoadWindowTest()
    {
        Write("properties/clips.xml", kClips);
        Write("scripts/main.lua", kMainScript);
    }

    // The loading window of the layout's children, loaded as main loads it.
    boost::intrusive_ptr<game::CLoadWindow> Open(const std::string& children, bool noStory = false)
    {
        // The layout has to be on disk before Start, because the window's element is then looked
        // up in the application's settings.
        Write("properties/gui.xml", "<?xml version=\"1.0\"?>\n<gui><window id='loading' width='1024' height='768'>" +
                                        children + "</window></gui>");
        Start();
        const boost::intrusive_ptr<game::CLoadWindow> window(new game::CLoadWindow(noStory));
        window->Load(app->GetSettings().GetChildByAttribute("window", "id", "loading", true),
                     app->GetSettings().GetChild("GUITemplates"));
        return window;
    }

    void Step(game::CLoadWindow& window, int milliseconds)
    {
        // A step of 0 updates the window without moving time, which shows what a single update
        // does by itself.
        if (milliseconds > 0)
            RunFrames(clock, milliseconds);
        window.Update();
    }

    size_t Runs() const
    {
        const std::string log = Log();
        size_t count = 0;
        for (size_t at = log.find("main.lua Run"); at != std::string::npos; at = log.find("main.lua Run", at + 1))
            ++count;
        return count;
    }

    void AddPlayer()
    {
        game::g_ProfileManager::Instance().CreateProfile(L"Ann", true);
    }
};

const char kBothClips[] = "<clip_widget id='loading_progress' clip='progress_clip'/>"
                          "<clip_widget id='loading_story' clip='story_clip'/>";

TEST_F(LoadWindowTest, TheStoryFollowsLoadingAndHandsOverToTheScriptsOnce)
{
    const boost::intrusive_ptr<game::CLoadWindow> window = Open(kBothClips);
    EXPECT_EQ(window->GetColor().a, 0) << "the layout is hidden while the logos play";
    EXPECT_FALSE(window->IsLoadingStarted());

    // No logo files: the splash ends in the first update, and loading runs in the same one.
    Step(*window, 0);
    EXPECT_TRUE(window->GetSplash()->SplashFinished());
    EXPECT_TRUE(window->IsLoadingStarted());
    EXPECT_EQ(app->zu::core::CApplication::GetState(), zu::core::CApplication::StateLoaded);
    EXPECT_EQ(window->GetColor().a, 255);
    ASSERT_NE(window->GetProgressWidget(), nullptr);
    EXPECT_EQ(window->GetProgressDuration(), 1000);
    EXPECT_EQ(window->GetStoryDuration(), 3000.0f);
    EXPECT_EQ(window->GetProgressWidget()->GetClip().GetObject(0)->GetTime(), 0)
        << "no resources counted: the progress stays at its start";

    // The progress clip fades out during the first second of the story.
    const struct
    {
        // Times count from the start of the story, and the loop steps by the difference: 500, 480,
        // 20 and 1000 ms. Half of 255 is 127.5 and 128 is expected; at 980 ms 5.1 is left and 6 is
        // expected. The alpha is rounded up, so it reaches 0 only when the fade is done.
        int at;
        int alpha;
        bool done;
    } fade[] = {{500, 128, false}, {980, 6, false}, {1000, 0, true}, {2000, 0, true}};
    int now = 0;
    for (const auto& step : fade) {
        Step(*window, step.at - now);
        now = step.at;
        EXPECT_EQ(window->GetProgressWidget()->GetColor().a, step.alpha) << step.at << " ms";
        EXPECT_EQ(window->IsFadeDone(), step.done) << step.at << " ms";
    }
    EXPECT_EQ(Runs(), 0u);

    Step(*window, 3000 - now);
    EXPECT_TRUE(window->IsLoadScriptRun());
    EXPECT_EQ(Runs(), 1u);
    // Another second past the story's end, to show that later updates do not call Run again.
    Step(*window, 1000);
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(LoadWindowTest, WithoutAStoryTheScriptsTakeOverWhenLoadingEnds)
{
    // Four ways to have no story: the constructor's flag in spite of a story clip, no story
    // widget, a story clip with nothing but a looping object, and an empty layout. In each, the
    // first update goes from the splash through loading to the scripts.
    const struct
    {
        const char* children;
        bool noStory;
    } cases[] = {
        {kBothClips, true},
        {"<clip_widget id='loading_progress' clip='progress_clip'/>", false},
        {"<clip_widget id='loading_story' clip='looping_clip'/>", false},
        {"", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.children);
        const boost::intrusive_ptr<game::CLoadWindow> window = Open(entry.children, entry.noStory);
        Step(*window, 0);
        EXPECT_TRUE(window->IsLoadScriptRun());
        EXPECT_EQ(Runs(), 1u);
        // Ends this application before the next pass opens another. Each pass expects a count of
        // 1, which relies on the log starting over.
        app.reset();
    }
}

TEST_F(LoadWindowTest, AClickAfterTheFadeEndsTheStoryForAKnownPlayer)
{
    const auto click = [](game::CLoadWindow& window) {
        window.OnMouseDown(zu::misc::Vector<int>(5, 5), zu::gui::CBaseWidget::LeftButton, 0, false);
        window.OnMouseDown(zu::misc::Vector<int>(5, 5), zu::gui::CBaseWidget::LeftButton, 0, true);
    };
    for (const bool knownPlayer : {false, true}) {
        SCOPED_TRACE(knownPlayer ? "a player exists" : "first start");
        const boost::intrusive_ptr<game::CLoadWindow> window = Open(kBothClips);
        if (knownPlayer)
            AddPlayer();
        Step(*window, 0);
        // Half of the 1000 ms fade, so the click that follows comes too early for either kind of
        // player.
        Step(*window, 500);
        click(*window);
        EXPECT_FALSE(window->IsLoadScriptRun()) << "the progress clip still fades";

        Step(*window, 500);
        ASSERT_TRUE(window->IsFadeDone());
        click(*window);
        EXPECT_EQ(window->IsLoadScriptRun(), knownPlayer);
        EXPECT_EQ(Runs(), knownPlayer ? 1u : 0u);
        // Brings the story to its full 3000 ms, after 500 and 500. On a first start Run is called
        // only now; for a known player the click has already done it and the count stays at 1.
        Step(*window, 2000);
        EXPECT_EQ(Runs(), 1u) << "the story's end runs it only when no click did";
        app.reset();
        // The profile manager is not part of the application and keeps its players after the
        // reset, so it is emptied for the tests that follow.
        game::g_ProfileManager::Instance().Clear();
    }
}

TEST_F(LoadWindowTest, AClipLastsAsItsLongestOneShotObject)
{
    Start();
    const struct
    {
        // In story_clip the looping object's 9000 ms are ignored and the one-shot object's 3000
        // count. With only a looping object the result is -1, not its 500 ms, and the window
        // treats such a clip as no story.
        const char* clip;
        float length;
    } cases[] = {{"progress_clip", 1000}, {"story_clip", 3000}, {"looping_clip", -1}};
    for (const auto& entry : cases) {
        zu::misc::anim::CClip clip;
        ASSERT_TRUE(clip.Load(zu::misc::anim::CClip::Id(entry.clip), true)) << entry.clip;
        EXPECT_EQ(game::GetClipTime(clip), entry.length) << entry.clip;
    }
}

} // namespace
} // namespace zu::test
