// The demo game from the pack that the build makes of demo/ (a resources
// folder holding only game.pack), for a German-speaking user: the texts come
// from the pack's German overlay, the declarations from the pack's dumps, and
// the start reaches the menu.
#include "support/DemoGameFixture.h"
#include "zu/gui/LabelWidget.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/StringTable.h"

#include <gtest/gtest.h>

namespace zu::test {
namespace {

class DemoPackTest : public DemoGameFixture
{
protected:
    DemoPackTest() : DemoGameFixture("de") {}
};

TEST_F(DemoPackTest, ThePackedGameStartsInTheUsersLanguage)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_PACK_FOLDER));
    EXPECT_STREQ(zu::misc::g_StringTable::Instance().GetString(12), L"Spielen");
    // The loading window's caption is a string id too, so it follows the language.
    Run(1);
    const auto label = boost::dynamic_pointer_cast<zu::gui::CLabelWidget>(
        app->GetMainWindow()->GetWidget(zu::gui::CBaseWidget::IdString("loading_label"), true));
    ASSERT_TRUE(label);
    EXPECT_STREQ(label->GetText(), L"L\u00e4dt...");
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_STREQ(zu::misc::g_StringTable::Instance().GetString(27), L"Schlie\u00dfen");

    // The clips come from the pack's dump: their XML is read only from loose files.
    const zu::misc::anim::CClipsLoader& clips = *zu::misc::anim::g_ClipsLoader::Instance();
    EXPECT_FALSE(clips.IsBuilt());
    EXPECT_NE(clips.FindById(zu::misc::anim::CClipsLoader::Id("l1_candle")), nullptr);
    EXPECT_EQ(Log().find("[anim][3]"), std::string::npos) << Log();
}

} // namespace
} // namespace zu::test
