// The demo game on its loose files (demo/), in English: the splash logos and
// the loading window lead to the menu, drawn where the layout places it.
#include "game/ProfileManager.h"
#include "qe/Cursor.h"
#include "support/DemoGameFixture.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/WidgetManager.h"
#include "zu/lua/Lua.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
// The choose-player dialog: its list's lines (centres x 512, y 274 + 40 per
// line), the scroll bar's down button, Delete, OK and Close.
constexpr int kLineX = 512, kFirstLineY = 274, kLineStep = 40;
constexpr int kScrollDownX = 696, kScrollDownY = 406;
constexpr int kDeleteX = 512, kDeleteY = 454;
constexpr int kChooseOkX = 392, kChooseOkY = 548;
constexpr int kChooseCloseX = 632, kChooseCloseY = 548;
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
    // "New player", under the mouse when its dialog opened, is at rest once
    // the dialog has closed (the mouse on the dialog's OK, over "Options").
    Run(5);
    const std::vector<Rgba> menu = Draw();
    EXPECT_LT(At(menu, 400, kNewPlayerY).b, 190) << At(menu, 400, kNewPlayerY) << " (blue 170 at rest, 220 lit)";
    EXPECT_GT(At(menu, 400, kOptionsY).b, 200) << At(menu, 400, kOptionsY);

    Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(RunUntil("demo: dialog options open", 5)) << Log();
    Click(kFullScreenX, kFullScreenY);
    Click(kOptionsOkX, kOptionsOkY);
    ASSERT_TRUE(RunUntil("demo: options saved: sound 80 music 60 full screen true", 5)) << Log();

    Click(kChoosePlayerX, kChoosePlayerY);
    ASSERT_TRUE(RunUntil("demo: dialog choose_player open", 5)) << Log();
    Click(kLineX, kFirstLineY);
    Click(kChooseOkX, kChooseOkY);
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

// The player count is not bounded by the list: the fifth player is reached
// by scrolling; a player is deleted by pressing Delete twice.
TEST_F(DemoGameTest, EveryPlayerIsListedAndOneCanBeDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    ASSERT_TRUE(app->GetMainLua()->Run("for _, name in ipairs({'Ann', 'Bob', 'Cid', 'Dan', 'Eve'}) do "
                                       "game.g_ProfileManager.Instance().CreateProfile(std.wstring(name), true) end"));

    Click(kChoosePlayerX, kChoosePlayerY);
    ASSERT_TRUE(RunUntil("demo: dialog choose_player open", 5)) << Log();
    // Four lines show; the fifth comes up with one step of the scroll bar.
    Click(kScrollDownX, kScrollDownY);
    Click(kLineX, kFirstLineY + 3 * kLineStep);
    Click(kChooseOkX, kChooseOkY);
    ASSERT_TRUE(RunUntil("demo: selected player Eve level1 not finished", 5)) << Log();

    // Open again, the list shows the current player, on the gold of the
    // selection: Bob, Cid, Dan and Eve show.
    Click(kChoosePlayerX, kChoosePlayerY);
    const Rgba selected = At(Draw(), 400, kFirstLineY + 3 * kLineStep);
    EXPECT_GT(selected.r, 200) << selected;
    EXPECT_LT(selected.b, 120) << selected;
    Click(kLineX, kFirstLineY);
    Click(kDeleteX, kDeleteY);
    ASSERT_TRUE(RunUntil("demo: delete asked for player Bob", 5)) << Log();
    EXPECT_EQ(game::g_ProfileManager::Instance().EnumProfiles(), 5u) << "the first press only asks";
    Click(kDeleteX, kDeleteY);
    ASSERT_TRUE(RunUntil("demo: deleted player Bob", 5)) << Log();
    EXPECT_EQ(game::g_ProfileManager::Instance().EnumProfiles(), 4u);
    Click(kChooseCloseX, kChooseCloseY);
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    const std::string saves = ReadFile(userData.File("Zu/Demo/saves/saves.xml"));
    EXPECT_EQ(saves.find("\"Bob\""), std::string::npos) << saves;
    EXPECT_NE(saves.find("current_profile_name=\"Eve\""), std::string::npos) << saves;
}

