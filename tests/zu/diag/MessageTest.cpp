#include "zu/diag/Message.h"

#include "platform/sys/EndWatch.h"
#include "platform/sys/MessageBox.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "zu/diag/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class MessageTest : public testing::Test
{
protected:
    MessageTest()
    {
        const std::string path = m_Dir.File("log.zulog");
        zu::diag::g_Log::Instance().Init(std::wstring(path.begin(), path.end()).c_str());
    }
    ~MessageTest() override { zu::diag::message::Supress(false); }

    // Boxes are logged and flushed at once, so the file shows them without a Flush.
    std::string Logged() const { return zu::test::ReadFile(m_Dir.File("log.zulog")); }

    // Runs the body with boxes shown, then with boxes suppressed, each time
    // on a log of its own and a clock the body steps, no box shown before.
    using BoxModeBody =
        std::function<void(bool suppressed, zu::test::ManualClock& clock, const zu::test::LogCapture& log)>;
    static void InBothBoxModes(const BoxModeBody& body)
    {
        for (const bool suppressed : {false, true}) {
            SCOPED_TRACE(suppressed ? "boxes suppressed" : "boxes shown");
            zu::test::ManualClock clock(1000);
            const zu::test::LogCapture log;
            zu::diag::message::ForgetShownOnce();
            zu::diag::message::Supress(suppressed);
            body(suppressed, clock, log);
        }
    }

    zu::test::TempDir m_Dir;
    zu::test::MessageRecorder m_Boxes{zu::test::MessageRecorder::Repeats::AsInTheGame};
};

