// The demo game on its loose files (demo/), in English: the splash logos and
// the loading window lead to the menu, drawn where the layout places it.
#include "game/ProfileManager.h"
#include "qe/Cursor.h"
#include "qe/LuaThreadManager.h"
#include "support/DemoGameFixture.h"
#include "support/LogCapture.h"
#include "zu/core/FontManager.h"
#include "zu/graphics/Font.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/WidgetManager.h"
#include "zu/lua/Lua.h"
#include "zu/misc/ReleaseGate.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zu::test {
namespace {

using zu::gui::CButtonWidget;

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
    // A first start, with no options or saves yet, is no fault: one info line.
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{}) << log;
    EXPECT_NE(log.find("[app][1]: found no saves yet in " + userData.File("Zu/Demo/saves")), std::string::npos)
        << log;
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
constexpr int kPlayX = 512, kPlayY = 452;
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

// Names that differ only beyond ASCII are two players: the list shows the
// current one of them selected, not the first whose name looks alike.
TEST_F(DemoGameTest, PlayersWhoseNamesDifferBeyondAsciiStayApart)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    ASSERT_TRUE(app->GetMainLua()->Run("local profiles = game.g_ProfileManager.Instance() "
                                       "profiles.CreateProfile(std.wstring('Zo\\195\\171'), false) "
                                       "profiles.CreateProfile(std.wstring('Zo\\195\\169'), true)"));

    Click(kChoosePlayerX, kChoosePlayerY);
    ASSERT_TRUE(RunUntil("demo: dialog choose_player open", 5)) << Log();
    const std::vector<Rgba> list = Draw();
    EXPECT_LT(At(list, 400, kFirstLineY).r, 200) << At(list, 400, kFirstLineY) << " (the other player)";
    EXPECT_GT(At(list, 400, kFirstLineY + kLineStep).r, 200)
        << At(list, 400, kFirstLineY + kLineStep) << " (the current player, on gold)";
}

// The text of a label of a window.
std::wstring LabelText(const zu::gui::CBaseWindow* window, const char* id)
{
    const auto* const label =
        window ? dynamic_cast<const zu::gui::CLabelWidget*>(window->GetWidget(id, true).get()) : nullptr;
    return label ? label->GetText() : L"(no label)";
}

// The text of a label of the main window.
std::wstring MainWindowLabel(game::CApp& app, const char* id)
{
    return LabelText(app.GetWidgetManager().GetMainWindow().get(), id);
}

// The dialog open over the menu, or null.
boost::intrusive_ptr<zu::gui::CBaseWindow> OpenDialog(game::CApp& app)
{
    const boost::intrusive_ptr<zu::gui::CBaseWindow> menu = app.GetWidgetManager().GetMainWindow();
    return menu ? menu->GetChildWindow() : nullptr;
}

std::wstring Text(int id)
{
    return zu::misc::g_StringTable::Instance().GetString(id);
}

// The keys as the platform gives them: Return and Escape are characters.
constexpr char16_t kEnter = u'\r';
constexpr char16_t kEscape = u'\x1b';

struct NewPlayerKeysCase
{
    const char* what;
    // Typed as the dialog has opened, no click on the field first.
    std::u16string typed;
    // The player made, empty for none.
    std::wstring player;
    // The text of the line under the field afterwards (a string table id,
    // 0 for an empty line), or -1 when the dialog has closed.
    int errorLine;
};

const NewPlayerKeysCase kNewPlayerKeys[] = {
    {"Enter takes the typed name", std::u16string(u"Ann") + kEnter, L"Ann", -1},
    {"Escape cancels", std::u16string(u"Ann") + kEscape, L"", -1},
    {"Enter without a name asks for one", std::u16string(1, kEnter), L"", 24},
    {"a name typed after the request takes the request away", std::u16string(1, kEnter) + u"A", L"", 0},
    {"letters beyond ASCII are kept", std::u16string(u"Zo\u00eb") + kEnter, L"Zo\u00eb", -1},
    {"punctuation the game keeps out of names is told", u"Zo!", L"", 52},
    {"a letter after a refused character takes the line away", u"Zo-e", L"", 0},
};

