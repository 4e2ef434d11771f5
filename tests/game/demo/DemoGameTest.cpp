// The demo game on its loose files (demo/), in English: the splash logos and
// the loading window lead to the menu, drawn where the layout places it.
#include "support/DemoGameFixture.h"
#include "zu/lua/Lua.h"
#include "zu/misc/StringTable.h"

#include <gtest/gtest.h>

namespace zu::test {
namespace {

class DemoGameTest : public DemoGameFixture
{
};

TEST_F(DemoGameTest, TheSplashAndLoadingLeadToTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    const std::string log = Log();
    for (const char* channel : {"[lua][3]", "[demo][3]", "[texman][3]", "[font][3]"})
        EXPECT_EQ(log.find(channel), std::string::npos) << channel << " in\n" << log;
    EXPECT_STREQ(zu::misc::g_StringTable::Instance().GetString(12), L"Play");

    // The night sky, and the "Play" button (purple) where the layout puts it,
    // once the buttons have faded in.
    Run(5);
    const std::vector<Rgba> pixels = Draw();
    const Rgba sky = At(pixels, 40, kHeight / 2);
    EXPECT_LT(int(sky.r) + sky.g + sky.b, 200) << sky;
    const Rgba play = At(pixels, 384 + 36, 428 + 40);
    EXPECT_GT(play.b, 120) << play;
    EXPECT_GT(play.b, play.g) << play;
}

} // namespace
} // namespace zu::test

namespace zu::test {
namespace {

// Centres of the menu's buttons and of the dialogs' parts, in the picture.
constexpr int kNewPlayerX = 512, kNewPlayerY = 324;
constexpr int kChoosePlayerX = 512, kChoosePlayerY = 388;
constexpr int kRecordsX = 512, kRecordsY = 580;
constexpr int kFirstPlayerX = 512, kFirstPlayerY = 290;
constexpr int kCloseX = 512, kCloseY = 538;
constexpr int kOptionsX = 512, kOptionsY = 516;
constexpr int kQuitX = 512, kQuitY = 644;
constexpr int kNameEditX = 512, kNameEditY = 348;
constexpr int kNewPlayerOkX = 392, kNewPlayerOkY = 528;
constexpr int kFullScreenX = 368, kFullScreenY = 452;
constexpr int kOptionsOkX = 392, kOptionsOkY = 538;

TEST_F(DemoGameTest, APlayerIsMadeChoosesOptionsEndsALevelQuitsAndIsFoundAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();

    Click(kNewPlayerX, kNewPlayerY);
    ASSERT_TRUE(RunUntil("demo: dialog new_player open", 5)) << Log();
    Click(kNameEditX, kNameEditY);
    Type(u"Ann");
    Click(kNewPlayerOkX, kNewPlayerOkY);
    ASSERT_TRUE(RunUntil("demo: new player Ann", 5)) << Log();

    Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(RunUntil("demo: dialog options open", 5)) << Log();
    Click(kFullScreenX, kFullScreenY);
    Click(kOptionsOkX, kOptionsOkY);
    ASSERT_TRUE(RunUntil("demo: options saved: sound 80 music 60 full screen true", 5)) << Log();

    Click(kChoosePlayerX, kChoosePlayerY);
    ASSERT_TRUE(RunUntil("demo: dialog choose_player open", 5)) << Log();
    Click(kFirstPlayerX, kFirstPlayerY);
    ASSERT_TRUE(RunUntil("demo: selected player Ann level1 not finished", 5)) << Log();

    Click(kRecordsX, kRecordsY);
    ASSERT_TRUE(RunUntil("demo: dialog records open", 5)) << Log();
    Click(kCloseX, kCloseY);

    // What the quest script does when the level is over.
    ASSERT_TRUE(app->GetMainLua()->Run("OnLevelEnd(1234)"));
    ASSERT_TRUE(RunUntil("demo: level level1 finished, score 1234, place 1", 1)) << Log();
    ASSERT_TRUE(RunUntil("demo: dialog records open", 1, Log().find("score 1234"))) << Log();
    Click(kCloseX, kCloseY);

    Click(kQuitX, kQuitY);
    ASSERT_TRUE(RunUntil("demo: saved on close", 5)) << Log();
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    Stop();
    EXPECT_NE(ReadFile(userData.File("Zu/Demo/saves/saves.xml")).find("Ann"), std::string::npos);
    EXPECT_NE(ReadFile(userData.File("Zu/Demo/saves/options.xml")).find("full_screen\" value=\"true"),
              std::string::npos);

    // The next start finds the player.
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    EXPECT_TRUE(RunUntil("demo: welcome back, player Ann level1 finished, points 1234", kFramesToTheMenu)) << Log();
}

} // namespace
} // namespace zu::test