TEST_F(MessageTest, BoxesAreLoggedThenShown)
{
    zu::diag::message::ShowA("Error", "cannot load");
    zu::diag::message::ShowA("just text");
    zu::diag::message::ShowW(L"Fehler", L"\u00fcber \u4e2d");
    zu::diag::message::ShowW(L"wide text");

    ASSERT_EQ(m_Boxes.Boxes().size(), 4u);
    EXPECT_EQ(m_Boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(m_Boxes.Boxes()[0].text, "cannot load");
    EXPECT_EQ(m_Boxes.Boxes()[1].caption, "Message");
    EXPECT_EQ(m_Boxes.Boxes()[2].caption, "Fehler");
    EXPECT_EQ(m_Boxes.Boxes()[2].text, "\xC3\xBC" "ber \xE4\xB8\xAD");
    EXPECT_EQ(m_Boxes.Boxes()[3].caption, "Message");

    const std::string log = Logged();
    EXPECT_NE(log.find("[message][1]: caption: Error\nmessage: cannot load\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[message][1]: caption: Message\nmessage: just text\n"), std::string::npos);
    EXPECT_NE(log.find("[message][1]: caption: Fehler\nmessage: \xC3\xBC" "ber \xE4\xB8\xAD\n"),
              std::string::npos);
}

// While the game is ending (its end forced, or the system has asked it to
// end and the sink's gate is shut) no box is shown, and the log says so in
// words that do not read as a box's lines; an open gate lets boxes through.
TEST_F(MessageTest, WhileTheGameIsEndingTheLogSaysNoBoxWasShown)
{
    struct Row
    {
        const char* what;
        bool forced;
        platform::sys::MessageBoxGate gate;
        bool shown;
    };
    const Row rows[] = {
        {"the end forced", true, nullptr, false},
        {"the system asked the game to end", false, [] { return false; }, false},
        {"the gate open", false, [] { return true; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const zu::test::LogCapture log;
        zu::diag::message::ForgetShownOnce();
        std::vector<std::string> boxes;
        const auto previous = platform::sys::SetMessageBoxSink(
            [&boxes](const std::string& caption, const std::string&) { boxes.push_back(caption); }, row.gate);
        if (row.forced)
            platform::sys::ForceEnd(60000);
        testing::internal::CaptureStderr();
        zu::diag::message::ShowScriptError("quest.lua:3: attempt to index a nil value");
        zu::diag::message::ShowW(L"Fehler", L"\u00fcber");
        const std::string standardError = testing::internal::GetCapturedStderr();
        platform::sys::EndOver();
        platform::sys::SetMessageBoxSink(previous);

        const std::string text = log.Text();
        if (row.shown) {
            EXPECT_EQ(boxes, (std::vector<std::string>{"Lua Error", "Fehler"}));
            EXPECT_EQ(log.Count("caption: "), 2u) << text;
            EXPECT_EQ(log.Count("no box was shown"), 0u) << text;
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_NE(standardError.find("[Lua Error]\nquest.lua:3: attempt to index a nil value\n"), std::string::npos)
            << standardError;
        EXPECT_EQ(log.Count("caption:"), 0u) << text;
        EXPECT_EQ(log.Count("[message][1]: no box was shown, as the game is ending (\"Lua Error\"): quest.lua:3: "
                            "attempt to index a nil value\n"),
                  1u)
            << text;
        EXPECT_EQ(log.Count("no box was shown, as the game is ending (\"Fehler\"): \xC3\xBC" "ber\n"), 1u) << text;
    }
}

// The gate's answer can change at any moment (a quit comes between two
// events pumped). It is asked once per box, and both the box's lines in the
// log and whether the sink gets the box follow that one answer.
int g_GateAsks = 0;
bool g_GateFirstAnswer = false;

bool GateThatChangesItsAnswer()
{
    return ++g_GateAsks == 1 ? g_GateFirstAnswer : !g_GateFirstAnswer;
}

TEST_F(MessageTest, TheLogAndTheSinkFollowTheGatesOneAnswer)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open, then shut" : "shut, then open");
        const zu::test::LogCapture log;
        g_GateAsks = 0;
        g_GateFirstAnswer = open;
        std::vector<std::string> boxes;
        const auto previous = platform::sys::SetMessageBoxSink(
            [&boxes](const std::string& caption, const std::string&) { boxes.push_back(caption); },
            &GateThatChangesItsAnswer);
        testing::internal::CaptureStderr();
        zu::diag::message::ShowA("Fehler", "cannot load");
        testing::internal::GetCapturedStderr();
        platform::sys::SetMessageBoxSink(previous);

        EXPECT_EQ(g_GateAsks, 1);
        EXPECT_EQ(boxes.size(), open ? 1u : 0u);
        EXPECT_EQ(log.Count("[message][1]: caption: Fehler\nmessage: cannot load\n"), open ? 1u : 0u) << log.Text();
        EXPECT_EQ(log.Count("no box was shown, as the game is ending (\"Fehler\"): cannot load\n"), open ? 0u : 1u)
            << log.Text();
    }
}

TEST_F(MessageTest, SuppressedBoxesAreLoggedButNotShown)
{
    zu::diag::message::Supress(true);
    EXPECT_TRUE(zu::diag::message::g_SupressMessages);
    zu::diag::message::ShowA("Quiet", "still logged");
    zu::diag::message::ShowFormatW(L"Quiet", L"wide %i", 2);

    EXPECT_TRUE(m_Boxes.Boxes().empty());
    const std::string log = Logged();
    EXPECT_NE(log.find("caption: Quiet\nmessage: still logged\n"), std::string::npos) << log;
    EXPECT_NE(log.find("caption: Quiet\nmessage: wide 2\n"), std::string::npos) << log;

    zu::diag::message::Supress(false);
    zu::diag::message::ShowA("Loud", "shown");
    EXPECT_EQ(m_Boxes.Boxes().size(), 1u);
}

// A fault that comes again (a script error of every frame) shows its box
// once; after that neither its box nor the box's lines come again (the
// fault's own line counts it): the box's lines in the log stand for a box the
// player saw. Kept back while boxes are suppressed, its lines are written
// the first time, as ShowA writes them, and it shows the first time boxes
// are shown again. Plain boxes always show.
TEST_F(MessageTest, ABoxShownOnceIsNeitherShownNorLoggedWhenItComesAgain)
{
    struct Row
    {
        bool once;
        bool suppressed;
        const char* caption;
        const char* text;
        bool shown;
        bool logged;
    };
    const Row rows[] = {
        {true, false, "Lua Error", "no function game.OnActivate", true, true},
        {true, false, "Lua Error", "no function game.OnActivate", false, false},
        {true, false, "Lua Error", "no function game.OnActivate", false, false},
        {true, false, "Lua Error", "another fault", true, true},
        {true, false, "Error", "no function game.OnActivate", true, true},
        {false, false, "Lua Error", "no function game.OnActivate", true, true},
        // Kept back while boxes are suppressed: not shown, so it shows later.
        {true, true, "Lua Error", "in playback", false, true},
        {true, true, "Lua Error", "in playback", false, false},
        {true, false, "Lua Error", "in playback", true, true},
        {true, false, "Lua Error", "in playback", false, false},
        {true, true, "Lua Error", "in playback", false, false},
    };
    const zu::test::LogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.caption) + ": " + row.text + (row.once ? ", once" : "") +
                     (row.suppressed ? ", suppressed" : ""));
        zu::diag::message::Supress(row.suppressed);
        const size_t boxes = m_Boxes.Boxes().size();
        const std::string line = std::string("[message][1]: caption: ") + row.caption + "\nmessage: " + row.text + "\n";
        const size_t lines = log.Count(line);
        if (row.once)
            zu::diag::message::ShowOnceA(row.caption, row.text);
        else
            zu::diag::message::ShowA(row.caption, row.text);
        EXPECT_EQ(m_Boxes.Boxes().size(), boxes + (row.shown ? 1 : 0));
        EXPECT_EQ(log.Count(line), lines + (row.logged ? 1 : 0)) << log.Text();
    }
}