// The name field has the keyboard as the dialog opens; Enter is OK, Escape
// is Cancel; the line under the field tells what is wrong with the name and
// only while it is.
TEST_F(DemoGameTest, TheNewPlayerDialogTakesTheKeyboardAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    for (const NewPlayerKeysCase& c : kNewPlayerKeys) {
        SCOPED_TRACE(c.what);
        const size_t from = Log().size();
        Click(kNewPlayerX, kNewPlayerY);
        ASSERT_TRUE(RunUntil("demo: dialog new_player open", 5, from)) << Log();
        // The mouse away from the field: only the keyboard types.
        Move(1000, 740);
        Type(c.typed);
        Run(2);
        const boost::intrusive_ptr<zu::gui::CBaseWindow> dialog = OpenDialog(*app);
        if (c.errorLine < 0) {
            EXPECT_EQ(dialog, nullptr) << "the dialog closed";
        } else {
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(LabelText(dialog.get(), "error"), c.errorLine == 0 ? L"" : Text(c.errorLine));
            Type(std::u16string(1, kEscape));
            EXPECT_EQ(OpenDialog(*app), nullptr);
        }
        game::CProfileManager& profiles = game::g_ProfileManager::Instance();
        EXPECT_EQ(profiles.EnumProfiles(), c.player.empty() ? 0u : 1u);
        if (!c.player.empty() && profiles.EnumProfiles() == 1)
            EXPECT_EQ(profiles.GetProfile(0u)->GetName(), c.player);
        // The next case starts from the menu without players.
        ASSERT_TRUE(app->GetMainLua()->Run("CloseDialog()"));
        while (profiles.EnumProfiles() > 0)
            profiles.DeleteProfile(profiles.GetProfile(0u)->GetName());
    }
    const std::string log = Log();
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

// A name with a letter beyond ASCII is saved as it was typed and found again
// by the next start.
TEST_F(DemoGameTest, ANameBeyondAsciiIsKeptFromOneStartToTheNext)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    Click(kNewPlayerX, kNewPlayerY);
    Type(std::u16string(u"Zo\u00eb") + kEnter);
    ASSERT_TRUE(RunUntil("demo: new player Zo\xc3\xab", 5)) << Log();
    Click(kQuitX, kQuitY);
    ASSERT_TRUE(RunUntil("demo: saved on close", 5)) << Log();
    Stop();
    EXPECT_NE(ReadFile(userData.File("Zu/Demo/saves/saves.xml")).find("name=\"Zo\xc3\xab\""), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: welcome back, player Zo\xc3\xab", kFramesToTheMenu)) << Log();
    Run(1);
    const game::CProfile* const player = game::g_ProfileManager::Instance().GetCurrentProfile();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetName(), L"Zo\u00eb");
    EXPECT_EQ(MainWindowLabel(*app, "player_label"), Text(16) + L"Zo\u00eb");
}

// Every character a name may hold has a glyph in both of the demo's fonts:
// printable ASCII and Latin-1.
TEST_F(DemoGameTest, TheFontsDrawEveryLatin1Character)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    for (const char* id : {"basefont", "titlefont"}) {
        const zu::graphics::CFont* const font = app->GetFontManager().GetItem(id);
        ASSERT_NE(font, nullptr) << id;
        std::wstring missing;
        for (wchar_t character = 0x20; character <= 0xFF; ++character) {
            zu::graphics::FontGlyph glyph;
            if ((character < 0x7F || character >= 0xA0) && !font->FindGlyph(character, glyph))
                missing += character;
        }
        EXPECT_EQ(zu::misc::WStringToUTF8(missing), "") << id;
    }
}

// "Create a player first." shows beside Play, where the player looks, in
// the gold of the buttons' frame; it goes once there is a player.
TEST_F(DemoGameTest, PlayWithoutAPlayerIsToldBesidePlay)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    Click(kPlayX, kPlayY);
    ASSERT_TRUE(RunUntil("demo: play refused: no player", 5)) << Log();
    EXPECT_EQ(MainWindowLabel(*app, "play_hint"), Text(42));
    EXPECT_EQ(MainWindowLabel(*app, "player_label"), Text(17));
    Move(1000, 740);
    const std::vector<Rgba> menu = Draw();
    int gold = 0;
    for (int y = kPlayY - 24; y < kPlayY + 24; ++y)
        for (int x = 640; x < 1024; ++x) {
            const Rgba pixel = At(menu, x, y);
            gold += pixel.r > 200 && pixel.g > 160 && pixel.b < 130;
        }
    EXPECT_GT(gold, 100) << "the hint beside Play";

    Click(kNewPlayerX, kNewPlayerY);
    Type(std::u16string(u"Ann") + kEnter);
    ASSERT_TRUE(RunUntil("demo: new player Ann", 5)) << Log();
    EXPECT_EQ(MainWindowLabel(*app, "play_hint"), L"");
}

