// The demo game on its loose files (demo/), in English: the splash logos and
// the loading window lead to the menu, drawn where the layout places it.
#include "support/DemoGameFixture.h"
#include "zu/misc/StringTable.h"

#include <gtest/gtest.h>

namespace zu::test {
namespace {

class DemoGameTest : public DemoGameFixture
{
};

TEST_F(DemoGameTest, TheSplashAndLoadingLeadToTheMenu)
{
    Start(ZU_DEMO_FOLDER);
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    const std::string log = Log();
    EXPECT_EQ(log.find("][3]: ", log.find("demo: init")), std::string::npos) << "an error after the start:\n" << log;
    EXPECT_STREQ(zu::misc::g_StringTable::Instance().GetString(12), L"Play");

    // The night sky, and the "Play" button (purple) where the layout puts it.
    const std::vector<Rgba> pixels = Draw();
    const Rgba sky = At(pixels, 40, kHeight / 2);
    EXPECT_LT(int(sky.r) + sky.g + sky.b, 200) << sky;
    const Rgba play = At(pixels, 384 + 20, 428 + 8);
    EXPECT_GT(play.b, 120) << play;
    EXPECT_GT(play.b, play.g) << play;
}

} // namespace
} // namespace zu::test