// Every script error, whoever reports it, is an error line with its text,
// in the file before its box comes. A text that comes again, on every frame
// for an hour, writes no box's lines and one line a minute with its count,
// boxes shown or suppressed, and the close writes the count still pending.
TEST_F(MessageTest, AScriptErrorThatComesAgainIsCountedNotWrittenEachTime)
{
    // An hour of frames 16 ms apart: one line a minute is one every 3,750 frames.
    constexpr uint32_t kFrameMs = 16;
    constexpr int kFrames = 3600 * 1000 / kFrameMs;
    constexpr int kFramesAMinute = 60 * 1000 / kFrameMs;
    const std::string error = "[lua][3]: attempt to call global 'nosuch_fn' (a nil value)";
    InBothBoxModes([&](bool suppressed, zu::test::ManualClock& clock, const zu::test::LogCapture& log) {
        std::vector<std::string> loggedAtTheBoxes;
        const auto previous = ::platform::sys::SetMessageBoxSink(
            [&](const std::string&, const std::string&) { loggedAtTheBoxes.push_back(zu::test::ReadFile(log.Path())); });
        for (int frame = 0; frame < kFrames; ++frame) {
            zu::diag::message::ShowScriptError("attempt to call global 'nosuch_fn' (a nil value)");
            clock.Advance(kFrameMs);
        }
        zu::diag::g_Log::Instance().LogRepeatCounts();
        ::platform::sys::SetMessageBoxSink(previous);

        ASSERT_EQ(loggedAtTheBoxes.size(), suppressed ? 0u : 1u);
        if (!suppressed) {
            EXPECT_NE(loggedAtTheBoxes[0].find(error + "\n"), std::string::npos) << "the line before its box";
        }
        const std::string text = log.Text();
        EXPECT_EQ(log.Count(error + "\n"), 1u) << text;
        EXPECT_EQ(log.Count("caption: Lua Error"), 1u) << "the one box, shown or kept back";
        // One line a minute after the first, and the close's.
        const int minutes = (kFrames - 1) / kFramesAMinute;
        EXPECT_EQ(log.Count(error + " ("), size_t(minutes) + 1);
        EXPECT_EQ(log.Count(error + " (" + std::to_string(kFramesAMinute) + " times more since its last line)\n"),
                  size_t(minutes));
        EXPECT_EQ(log.Count(error + " (" + std::to_string(kFrames - 1 - minutes * kFramesAMinute) +
                            " times more since its last line)\n"),
                  1u)
            << "at the close";
        EXPECT_LT(text.size(), 10000u);
    });
}

// A run gives boxes to its first three script errors only: a fault of every
// frame whose text changes would otherwise bring a new box after each one
// closed. The log says once that the errors after them are in the log only,
// and each error is still an error line. Boxes kept back while suppressed
// count alike, and a load failure's box goes with its error's.
TEST_F(MessageTest, OnlyTheFirstThreeScriptErrorsOfARunHaveBoxes)
{
    const struct
    {
        const char* text;
        const char* boxBefore;
        size_t boxes; // boxes shown, or kept back and logged
    } rows[] = {
        {"a.lua:1: first", "cannot load a.lua", 2},
        {"a.lua:1: first", "cannot load a.lua", 0},
        {"a.lua:2: second", nullptr, 1},
        {"b.lua:1: third", nullptr, 1},
        {"b.lua:2: fourth", nullptr, 0},
        {"c.lua:1: fifth", "cannot load c.lua", 0},
        {"a.lua:2: second", nullptr, 0},
    };
    const std::string full = "[message][2]: 3 script errors have had their boxes; further script errors are in the "
                             "log only\n";
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "boxes suppressed" : "boxes shown");
        const zu::test::LogCapture log;
        zu::diag::message::ForgetShownOnce();
        zu::diag::message::Supress(suppressed);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.text);
            const size_t shown = m_Boxes.Boxes().size();
            const size_t logged = log.Count("[message][1]: caption: ");
            zu::diag::message::ShowScriptError(row.text, row.boxBefore);
            EXPECT_EQ(m_Boxes.Boxes().size() - shown, suppressed ? 0 : row.boxes);
            EXPECT_EQ(log.Count("[message][1]: caption: ") - logged, row.boxes) << log.Text();
            EXPECT_EQ(log.Count(std::string("[lua][3]: ") + row.text + "\n"), 1u) << log.Text();
        }
        EXPECT_EQ(log.Count(full), 1u) << log.Text();
        const std::string text = log.Text();
        EXPECT_LT(text.find("fourth"), text.find(full)) << "said with the first error past them";
        EXPECT_LT(text.find(full), text.find("fifth"));
    }
}