// The title of the menu's picture stands above the dialogs, which open at
// y 176: none of its gold is below that line.
TEST_F(DemoGameTest, TheDialogsLeaveTheTitleWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
    ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
    Move(1000, 740);
    const std::vector<Rgba> menu = Draw();
    constexpr int kDialogTop = 176;
    int lowest = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 256; x < 768; ++x) {
            const Rgba pixel = At(menu, x, y);
            if (pixel.r > 220 && pixel.g > 170 && pixel.b < 120)
                lowest = y;
        }
    EXPECT_GE(lowest, 0) << "the title is there";
    EXPECT_LT(lowest, kDialogTop);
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
    EXPECT_NE(Log().find("demo: options not saved (new player)"), std::string::npos) << Log();
    const std::wstring notice = Text(56);
    EXPECT_EQ(MainWindowLabel(*app, "notice"), notice);
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());

    // A folder again: each file's next save that works takes it out of the
    // notice (choosing a player writes the players' file alone).
    std::filesystem::remove(saves);
    std::filesystem::create_directory(saves);
    Click(kChoosePlayerX, kChoosePlayerY);
    Click(kChooseOkX, kChooseOkY);
    ASSERT_TRUE(RunUntil("demo: selected player Bob", 5)) << Log();
    EXPECT_EQ(MainWindowLabel(*app, "notice"), Text(55));
    Click(kOptionsX, kOptionsY);
    Click(kOptionsOkX, kOptionsOkY);
    ASSERT_TRUE(RunUntil("demo: options saved", 5)) << Log();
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

// Takes the full disk of a test row away, also from a row that stopped early.
struct DiskFreedAtEnd
{
    ~DiskFreedAtEnd() { zu::misc::SetReplaceFileFault(nullptr); }
};