// The text of a label of the main window.
std::wstring MainWindowLabel(game::CApp& app, const char* id)
{
    const boost::intrusive_ptr<zu::gui::CBaseWindow> window = app.GetWidgetManager().GetMainWindow();
    const auto* const label =
        window ? dynamic_cast<const zu::gui::CLabelWidget*>(window->GetWidget(id, true).get()) : nullptr;
    return label ? label->GetText() : L"(no label)";
}

// A saves folder that cannot be written (here a file in its place, which
// even the superuser cannot write into): the player is told on the menu,
// and once more when the game closes.
TEST_F(DemoGameTest, AFailedSaveIsToldToThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    const std::string saves = userData.File("Zu/Demo/saves");
    std::filesystem::remove_all(saves);
    std::ofstream(saves) << "not a folder";

    Click(kNewPlayerX, kNewPlayerY);
    Click(kNameEditX, kNameEditY);
    Type(u"Bob");
    Click(kNewPlayerOkX, kNewPlayerOkY);
    ASSERT_TRUE(RunUntil("demo: new player Bob", 5)) << Log();
    EXPECT_NE(Log().find("demo: players not saved (new player)"), std::string::npos) << Log();
    const std::wstring notice = zu::misc::g_StringTable::Instance().GetString(50);
    EXPECT_EQ(MainWindowLabel(*app, "notice"), notice);
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());

    // A folder again: the next save that works takes the notice away.
    std::filesystem::remove(saves);
    std::filesystem::create_directory(saves);
    Click(kChoosePlayerX, kChoosePlayerY);
    Click(kChooseOkX, kChooseOkY);
    ASSERT_TRUE(RunUntil("demo: selected player Bob", 5)) << Log();
    EXPECT_EQ(MainWindowLabel(*app, "notice"), L"");

    std::filesystem::remove_all(saves);
    std::ofstream(saves) << "not a folder";
    Click(kQuitX, kQuitY);
    ASSERT_TRUE(RunUntil("demo: players not saved on close", 5)) << Log();
    EXPECT_EQ(Log().find("demo: saved on close"), std::string::npos) << Log();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Texts().front().find(zu::misc::WStringToUTF8(notice)), std::string::npos)
        << boxes.Texts().front();
}

// The level's window and the level's script state.
constexpr int kPlayX = 512, kPlayY = 452;
constexpr int kLevelMenuX = 920, kLevelMenuY = 720;
constexpr int kStarX = 470, kStarY = 140;
constexpr int kCabinetX = 150, kCabinetY = 450;
constexpr int kDoorX = 830, kDoorY = 355;
constexpr int kAboveTheDoorX = 830, kAboveTheDoorY = 200; // on the door, off the puzzle's board

class DemoLevelGameTest : public DemoGameFixture
{
protected:
    explicit DemoLevelGameTest(const std::string& language = "en") : DemoGameFixture(language) {}

    // A new player "Ann" plays the level.
    void StartTheLevel()
    {
        ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
        ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
        Click(kNewPlayerX, kNewPlayerY);
        Click(kNameEditX, kNameEditY);
        Type(u"Ann");
        Click(kNewPlayerOkX, kNewPlayerOkY);
        ASSERT_TRUE(RunUntil("demo: new player Ann", 5)) << Log();
        Click(kPlayX, kPlayY);
        ASSERT_TRUE(RunUntil("[quest][1]: level started: level1", 5)) << Log();
        Run(2);
    }

    static std::wstring Hint() { return qe::g_Cursor::Instance().GetHintText(); }
    static zu::lua::CLua& Level() { return *zu::lua::CLua::GetLua("qe_level"); }
};