// A box comes only after its error's own line: an error from a place
// already written is counted, not written, and shows no box, even with a
// text the log has not held (a fault whose text names the frame), and also
// when its count line is written. So one faulty place takes one box of the
// run, and the box of another fault still comes. Boxes kept back while
// suppressed go alike.
TEST_F(MessageTest, AScriptErrorThatIsCountedHasNoBox)
{
    const struct
    {
        const char* what;
        uint32_t after; // ms since the row before
        const char* text;
        const char* line; // the line it writes after "[lua][3]: ", or null
        bool box;
    } rows[] = {
        {"the first time", 0, "level.lua:12: frame 1: the tile is missing",
         "level.lua:12: frame 1: the tile is missing", true},
        {"the next frame, another text", 16, "level.lua:12: frame 2: the tile is missing", nullptr, false},
        {"a minute on: its count line", zu::diag::CLog::kRepeatPeriodMs, "level.lua:12: frame 3: the tile is missing",
         "level.lua:12: frame 3: the tile is missing (2 times more since its last line)", false},
        {"another place", 16, "level.lua:40: the key is missing", "level.lua:40: the key is missing", true},
        {"the first text again", 16, "level.lua:12: frame 1: the tile is missing", nullptr, false},
    };
    InBothBoxModes([&](bool suppressed, zu::test::ManualClock& clock, const zu::test::LogCapture& log) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            clock.Advance(row.after);
            const size_t shown = m_Boxes.Boxes().size();
            const size_t boxLines = log.Count("[message][1]: caption: Lua Error\n");
            const size_t errorLines = log.Count("[lua][3]: ");
            zu::diag::message::ShowScriptError(row.text);
            EXPECT_EQ(log.Count("[lua][3]: "), errorLines + (row.line ? 1 : 0)) << log.Text();
            if (row.line) {
                EXPECT_EQ(log.Count(std::string("[lua][3]: ") + row.line + "\n"), 1u) << log.Text();
            }
            EXPECT_EQ(m_Boxes.Boxes().size() - shown, !suppressed && row.box ? 1u : 0u);
            EXPECT_EQ(log.Count("[message][1]: caption: Lua Error\n") - boxLines, row.box ? 1u : 0u) << log.Text();
            if (row.box) {
                EXPECT_EQ(log.Count(std::string("[message][1]: caption: Lua Error\nmessage: ") + row.text + "\n"), 1u);
            }
        }
    });
}