// A full disk for one of the two files (the players' or the options'): the
// menu tells which was not saved, the options dialog does not say its save
// went through when it did not, and the game's close tells it in a box.
TEST_F(DemoGameTest, AFileThatAloneCannotBeSavedIsToldToThePlayer)
{
    const struct
    {
        const char* what;
        const char* refusedFile; // files whose name begins with it fail as on a full disk
        const char* problem;     // the name the log gives the file
        int notice;
    } rows[] = {
        {"the options' file", "options.xml", "options", 55},
        {"the players' files", "saves.xml", "players", 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MessageRecorder rowBoxes;
        ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
        ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
        const std::string refused = row.refusedFile;
        const DiskFreedAtEnd freed;
        zu::misc::SetReplaceFileFault([&refused](zu::misc::ReplaceFileStep, const std::string& target) {
            return std::filesystem::path(target).filename().string().compare(0, refused.size(), refused) != 0;
        });
        const std::string problem = std::string("demo: ") + row.problem + " not saved ";

        Click(kNewPlayerX, kNewPlayerY);
        Type(std::u16string(u"Ann") + kEnter);
        ASSERT_TRUE(RunUntil("demo: new player Ann", 5)) << Log();
        EXPECT_NE(Log().find(problem + "(new player)"), std::string::npos) << Log();
        EXPECT_EQ(MainWindowLabel(*app, "notice"), Text(row.notice));

        const size_t beforeOptions = Log().size();
        Click(kOptionsX, kOptionsY);
        Click(kOptionsOkX, kOptionsOkY);
        Run(2);
        const bool optionsRefused = refused == "options.xml";
        EXPECT_EQ(Log().find("demo: options saved", beforeOptions) == std::string::npos, optionsRefused) << Log();
        EXPECT_EQ(Log().find("demo: options not saved (options)", beforeOptions) != std::string::npos, optionsRefused)
            << Log();
        EXPECT_EQ(MainWindowLabel(*app, "notice"), Text(row.notice));
        EXPECT_TRUE(rowBoxes.Texts().empty()) << ::testing::PrintToString(rowBoxes.Texts());

        Click(kQuitX, kQuitY);
        ASSERT_TRUE(RunUntil(problem + "on close", 5)) << Log();
        EXPECT_EQ(Log().find("demo: saved on close"), std::string::npos) << Log();
        EXPECT_EQ(rowBoxes.Texts(), std::vector<std::string>{"Zu Demo: " + zu::misc::WStringToUTF8(Text(row.notice))});
        zu::misc::SetReplaceFileFault(nullptr);
        // The next row starts without players.
        Stop();
        std::filesystem::remove_all(userData.File("Zu/Demo/saves"));
        game::g_ProfileManager::Instance().Clear();
    }
}

// A players' file whose checksum file is missing, empty or garbled, the
// file itself whole: the start keeps it aside and begins without players,
// and the menu tells the player so and where the file is. The user's folder
// has a letter beyond ASCII in its name, and the log keeps it.
TEST_F(DemoGameTest, ADamagedPlayersFileIsToldOnTheMenu)
{
    const struct
    {
        const char* name;
        const char* checksum; // null: no checksum file
    } rows[] = {
        {"no checksum file", nullptr},
        {"an empty checksum file", ""},
        {"a garbled checksum file", "x\x01-"},
    };
    const std::string players = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Profiles current_profile_name=\"Ann\">"
                                "<profile name=\"Ann\" guid=\"0a1b2c3d-0000-4000-8000-00000000000a\"/></Profiles>\n";
    const std::string home = userData.Path() + "/J\xc3\xbcrgen";
    std::filesystem::create_directories(home + "/Zu");
    std::filesystem::create_directory_symlink(home + "/Zu", userData.File("Zu"));
    environment.Set("XDG_DATA_HOME", home);
    const std::filesystem::path saves = userData.File("Zu/Demo/saves");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        std::ofstream(saves / "saves.xml") << players;
        if (row.checksum)
            std::ofstream(saves / "saves.xml.crc") << row.checksum;

        // Each start writes its log afresh.
        ASSERT_NO_FATAL_FAILURE(Start(ZU_DEMO_FOLDER));
        ASSERT_TRUE(RunUntil("demo: menu shown", kFramesToTheMenu)) << Log();
        Run(1);
        const std::string kept = home + "/Zu/Demo/saves/saves-damaged-1.xml";
        EXPECT_EQ(ReadFile(kept), players);
        EXPECT_EQ(MainWindowLabel(*app, "notice"), Text(53) + L"\n" + zu::misc::UTF8ToWString(kept));
        EXPECT_EQ(MainWindowLabel(*app, "player_label"), Text(17));
        EXPECT_NE(Log().find("demo: the players' file was damaged; kept as " + kept + "\n"), std::string::npos)
            << Log();
        EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
        Stop();
    }
}

// The level's window and the level's script state.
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

    std::wstring LevelLabel(const char* id) { return MainWindowLabel(*app, id); }
    const zu::gui::CBaseWidget* LevelWidget(const char* id)
    {
        return app->GetWidgetManager().GetMainWindow()->GetWidget(id, true).get();
    }
    static bool Hidden(const zu::gui::CBaseWidget* widget)
    {
        return widget == nullptr || (widget->GetFlags() & zu::gui::CBaseWidget::FlagHidden) != 0;
    }
    CButtonWidget::States MenuButtonState()
    {
        const auto* const button = dynamic_cast<const CButtonWidget*>(LevelWidget("menu"));
        return button ? button->GetButtonState() : CButtonWidget::StateNormal;
    }

    // Light pixels (text) in a rectangle of a frame.
    static int LightPixels(const std::vector<Rgba>& frame, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const Rgba& pixel = At(frame, x, y);
                count += pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
            }
        return count;
    }

    // Everything found but the door's lock, which then comes up.
    void OpenThePuzzle()
    {
        ASSERT_TRUE(
            Level().Run("for _, id in ipairs({'star', 'apple', 'bell', 'gem'}) do level1.found[id] = true end"));
        const size_t from = Log().size();
        Click(kDoorX, kDoorY);
        ASSERT_TRUE(RunUntil("[quest][1]: mini-game started: tiles", 2, from)) << Log();
        Run(1);
    }
};