TEST_F(DemoLevelGameTest, TheMenuButtonLeavesTheLevelForTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    Click(kLevelMenuX, kLevelMenuY);
    ASSERT_TRUE(RunUntil("demo: level level1 left", 5)) << Log();
    const size_t left = Log().find("demo: level level1 left");
    ASSERT_TRUE(RunUntil("demo: menu shown", 5, left)) << Log();
    EXPECT_NE(Log().find("[quest][1]: level left: level1"), std::string::npos) << Log();

    // The road goes on: the level again.
    Click(kPlayX, kPlayY);
    ASSERT_TRUE(RunUntil("[quest][1]: level started: level1", 5, left)) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

struct LanguageCase
{
    const char* language;
    const wchar_t* play;
    const wchar_t* cabinet;
    const wchar_t* star;
    const wchar_t* instructions;
};

const LanguageCase kLanguages[] = {
    {"en", L"Play", L"Cabinet", L"Star", L"Press the tiles in the order of their dots: one, two, three."},
    {"de", L"Spielen", L"Schrank", L"Stern", L"Drücke die Kacheln in der Reihenfolge ihrer Punkte: eins, zwei, drei."},
};

void PrintTo(const LanguageCase& language, std::ostream* out)
{
    *out << language.language;
}

class DemoLevelHoverTest : public DemoLevelGameTest, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    DemoLevelHoverTest() : DemoLevelGameTest(GetParam().language) {}
};

// The hints speak the player's language; a hint goes with its thing when a
// click takes the thing away, and with the focus when a mini-game's shade
// comes over the level, behind which the level takes no mouse.
TEST_P(DemoLevelHoverTest, HintsFollowWhatLiesUnderTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    // The game's language overlay is chosen once per process; CTest runs
    // each case in a process of its own.
    if (std::wstring(zu::misc::g_StringTable::Instance().GetString(12)) != GetParam().play)
        GTEST_SKIP() << "an earlier case of this process chose the language: run this one alone";
    Move(kCabinetX, kCabinetY);
    EXPECT_EQ(Hint(), GetParam().cabinet);
    Move(kStarX, kStarY);
    EXPECT_EQ(Hint(), GetParam().star);

    // Found, the star leaves; the mouse stays where it was.
    Click(kStarX, kStarY);
    ASSERT_TRUE(RunUntil("[quest][1]: found: star (1 of 4)", 2)) << Log();
    Run(1);
    EXPECT_EQ(Hint(), L"");

    // Everything found, the door's puzzle comes up under the mouse.
    ASSERT_TRUE(Level().Run("for _, id in ipairs({'star', 'apple', 'bell', 'gem'}) do level1.found[id] = true end"));
    Click(kDoorX, kDoorY);
    ASSERT_TRUE(RunUntil("[quest][1]: mini-game started: tiles", 2)) << Log();
    Run(1);
    EXPECT_EQ(Hint(), L"");
    Move(kAboveTheDoorX, kAboveTheDoorY);
    EXPECT_EQ(Hint(), L"") << "the door lies behind the shade";
    Click(kAboveTheDoorX, kAboveTheDoorY);
    Run(1);
    const std::string log = Log();
    EXPECT_EQ(log.find("mini-game started", log.find("mini-game started") + 1), std::string::npos)
        << "a click on the shade opens no second puzzle\n"
        << log;

    // The puzzle's line of instructions.
    const boost::intrusive_ptr<zu::gui::CBaseWindow> window = app->GetWidgetManager().GetMainWindow();
    const auto* const instructions =
        dynamic_cast<const zu::gui::CLabelWidget*>(window->GetWidget("instructions", true).get());
    ASSERT_NE(instructions, nullptr);
    EXPECT_EQ(std::wstring(instructions->GetText()), GetParam().instructions);
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoLevelHoverTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.language; });

} // namespace
} // namespace zu::test