// Whether two script errors come from one place: the chunk and line a Lua
// error's text begins with, as Lua 5.1 writes them. From one place, the
// second is counted, and the count line carries its text; a text without a
// place is its own.
TEST_F(MessageTest, ScriptErrorsFromOnePlaceAreCountedWhateverTheirTexts)
{
    const struct
    {
        const char* first;
        const char* second;
        bool onePlace;
    } rows[] = {
        {"[string \"level\"]:12: frame 1: the tile is missing", "[string \"level\"]:12: frame 2: the tile is missing",
         true},
        {"[string \"level\"]:12: frame 1", "[string \"level\"]:13: frame 1", false},
        {"[string \"level\"]:12: frame 1", "[string \"other\"]:12: frame 1", false},
        {"[string \"a:1: b\"]:12: frame 1", "[string \"a:1: b\"]:12: frame 2", true},
        {"scripts/level.lua:12: frame 1", "scripts/level.lua:12: frame 2", true},
        {"My Game/level.lua:12: frame 1", "My Game/level.lua:12: frame 2", true},
        {"scripts/level.lua:12: frame 1", "scripts/level.lua:120: frame 1", false},
        {"frame 1: the tile is missing", "frame 2: the tile is missing", false},
        {"frame 1: the tile", "frame 1: the tiles", false},
        {"CallLuaFunction: error - can't find function a.", "CallLuaFunction: error - can't find function b.",
         false},
        {"level.lua:: frame 1", "level.lua:: frame 2", false},
        {"level.lua:12 frame 1", "level.lua:12 frame 2", false},
        {"[string \"level\":12: frame 1", "[string \"level\":12: frame 2", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.first) + " | " + row.second);
        const zu::test::LogCapture log;
        zu::diag::message::LogScriptError(row.first);
        zu::diag::message::LogScriptError(row.second);
        zu::diag::g_Log::Instance().LogRepeatCounts();
        const std::string second = std::string("[lua][3]: ") + row.second;
        EXPECT_EQ(log.Count(second + "\n"), row.onePlace ? 0u : 1u) << log.Text();
        EXPECT_EQ(log.Count(second + " (1 time more since its last line)\n"), row.onePlace ? 1u : 0u) << log.Text();
    }
}

TEST_F(MessageTest, FormattedBoxesAreCutTo2047Characters)
{
    const std::string longNarrow(3000, 'n');
    zu::diag::message::ShowFormatA("Long", "%s", longNarrow.c_str());
    const std::wstring longWide(3000, L'\u00e9');
    zu::diag::message::ShowFormatW(L"Long", L"%ls", longWide.c_str());
    zu::diag::message::ShowFormatA("Short", "%d files, %s", 3, "done");
    zu::diag::message::ShowFormatW(L"Short", L"%ls %s", L"\u00fc", "\xC3\xA4"); // %s is UTF-8

    ASSERT_EQ(m_Boxes.Boxes().size(), 4u);
    EXPECT_EQ(m_Boxes.Boxes()[0].text, std::string(2047, 'n'));
    std::string cutWide;
    for (int i = 0; i < 2047; ++i)
        cutWide += "\xC3\xA9";
    EXPECT_EQ(m_Boxes.Boxes()[1].text, cutWide);
    EXPECT_EQ(m_Boxes.Boxes()[2].text, "3 files, done");
    EXPECT_EQ(m_Boxes.Boxes()[3].text, "\xC3\xBC \xC3\xA4");
}

TEST_F(MessageTest, SuppressedAssertionsAreLoggedAsErrorsAndExecutionGoesOn)
{
    zu::diag::message::Supress(true);
    zu::diag::message::AssertA("x > 0", "Source/zu/core/Timer.cpp", 42);
    zu::diag::message::AssertW(L"\u00fc != 0", L"Source/zu/misc/W.cpp", 7);

    EXPECT_TRUE(m_Boxes.Boxes().empty());
    const std::string log = Logged();
    EXPECT_NE(log.find("[assert][3]: assertion failed \"x > 0\", file \"Source/zu/core/Timer.cpp\" "
                       "line 42\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[assert][3]: assertion failed \"\xC3\xBC != 0\", file "
                       "\"Source/zu/misc/W.cpp\" line 7\n"),
              std::string::npos)
        << log;
}

TEST_F(MessageTest, UnsuppressedAssertionsAreLoggedThenEndTheProgram)
{
    struct Row
    {
        void (*fail)();
        const char* report; // what the C runtime writes before it aborts
        const char* logged;
    };
    const Row rows[] = {
        {[] { zu::diag::message::AssertA("x > 0", "Timer.cpp", 42); },
         "Timer.cpp:42: Assertion `x > 0' failed",
         "[assert][3]: assertion failed \"x > 0\", file \"Timer.cpp\" line 42\n"},
        {[] { zu::diag::message::AssertW(L"\u00fc", L"W.cpp", 7); },
         "W.cpp:7: Assertion `\xC3\xBC' failed",
         "[assert][3]: assertion failed \"\xC3\xBC\", file \"W.cpp\" line 7\n"},
    };
    for (const Row& row : rows) {
        EXPECT_DEATH(row.fail(), row.report);
        // The dying process flushed its log line into the shared file first.
        EXPECT_NE(Logged().find(row.logged), std::string::npos) << Logged();
    }
    EXPECT_TRUE(m_Boxes.Boxes().empty()) << "no alert box";
}

} // namespace