// The place of the level's inventory strip, of its first cell's centre and
// of the light text drawn on it.
constexpr int kStripTop = 672;
constexpr int kSlotX = 240, kSlotY = 722; // on the key's ring when it lies in the first cell
constexpr int kKeyX = 300, kKeyY = 630;
constexpr int kCasketX = 512, kCasketY = 430;
constexpr int kWallX = 1000, kWallY = 40;
// The tile puzzle's board (480 x 260, centred) and its parts on the screen.
constexpr int kBoardX = 512, kBoardY = 290; // in its top band
constexpr int kCloseBoxX = 724, kCloseBoxY = 278;
constexpr int kTileOneX = 662, kTileTwoX = 362, kTileThreeX = 512, kTileY = 414;
// The sun seen through the open door.
constexpr int kSunX = 860, kSunY = 250;

// The list at the strip's left end names what is left to find, and shrinks
// with each find.
TEST_F(DemoLevelGameTest, TheListOfThingsToFindShrinksAsTheyAreFound)
{
    struct Find
    {
        const char* what;
        int x, y;
        const wchar_t* left;
    };
    const Find finds[] = {
        {"the level's start", -1, -1, L"Star, Apple, Bell, Gem"},
        {"the star", kStarX, kStarY, L"Apple, Bell, Gem"},
        {"the apple", 566, 423, L"Bell, Gem"},
        {"the bell", 870, 600, L"Gem"},
    };
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    for (const Find& find : finds) {
        SCOPED_TRACE(find.what);
        if (find.x >= 0)
            Click(find.x, find.y);
        Run(1);
        EXPECT_EQ(LevelLabel("goals"), Text(72) + find.left);
    }
    Move(kWallX, kWallY);
    EXPECT_GT(LightPixels(Draw(), 8, kStripTop + 4, 208, 768), 40) << "the list shows on the strip";

    ASSERT_TRUE(Level().Run("level1.find(quest.level.GetSceneById('l1_cabinet').FindObjectById('gem', false, false))"));
    EXPECT_EQ(LevelLabel("goals"), Text(73));
    const std::string log = Log();
    EXPECT_NE(log.find("to find: star, apple, bell, gem"), std::string::npos) << log;
    EXPECT_NE(log.find("to find: nothing"), std::string::npos) << log;
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
}

// A click that does nothing but play a sound also says why, for a few
// seconds, at the top of the screen (no sound device, nothing heard).
TEST_F(DemoLevelGameTest, AClickThatDoesNothingSaysWhy)
{
    struct Case
    {
        const char* what;
        bool inTheCabinet;
        int x, y;
        int text;
    };
    const Case cases[] = {
        {"the door before everything is found", false, kDoorX, kDoorY, 74},
        {"the casket without the key", true, kCasketX, kCasketY, 75},
    };
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inTheCabinet) {
            Click(kCabinetX, kCabinetY);
            ASSERT_TRUE(RunUntil("[quest][1]: scene opened: l1_cabinet", 2)) << Log();
        }
        Move(kWallX, kWallY);
        const int before = LightPixels(Draw(), 152, 20, 872, 64);
        Click(c.x, c.y);
        Move(kWallX, kWallY);
        EXPECT_FALSE(Hidden(LevelWidget("notice")));
        EXPECT_EQ(LevelLabel("notice"), Text(c.text));
        EXPECT_GT(LightPixels(Draw(), 152, 20, 872, 64), before + 100) << "the notice is drawn";
        Run(3000 / kFrame + 2);
        EXPECT_TRUE(Hidden(LevelWidget("notice"))) << "it goes after a while";
        EXPECT_EQ(LightPixels(Draw(), 152, 20, 872, 64), before);
    }
}

