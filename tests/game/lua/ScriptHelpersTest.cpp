// The small functions the game's scripts call: formatting with one
// argument, GUIDs, bytes as numbers, and effects put on widgets.
#include "game/Effects.h"
#include "game/GameOptions.h"
#include "game/lua/ScriptHelpers.h"
#include "support/ManualTimeClock.h"
#include "zu/gui/Window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Only the first string placeholder takes the argument. Other specifiers and later placeholders
// stay as text, so "%s and %s" with "one" gives "one and %s".
TEST(ScriptHelpersTest, AFormatTakesItsOneArgumentOnceAndNothingMore)
{
    // Width counts, so "[%5s]" pads "ab" with three spaces. A doubled percent sign becomes one,
    // and a lone one at the end is dropped.
    const struct
    {
        const wchar_t* format;
        const wchar_t* argument;
        const wchar_t* result;
    } cases[] = {
        {L"Hello %s!", L"Ann", L"Hello Ann!"},
        {L"%ls", L"wide", L"wide"},
        {L"[%5s]", L"ab", L"[   ab]"},
        {L"%s and %s", L"one", L"one and %s"},
        {L"%d%% of %s", L"all", L"%d% of all"},
        {L"%f %05.2f %u %i %s", L"x", L"%f %05.2f %u %i x"},
        {L"no argument", L"x", L"no argument"},
        {L"cut %", L"x", L"cut "},
    };
    for (const auto& row : cases)
        EXPECT_EQ(game::MyStringFormatW(row.format, row.argument), row.result) << std::wstring(row.format).size();

    // A result that is too long is cut to 2047 characters instead of failing.
    const std::wstring longText(3000, L'a');
    EXPECT_EQ(game::MyStringFormatW(L"%s", longText), std::wstring(2047, L'a'));
}

TEST(ScriptHelpersTest, OptionsAreThoseOfTheOptionsStore)
{
    game::CGameOptions& options = game::g_GameOptions::Instance();
    // 47.9 must read back as 47: the getters drop the fraction, where rounding would give 48.
    options.SetMusicVolume(47.9f);
    options.SetSoundVolume(12.5f);
    EXPECT_EQ(game::GetMusicVolume(), 47);
    EXPECT_EQ(game::GetSoundVolume(), 12);
    // One direction each: set by the helper and read from the store, then the reverse. The two
    // levels differ, so a leftover value cannot pass.
    game::SetDificultyLevel(game::CGameOptions::DificultyLevelHard);
    EXPECT_EQ(options.GetDificultyLevel(), game::CGameOptions::DificultyLevelHard);
    options.SetDificultyLevel(game::CGameOptions::DificultyLevelNoirmal);
    EXPECT_EQ(game::GetDificultyLevel(), game::CGameOptions::DificultyLevelNoirmal);
}

TEST(ScriptHelpersTest, GuidsAreNewEachTimeInTheirTextForm)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 3; ++i) {
        const std::wstring guid = game::CreateGUIDStringW();
        // 32 digits and four hyphens, with no braces around them.
        ASSERT_EQ(guid.size(), 36u);
        for (const size_t hyphen : {8u, 13u, 18u, 23u})
            EXPECT_EQ(guid[hyphen], L'-') << hyphen;
        seen.insert(guid);
    }
    // The set merges equal strings, so three entries mean that no GUID came twice.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(ScriptHelpersTest, BytesAreSignedNumbers)
{
    // Bytes from 128 up wrap below zero: 200 - 256 = -56.
    EXPECT_EQ(game::CharToInt(char(200)), -56);
    EXPECT_EQ(game::CharToInt(char(255)), -1);
    EXPECT_EQ(game::CharToInt('A'), 65);
    EXPECT_EQ(game::CharToInt('\0'), 0);
}

TEST(ScriptHelpersTest, EffectsGoOnTheWidgetThatHoldsThem)
{
    // Time moves only when the test moves this clock, so the effects cannot advance between the
    // checks.
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    const boost::intrusive_ptr<zu::gui::CWindow> parent(new zu::gui::CWindow());
    parent->AddWidget(new zu::gui::CWidget("plain", 1, 0));
    zu::gui::CBaseWidget::WidgetPtr widget = parent->GetWidget("plain", false);
    widget->SetSize(10, 10);

    game::AddEffectToWidget(widget.get(), 100, zu::misc::Vector<float>(0, 0), zu::misc::Vector<float>(2, 2),
                            zu::misc::Vector<float>(1, 1));
    EXPECT_FLOAT_EQ(widget->GetRotation().m0, 2) << "the begin scale at once";
    game::AddRemoveEffectToWidget(widget.get(), 100);
    // A null widget must be accepted by both helpers without a crash.
    game::AddEffectToWidget(nullptr, 100, {}, {}, {});
    game::AddRemoveEffectToWidget(nullptr, 100);

    // Both effects last 100, so one Update after that time finishes the scale at 1 and marks the
    // widget dead.
    zu::test::RunFrames(clock, 100);
    parent->Update();
    EXPECT_FLOAT_EQ(widget->GetRotation().m0, 1);
    EXPECT_TRUE(widget->GetFlags() & zu::gui::CBaseWidget::FlagDead);
    // The parent must have let go of the dead widget by this second Update.
    parent->Update();
    EXPECT_EQ(parent->GetWidget("plain", false), nullptr);
}

} // namespace