// The puzzle over the level has two ways out, its close box and Escape;
// while it is up, the level's Menu button behind its shade is dimmed and
// keeps the pointer, and after it has gone the door opens it again.
TEST_F(DemoLevelGameTest, ThePuzzleCanBeLeftUnsolved)
{
    struct Way
    {
        const char* what;
        bool byKey;
    };
    const Way ways[] = {
        {"its close box", false},
        {"Escape", true},
    };
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    const Rgba board = At(Draw(), kBoardX, kBoardY);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const size_t from = Log().size();
        ASSERT_NO_FATAL_FAILURE(OpenThePuzzle());
        EXPECT_FALSE(ColorNear(At(Draw(), kBoardX, kBoardY), board, 8)) << "the board is up";
        EXPECT_EQ(MenuButtonState(), CButtonWidget::StateDisabled);
        Move(kLevelMenuX, kLevelMenuY);
        EXPECT_EQ(zu::gui::g_Cursor::Instance()->GetCursor(), zu::gui::CCursor::CursorPointer);
        Move(kCloseBoxX, kCloseBoxY);
        EXPECT_EQ(zu::gui::g_Cursor::Instance()->GetCursor(), zu::gui::CCursor::CursorHand) << "the close box";

        if (way.byKey)
            Type(std::u16string(1, kEscape));
        else
            Click(kCloseBoxX, kCloseBoxY);
        ASSERT_TRUE(RunUntil("[quest][1]: mini-game closed: tiles", 2, from)) << Log();
        Run(2);
        EXPECT_TRUE(ColorNear(At(Draw(), kBoardX, kBoardY), board, 8)) << "the room again";
        EXPECT_NE(MenuButtonState(), CButtonWidget::StateDisabled);
        EXPECT_EQ(Log().find("mini-game ended", from), std::string::npos) << "left unsolved";
    }
    ASSERT_NO_FATAL_FAILURE(OpenThePuzzle());
    const std::string log = Log();
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

// Another window takes the focus and gives it back, twice, in the room and
// with the puzzle up: no box and no error, the level's own clock stands still
// while the game is in the background, and the level goes on.
TEST_F(DemoLevelGameTest, TheLevelGoesOnAfterTheGameWasInTheBackground)
{
    struct Place
    {
        const char* what;
        bool puzzle;
        int x, y;
        const char* then;
    };
    const Place places[] = {
        {"in the room", false, kStarX, kStarY, "[quest][1]: found: star (1 of 4)"},
        {"with the puzzle up", true, kTileOneX, kTileY, "[quest][1]: tiles: pressed 1"},
    };
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        if (place.puzzle) {
            ASSERT_NO_FATAL_FAILURE(OpenThePuzzle());
        }
        const size_t from = Log().size();
        for (int time = 0; time < 2; ++time) {
            const float levelTime = qe::g_LuaThreadManager::Instance().GetElapsedTime();
            platform.ActivateApp(false);
            Run(10);
            EXPECT_TRUE(Level().Run("assert(quest.timer.IsPaused(), 'the level clock runs')"));
            EXPECT_EQ(qe::g_LuaThreadManager::Instance().GetElapsedTime(), levelTime);
            platform.ActivateApp(true);
            Run(2);
            EXPECT_TRUE(Level().Run("assert(not quest.timer.IsPaused(), 'the level clock stands')"));
        }
        Click(place.x, place.y);
        EXPECT_TRUE(RunUntil(place.then, 2, from)) << Log();
        const std::string log = Log().substr(from);
        EXPECT_EQ(log.find("][3]: "), std::string::npos) << log;
        EXPECT_NE(log.find("[quest][1]: game in the background"), std::string::npos) << log;
        EXPECT_NE(log.find("[quest][1]: game in the foreground"), std::string::npos) << log;
    }
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

// A wrong tile says so in the line above the tiles; the next right one
// brings the instructions back.
TEST_F(DemoLevelGameTest, AWrongTileSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    ASSERT_NO_FATAL_FAILURE(OpenThePuzzle());
    EXPECT_EQ(LevelLabel("instructions"), Text(70));
    Click(kTileTwoX, kTileY);
    ASSERT_TRUE(RunUntil("[quest][1]: tiles: wrong tile 2", 1)) << Log();
    EXPECT_EQ(LevelLabel("instructions"), Text(71));
    Click(kTileOneX, kTileY);
    EXPECT_EQ(LevelLabel("instructions"), Text(70));
}

// Solved, the lock lets the door swing open, and the closing video comes
// only once the player has seen it open; the Menu button is dimmed under
// the video as under the puzzle.
TEST_F(DemoLevelGameTest, TheDoorIsSeenOpenBeforeTheVideo)
{
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    ASSERT_NO_FATAL_FAILURE(OpenThePuzzle());
    for (const int x : {kTileOneX, kTileTwoX, kTileThreeX})
        Click(x, kTileY);
    ASSERT_TRUE(RunUntil("[quest][1]: door opened", 2)) << Log();
    const size_t opened = Log().find("[quest][1]: door opened");
    Move(kWallX, kWallY);
    Run(1200 / kFrame);
    EXPECT_EQ(Log().find("video started", opened), std::string::npos) << "the door first";
    const Rgba sun = At(Draw(), kSunX, kSunY);
    EXPECT_TRUE(ColorNear(sun, Rgba{255, 230, 120, 255}, 12)) << sun << " (the sun through the open door)";
    ASSERT_TRUE(RunUntil("[quest][1]: video started", 20, opened)) << Log();
    EXPECT_EQ(MenuButtonState(), CButtonWidget::StateDisabled);
}

// The key stands out (steel, not the wood and gold around it); carried,
// it leaves its cell empty and the hover hint stands below it; put back,
// it shows in its cell again.
TEST_F(DemoLevelGameTest, TheCarriedKeyLeavesItsCellAndStandsClearOfTheHint)
{
    const Rgba emptyCell{70, 48, 30, 255};
    const auto steel = [](const Rgba& pixel) { return pixel.b > 180 && pixel.b > pixel.r; };
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    Move(kWallX, kWallY);
    EXPECT_TRUE(ColorNear(At(Draw(), kSlotX, kSlotY), emptyCell, 8)) << "the first cell empty";
    Click(kKeyX, kKeyY);
    ASSERT_TRUE(RunUntil("[quest][1]: item taken: key", 2)) << Log();
    Move(kWallX, kWallY);
    EXPECT_TRUE(steel(At(Draw(), kSlotX, kSlotY))) << At(Draw(), kSlotX, kSlotY);

    Click(kSlotX + 22, kSlotY);
    ASSERT_TRUE(RunUntil("[quest][1]: item carried: key", 2)) << Log();
    // The game cursor draws where the platform has the mouse.
    platform.SetMouseCursorPos(zu::misc::Vector<int>(600, 300));
    Move(600, 300);
    const std::vector<Rgba> carried = Draw();
    EXPECT_TRUE(ColorNear(At(carried, kSlotX, kSlotY), emptyCell, 8)) << At(carried, kSlotX, kSlotY);
    // The key's shaft, right of and below the mouse.
    EXPECT_TRUE(steel(At(carried, 600 + 32, 300 + 25))) << At(carried, 600 + 32, 300 + 25);
    const qe::CCursor& cursor = qe::g_Cursor::Instance();
    EXPECT_GE(cursor.GetHintOffset().y, 24 + 64 / 2) << "the hint below the item";

    // A click on the bare wall puts it back.
    Click(kWallX, kWallY);
    Run(1);
    EXPECT_TRUE(steel(At(Draw(), kSlotX, kSlotY))) << At(Draw(), kSlotX, kSlotY);
    EXPECT_LT(cursor.GetHintOffset().y, 24);
    const std::string log = Log();
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
}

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

// A dialog a script shows modally over the level, whose update takes the
// game back to the menu as the game's own menu button does, without ending
// the dialog: the dialog's run ends with the level's window gone from the
// screen, and the levels played afterwards start and go as before, nothing
// of theirs left waiting once a frame is done.
TEST_F(DemoLevelGameTest, ADialogWhoseLevelIsLeftEndsAndTheLevelsAfterItGoWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    zu::lua::CLua& main = *zu::lua::CLua::GetLua("main");
    ASSERT_TRUE(main.Run(R"(
        LeavesTheLevel = {}
        function LeavesTheLevel.__CreateInstance() return "" end
        function LeavesTheLevel.DoUpdate(widget)
            LeaveLevel()
            return false
        end
        local dialog = zu.gui.CWindow()
        local leaver = zu.gui.CLuaWidget("leaver", 0, 0)
        dialog.AddWidget(leaver)
        leaver.SetLua("main")
        leaver.SetOverloadTable("LeavesTheLevel")
        modal_result = Demo.levelWindow.get().DoModal(dialog)
        zu.diag.LogA("demo", 1, "demo: dialog returned " .. modal_result)
    )"));
    EXPECT_EQ(platform.runawayLevels, 0) << "the dialog's run went on with its level gone";
    ASSERT_NE(Log().find("demo: dialog returned 0"), std::string::npos) << Log();
    ASSERT_NE(Log().find("demo: menu shown", Log().find("demo: level level1 left")), std::string::npos) << Log();
    Run(1);
    EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle());

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t from = Log().size();
        Click(kPlayX, kPlayY);
        ASSERT_TRUE(RunUntil("[quest][1]: level started: level1", 5, from)) << Log();
        EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle());
        Click(kLevelMenuX, kLevelMenuY);
        ASSERT_TRUE(RunUntil("demo: menu shown", 5, from)) << Log();
        EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle());
    }
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

// The demo's drawing and cursor, row by row from the level: what the player
// sees must stay readable and follow what lies under the pointer.
TEST_F(DemoLevelGameTest, TheDrawingStaysReadableAndTheCursorFollowsThePointer)
{
    using zu::gui::CCursor;
    const CCursor& cursor = *zu::gui::g_Cursor::Instance();
    // The name field on the screen (a gold border of 3 around a light
    // inside), and the column of its caret at the start of the text.
    constexpr int kFieldTop = 326, kFieldBottom = 370, kCaretX = 323;
    // The first line of the players' list, inside its gold.
    constexpr int kRowLeft = 320, kRowRight = 700, kRowTop = kFirstLineY - 16, kRowBottom = kFirstLineY + 16;
    const auto dark = [](const Rgba& pixel) { return pixel.r < 100 && pixel.g < 100 && pixel.b < 100; };
    const auto cursorIs = [&cursor](CCursor::Cursors kind) -> ::testing::AssertionResult {
        if (cursor.GetCursor() == kind)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cursor " << cursor.GetCursor() << ", not " << kind;
    };
    const struct
    {
        const char* what;
        std::function<void()> play;
        std::function<::testing::AssertionResult()> check;
    } rows[] = {
        {"the menu the level's Menu button opened under the pointer shows the pointer",
         [&] {
             Move(kLevelMenuX, kLevelMenuY);
             EXPECT_TRUE(cursorIs(CCursor::CursorHand)) << "the crosshair over the button";
             const size_t from = Log().size();
             Click(kLevelMenuX, kLevelMenuY);
             ASSERT_TRUE(RunUntil("demo: menu shown", 5, from)) << Log();
             Run(1);
         },
         [&] { return cursorIs(CCursor::CursorPointer); }},
        {"a dialog opened under the pointer shows the pointer",
         [&] {
             Move(kNewPlayerX, kNewPlayerY);
             EXPECT_TRUE(cursorIs(CCursor::CursorHand)) << "the crosshair over the button";
             Click(kNewPlayerX, kNewPlayerY);
             Run(1);
         },
         [&] { return cursorIs(CCursor::CursorPointer); }},
        {"the caret of the empty name field stands in its middle",
         [&] {
             ASSERT_TRUE(app->GetMainLua()->Run("CloseDialog()"));
             Click(kNewPlayerX, kNewPlayerY);
             Move(1000, 740);
         },
         [&]() -> ::testing::AssertionResult {
             const std::vector<Rgba> frame = Draw();
             int top = -1, bottom = -1;
             for (int y = kFieldTop; y < kFieldBottom; ++y)
                 if (dark(At(frame, kCaretX, y))) {
                     top = top < 0 ? y : top;
                     bottom = y;
                 }
             const int middle = (top + bottom) / 2;
             if (top > kFieldTop + 3 && std::abs(middle - (kFieldTop + kFieldBottom) / 2) <= 4)
                 return ::testing::AssertionSuccess();
             return ::testing::AssertionFailure() << "the caret from y " << top << " to " << bottom;
         }},
        {"the selected player's row under the pointer reads dark on gold",
         [&] {
             ASSERT_TRUE(app->GetMainLua()->Run("CloseDialog()"));
             Click(kChoosePlayerX, kChoosePlayerY);
             Move(kLineX, kFirstLineY);
         },
         [&]() -> ::testing::AssertionResult {
             const std::vector<Rgba> frame = Draw();
             const Rgba gold = At(frame, kRowRight - 4, kFirstLineY);
             int text = 0;
             for (int y = kRowTop; y < kRowBottom; ++y)
                 for (int x = kRowLeft; x < kRowRight; ++x)
                     text += dark(At(frame, x, y));
             if (gold.r > 200 && gold.b < 120 && text > 100)
                 return ::testing::AssertionSuccess();
             return ::testing::AssertionFailure() << text << " dark pixels of text on " << gold;
         }},
    };
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(row.play());
        EXPECT_TRUE(row.check());
    }
    const std::string log = Log();
    EXPECT_EQ(log.find("][3]: ", log.find("demo: menu shown")), std::string::npos) << log;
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
