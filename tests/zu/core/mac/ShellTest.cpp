// The shell on the real window system (SDL's offscreen driver): SDL events
// pushed into the system's queue reach the widgets as the Mac delivered
// them, the shortcuts stay with the shell, and the window's buttons and
// focus drive the application.
#include "support/ApplicationFixture.h"
#include "platform/window/KeyTable.h"
#include "platform/window/SystemMessageBox.h"
#include "support/LogCapture.h"
#include "support/LuaHarness.h"
#include "support/ManualClock.h"
#include "support/SdlEvents.h"
#include "zu/core/mac/MainController.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/BaseWindow.h"
#include "zu/lua/mluabind/impl/RunningScripts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <ostream>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace zu::test {
namespace {

using Point = zu::misc::Vector<int>;

// Every input call of the window's own (not the broadcast) pass.
class JournalWindow : public zu::gui::CBaseWindow
{
public:
    JournalWindow() : CBaseWindow("journal") { SetSize(64, 48); }

    bool OnMouseDown(const Point& at, MouseButtons button, int state, bool broadcast) override
    {
        return Note(broadcast, "down " + std::to_string(button) + " " + Where(at));
    }
    bool OnMouseUp(const Point& at, MouseButtons button, int state, bool broadcast) override
    {
        return Note(broadcast, "up " + std::to_string(button) + " " + Where(at));
    }
    bool OnMouseMove(const Point& at, int state, bool broadcast) override
    {
        return Note(broadcast, "move " + Where(at));
    }
    bool OnMouseWheel(const Point& at, int delta, int state, bool broadcast) override
    {
        return Note(broadcast, "wheel " + std::to_string(delta) + " " + Where(at));
    }
    bool OnKeyDown(int key, int state, int, bool broadcast) override
    {
        return Note(broadcast, "key " + std::to_string(key) + " s" + std::to_string(state));
    }
    bool OnKeyUp(int key, int state, int, bool broadcast) override
    {
        return Note(broadcast, "keyup " + std::to_string(key));
    }
    bool OnChar(wchar_t character, int state, int, bool broadcast) override
    {
        return Note(broadcast, "char " + std::to_string(int(character)) + " s" + std::to_string(state));
    }

    std::vector<std::string> journal;

private:
    static std::string Where(const Point& at) { return std::to_string(at.x) + "," + std::to_string(at.y); }
    bool Note(bool broadcast, const std::string& what)
    {
        if (!broadcast)
            journal.push_back(what);
        return true;
    }
};

class ShellTest : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        WriteSettings("company='Zu' product='Shell'");
        TestApplication& app = Make(&shell);
        ASSERT_TRUE(app.Init());
        app.GetRenderer()->SetSourceResolution(64, 48);
        ASSERT_TRUE(app.ChangeScreenMode(false, true, 64, 48));
        app.SetMainWindow(window);
        Turn();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        window->journal.clear();
    }
    // What a failed test left in the queue is not the next test's.
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        application.reset();
    }

    // One loop turn: the pushed events, a frame and a redraw; StopModal
    // asked before the turn ends the loop after it.
    void Turn()
    {
        shell.StopModal();
        application->Run();
    }

    std::vector<std::string> Deliver(const std::vector<SDL_Event>& events)
    {
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        window->journal.clear();
        Turn();
        return window->journal;
    }

    // A box of the game's own, with what the window system reported before
    // it and while it is up.
    static void ShowABox(const std::vector<SDL_Event>& before, const std::vector<SDL_Event>& during)
    {
        for (SDL_Event event : before)
            SDL_PushEvent(&event);
        EXPECT_TRUE(zu::platform::window::ShowAsPartOfTheGame([&during] {
            for (SDL_Event event : during)
                SDL_PushEvent(&event);
            return true;
        }));
    }

    zu::core::CStandaloneApplicationMacOSX shell;
    boost::intrusive_ptr<JournalWindow> window = new JournalWindow();
};

TEST_F(ShellTest, SystemEventsReachTheWidgetsAsTheMacDeliveredThem)
{
    const struct
    {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> calls;
    } cases[] = {
        {"Tab", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB), KeyEvent(SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB)},
         {"key 10013 s0", "char 9 s0", "keyup 10013"}},
        {"Escape", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {"key 10014 s0", "char 27 s0"}},
        {"a: only the character, and nothing when it comes up",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), TextEvent("a"), KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
         {"char 97 s0"}},
        {"Shift-a: the key code of A and the capital",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
          KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), TextEvent("A"),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE)},
         {"key 65 s1", "char 65 s1", "keyup 65"}},
        {"Backspace", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {"key 10011 s0", "char 127 s0"}},
        {"Delete", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_DELETE, SDLK_DELETE)}, {"key 10009 s0", "char 63272 s0"}},
        {"Control-c types no text but gives its character",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
          KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE)},
         {"char 99 s2"}},
        {"an input method's word", {TextEvent("\xC3\xA9!")}, {"char 233 s0", "char 33 s0"}},
        {"a wheel notch each way; a sideways one is dropped",
         {WheelEvent(0, 1), WheelEvent(0, -2), WheelEvent(1, 0)},
         {"wheel 1 7,30", "wheel -2 7,30"}},
        {"moves and drags; a right drag is dropped",
         {MotionEvent(5, 6, 0), MotionEvent(8, 9, SDL_BUTTON_LMASK), MotionEvent(1, 2, SDL_BUTTON_RMASK)},
         {"move 5,6", "move 8,9"}},
        {"clicks of each button",
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20),
          ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6)},
         {"down 0 10,20", "up 0 10,20", "down 1 3,4", "down 2 5,6"}},
        {"Command-M is the shell's", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LGUI)}, {}},
        {"Command-Shift-M is not",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT | KMOD_LGUI),
          KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT | KMOD_LGUI),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE)},
         {"key 77 s1", "char 77 s1"}},
        {"nor is Command-M with Caps Lock", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LGUI | KMOD_CAPS)},
         {"char 109 s0"}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Deliver(entry.events), entry.calls) << entry.what;
}

TEST_F(ShellTest, TheProfilerShortcutArmsARenderSnapshot)
{
    const auto snapshots = [this] {
        int count = 0;
        if (DIR* const folder = opendir((userData.Path() + "/Zu/Shell").c_str())) {
            while (const dirent* entry = readdir(folder))
                count += std::string(entry->d_name).rfind("render_snapshot_at_", 0) == 0;
            closedir(folder);
        }
        return count;
    };
    EXPECT_EQ(Deliver({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT)}),
              std::vector<std::string>{});
    EXPECT_EQ(snapshots(), 1) << "written by the frame drawn in the same turn";
}

TEST_F(ShellTest, FocusAndMinimizingDriveTheActivity)
{
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(application->IsActive());
    EXPECT_EQ(application->activations, std::vector<bool>{false});
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(application->GetActiveFlag());
    EXPECT_TRUE(application->GetMinimizedFlag());
    EXPECT_EQ(Deliver({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1)}), std::vector<std::string>{})
        << "nothing reaches the widgets while minimized";
    Deliver({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_TRUE(application->IsActive());
}

// A box of the game's own takes the focus from the window while it is up
// and gives it back when it closes: neither is a change of the activity.
// What the window system reports before the box, or after it, is the
// player's doing and counts.
TEST_F(ShellTest, ABoxOfTheGamesOwnIsNoChangeOfActivity)
{
    const SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const SDL_Event gained = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    struct Row
    {
        const char* what;
        bool activeBefore;
        std::vector<SDL_Event> before, during, after;
        std::vector<bool> activations;
    };
    const Row rows[] = {
        {"the box takes the focus and gives it back", true, {}, {lost, gained}, {}, {}},
        {"the focus comes back only after the box", true, {}, {lost}, {gained}, {}},
        {"the same box twice", true, {}, {lost, gained, lost, gained}, {}, {}},
        {"the player left before the box", true, {lost}, {}, {}, {false}},
        {"the player leaves after the box", true, {}, {lost, gained}, {lost}, {false}},
        {"the player comes back while the box is up", false, {}, {gained, lost}, {}, {true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Deliver({row.activeBefore ? gained : lost});
        ASSERT_EQ(application->IsActive(), row.activeBefore);
        application->activations.clear();

        ShowABox(row.before, row.during);
        Deliver(row.after);
        EXPECT_EQ(application->activations, row.activations);
    }
}

// Input made on the game's window while a box of its own is up went to a
// window that could not answer: it is dropped, keys, text and the mouse
// alike (the keys that close the box too), and a press begun before the
// box ends without a release. Input made before the box, or after it,
// reaches the widgets.
TEST_F(ShellTest, InputMadeWhileABoxIsUpIsDropped)
{
    const SDL_Event down = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    const SDL_Event up = ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20);
    const SDL_Event tab = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB);
    struct Row
    {
        const char* what;
        std::vector<SDL_Event> before, during, after;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"a click and a key while the box is up", {}, {down, up, tab}, {}, {}},
        {"text, a move, a drag and the wheel",
         {},
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), TextEvent("a"), KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a),
          MotionEvent(5, 6, 0), MotionEvent(8, 9, SDL_BUTTON_LMASK), WheelEvent(0, 1)},
         {},
         {}},
        {"Return, which closed the box",
         {},
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN), KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN)},
         {},
         {}},
        {"a click before the box, a key after it", {down, up}, {tab}, {tab}, {"down 0 10,20", "up 0 10,20", "key 10013 s0", "char 9 s0"}},
        {"a press before the box, let go while it is up: the handlers hear no release", {down}, {up}, {}, {"down 0 10,20"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShowABox(row.before, row.during);
        EXPECT_EQ(Deliver(row.after), row.calls);
    }
}

// The close hook runs and the loop ends before the turn's frame: no frame
// runs, though one was asked to end the loop after it.
void ExpectStop(TestApplication& application, zu::core::CStandaloneApplicationMacOSX& shell,
                SDL_Event event)
{
    SDL_PushEvent(&event);
    shell.StopModal();
    const int frames = application.updates;
    application.Run();
    EXPECT_EQ(application.closes, 1);
    EXPECT_EQ(application.updates, frames);
}

TEST_F(ShellTest, TheCloseBoxStopsTheLoop)
{
    ExpectStop(*application, shell, WindowEvent(SDL_WINDOWEVENT_CLOSE));
}

TEST_F(ShellTest, TheSystemsQuitStopsTheLoop)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ExpectStop(*application, shell, quit);
}

// What a layout types at the places of a US keyboard's letters, a to z.
const std::u32string kUS = U"abcdefghijklmnopqrstuvwxyz";
const std::u32string kDvorak = U"axje.uidchtnmbrl'poygk,qf;";
const std::u32string kAzerty = U"qbcdefghijkl,noparstuvzxyw";
const std::u32string kQwertz = U"abcdefghijklmnopqrstuvwxzy";
const std::u32string kRussian = U"\u0444\u0438\u0441\u0432\u0443\u0430\u043F\u0440\u0448\u043E\u043B\u0434\u044C"
                                U"\u0442\u0449\u0437\u0439\u043A\u044B\u0435\u0433\u043C\u0446\u0447\u043D\u044F";
const std::u32string kGreek = U"\u03B1\u03B2\u03C8\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03BE\u03BA\u03BB\u03BC"
                              U"\u03BD\u03BF\u03C0;\u03C1\u03C3\u03C4\u03B8\u03C9\u03C2\u03C7\u03C5\u03B6";

// The window system's layouts while one lives, as the offscreen driver has
// none of its own: one, or a first and a second between which the player
// switches, of which SDL's keymap holds the first.
class ScopedLayout
{
public:
    explicit ScopedLayout(const std::u32string& first, const std::u32string* second = nullptr)
    {
        zu::platform::window::SetLayoutSource([first, second](int scancode, int group) -> char32_t {
            const std::u32string& letters = group == 1 && second != nullptr ? *second : first;
            return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z ? letters[size_t(scancode - SDL_SCANCODE_A)]
                                                                            : 0;
        });
    }
    ~ScopedLayout()
    {
        zu::platform::window::SetLayoutSource(nullptr);
        zu::platform::window::SetGroupInUse(zu::platform::window::kNoGroup, nullptr);
    }
    ScopedLayout(const ScopedLayout&) = delete;
    ScopedLayout& operator=(const ScopedLayout&) = delete;
};

// Command-Q on each kind of layout, as X11 reports its key and types its
// text: a layout of Latin letters has its own Q, wherever it is, and a key
// that types something else there is no Q; on a layout that types no
// Latin letters, the key in Q's place is Command-Q, as on the Mac. With two
// layouts switched to the second, the second decides: X11 tells the group
// with the press, while SDL's keymap, and so the key's code, still holds the
// first.
struct CommandQRow
{
    const char* what;
    const std::u32string* layout;
    SDL_Scancode place;
    SDL_Keycode key;
    // What X11 types for the chord; none: empty.
    const char* text;
    bool quits;
    // The layout switched to, second to `layout`; none: `layout` alone.
    const std::u32string* switchedTo = nullptr;
};

void PrintTo(const CommandQRow& row, std::ostream* out)
{
    *out << row.what;
}

class ShellCommandQTest : public ShellTest, public testing::WithParamInterface<CommandQRow>
{
};

std::string CommandQRowName(const testing::TestParamInfo<CommandQRow>& info)
{
    static const char* const names[] = {"US",       "USNoText",         "Russian",
                                        "RussianNoText", "Greek", "AzertyQ", "AzertyA", "RussianA",
                                        "DvorakQ",  "DvorakApostrophe", "DvorakApostropheNoText",
                                        "QwertzQ",  "RussianSwitchedToAzertyQ", "RussianSwitchedToAzertyA",
                                        "RussianSwitchedToAzertyANoText", "AzertySwitchedToRussianQ"};
    return names[info.index];
}

TEST_P(ShellCommandQTest, CommandQStopsTheLoopOnEveryLayout)
{
    const CommandQRow& row = GetParam();
    const ScopedLayout layout(*row.layout, row.switchedTo);
    std::vector<SDL_Event> events;
    if (row.switchedTo != nullptr)
        events.push_back(X11KeyPressEvent(1000, 1));
    events.push_back(KeyEvent(SDL_KEYDOWN, row.place, row.key, KMOD_LGUI));
    if (row.text[0] != '\0')
        events.push_back(TextEvent(row.text));
    for (SDL_Event event : events)
        SDL_PushEvent(&event);
    shell.StopModal();
    const int frames = application->updates;
    application->Run();
    EXPECT_EQ(application->closes, row.quits ? 1 : 0);
    EXPECT_EQ(application->updates, row.quits ? frames : frames + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShellCommandQTest,
    testing::Values(
        CommandQRow{"US", &kUS, SDL_SCANCODE_Q, SDLK_q, "q", true},
        CommandQRow{"US, no text", &kUS, SDL_SCANCODE_Q, SDLK_q, "", true},
        CommandQRow{"Russian: the key in Q's place types \"й\"", &kRussian, SDL_SCANCODE_Q, 0x439, "\xD0\xB9", true},
        CommandQRow{"Russian, no text", &kRussian, SDL_SCANCODE_Q, 0x439, "", true},
        CommandQRow{"Greek: the key in Q's place types \";\"", &kGreek, SDL_SCANCODE_Q, SDLK_SEMICOLON, ";", true},
        CommandQRow{"AZERTY: Q is where A is on US keys", &kAzerty, SDL_SCANCODE_A, SDLK_q, "q", true},
        CommandQRow{"AZERTY: the key in US Q's place is A", &kAzerty, SDL_SCANCODE_Q, SDLK_a, "a", false},
        CommandQRow{"Russian: the key in A's place types \"ф\"", &kRussian, SDL_SCANCODE_A, 0x444, "\xD1\x84", false},
        CommandQRow{"Dvorak: Q is where X is on US keys", &kDvorak, SDL_SCANCODE_X, SDLK_q, "q", true},
        CommandQRow{"Dvorak: the key in US Q's place types \"'\"", &kDvorak, SDL_SCANCODE_Q, SDLK_QUOTE, "'", false},
        CommandQRow{"Dvorak: the key in US Q's place, no text", &kDvorak, SDL_SCANCODE_Q, SDLK_QUOTE, "", false},
        CommandQRow{"QWERTZ: Q in its US place", &kQwertz, SDL_SCANCODE_Q, SDLK_q, "q", true},
        CommandQRow{"Russian switched to AZERTY: the key in US Q's place types \"a\"", &kRussian, SDL_SCANCODE_Q,
                    0x439, "a", false, &kAzerty},
        CommandQRow{"Russian switched to AZERTY: the key in US A's place types \"q\"", &kRussian, SDL_SCANCODE_A,
                    0x444, "q", true, &kAzerty},
        CommandQRow{"Russian switched to AZERTY: the key in US A's place, no text", &kRussian, SDL_SCANCODE_A, 0x444,
                    "", true, &kAzerty},
        CommandQRow{"AZERTY switched to Russian: the key in US Q's place types \"й\"", &kAzerty, SDL_SCANCODE_Q,
                    SDLK_a, "\xD0\xB9", true, &kRussian}),
    CommandQRowName);

// The closing game asks a question in a dialog ("save first?"). The player
// who closed the window or chose Quit answers it, also after pressing the
// close box or Command-Q once more, or in a quick burst (those do nothing
// then); a player who presses again a moment later insists on leaving,
// and the system's quit (a termination signal) has nobody to answer: the
// dialog then answers 0 at once, without a further turn, whether it came up
// after the quit or before it, and the game ends, also when nothing could
// ever answer its question. Either way the close runs once. Presses count
// at the time the player made them, where the window system tells it: a
// burst the game reads a second apart is still a burst. One start of the
// shell per row: a stopped shell stays stopped.
struct ClosingPress
{
    // Milliseconds after the press before it (the first: after the one
    // that closed the game), and what the player pressed then.
    uint32_t after;
    std::vector<SDL_Event> events;
};

struct ClosingDialogRow
{
    const char* what;
    // What closes the game, and the text X11 types for it (none: empty).
    SDL_Event event;
    const char* text;
    // What comes in the dialog's frames, one press a frame.
    std::vector<ClosingPress> presses;
    // The player answers 1 two frames after the last press; a question
    // nobody can answer waits.
    bool answerable;
    int answer;
    bool framesRan;
    // The X events SDL hands over before the one that closes the game,
    // which tell when the player made the press (none: no time told).
    std::vector<SDL_Event> xEvents = {};
};

void PrintTo(const ClosingDialogRow& row, std::ostream* out)
{
    *out << row.what;
}

class ShellClosingDialogTest : public ShellTest, public testing::WithParamInterface<ClosingDialogRow>
{
protected:
    ManualClock ticks{100000};
};

SDL_Event QuitEvent()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    return quit;
}

const SDL_Event kCloseBox = WindowEvent(SDL_WINDOWEVENT_CLOSE);
const SDL_Event kCommandQ = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI);
const ClosingPress kCloseBoxAgain = {1000, {kCloseBox}};
const ClosingPress kCommandQAgain = {1000, {kCommandQ, TextEvent("q")}};
// The close box pressed again right after the press before.
const ClosingPress kQuickly = {150, {kCloseBox}};
// A player who keeps pressing: a burst is counted from its first press.
const ClosingPress kHammered = {300, {kCloseBox}};

std::string ClosingDialogRowName(const testing::TestParamInfo<ClosingDialogRow>& info)
{
    static const char* const names[] = {"CloseBox",
                                        "CommandQ",
                                        "CloseBoxAgain",
                                        "CloseBoxTwiceAtOnce",
                                        "CloseBoxThenCommandQ",
                                        "DoubleClickedThenAgain",
                                        "BurstOfFour",
                                        "ThreePressesASecondApart",
                                        "CommandQMixedIn",
                                        "CommandQThreeTimes",
                                        "InsistedAfterABurst",
                                        "CloseBoxThenQuit",
                                        "SystemsQuit",
                                        "TripleClickThenAgain",
                                        "HammeredEvery300Milliseconds",
                                        "CloseBoxBurstReadLate",
                                        "CommandQAndCloseBoxBurstReadLate"};
    return names[info.index];
}

TEST_P(ShellClosingDialogTest, ADialogTheClosingGameShowsWaitsForThePlayerButNotForAnInsistingPlayerOrTheSystem)
{
    const ClosingDialogRow& row = GetParam();
    const boost::intrusive_ptr<zu::gui::CBaseWindow> dialog = new zu::gui::CBaseWindow("dialog");
    std::vector<int> answers;
    size_t dialogFrames = 0;
    application->onClose = [&] { answers.push_back(window->DoModal(dialog)); };
    // A bound for the question nobody answers: a test that fails ends.
    const size_t lastFrame = row.presses.size() + 100;
    application->onUpdate = [&] {
        if (answers.size() == 1 || application->closes == 0)
            return;
        ++dialogFrames;
        if (dialogFrames <= row.presses.size()) {
            const ClosingPress& press = row.presses[dialogFrames - 1];
            ticks.Advance(press.after);
            for (SDL_Event event : press.events)
                SDL_PushEvent(&event);
        } else if ((row.answerable && dialogFrames == row.presses.size() + 2) || dialogFrames == lastFrame) {
            dialog->EndModal(row.answerable ? 1 : -1);
        }
    };
    const int frames = application->updates;
    for (SDL_Event xEvent : row.xEvents)
        SDL_PushEvent(&xEvent);
    SDL_Event event = row.event;
    SDL_PushEvent(&event);
    if (row.text[0] != '\0') {
        SDL_Event text = TextEvent(row.text);
        SDL_PushEvent(&text);
    }
    application->Run();
    EXPECT_EQ(answers, std::vector<int>{row.answer});
    EXPECT_EQ(application->closes, 1) << "the close ran once";
    EXPECT_EQ(application->updates > frames, row.framesRan);
    EXPECT_EQ(window->GetChildWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ShellClosingDialogTest,
    testing::Values(
        ClosingDialogRow{"the close box", kCloseBox, "", {}, true, 1, true},
        ClosingDialogRow{"Command-Q", kCommandQ, "q", {}, true, 1, true},
        ClosingDialogRow{"the close box, pressed again a second later", kCloseBox, "", {kCloseBoxAgain}, true, 1, true},
        ClosingDialogRow{"the close box, pressed again twice at once", kCloseBox, "", {{1000, {kCloseBox, kCloseBox}}},
                         true, 1, true},
        ClosingDialogRow{"the close box, then Command-Q", kCloseBox, "", {kCommandQAgain}, true, 1, true},
        ClosingDialogRow{"the close box double-clicked, then pressed again a second later", kCloseBox, "",
                         {kQuickly, kCloseBoxAgain}, true, 1, true},
        ClosingDialogRow{"the close box, then a burst of four presses", kCloseBox, "",
                         {kCloseBoxAgain, kQuickly, kQuickly, kQuickly}, true, 1, true},
        ClosingDialogRow{"a question nobody can answer, the close box pressed three times a second apart", kCloseBox, "",
                         {kCloseBoxAgain, kCloseBoxAgain}, false, 0, true},
        ClosingDialogRow{"a question nobody can answer, the close box, Command-Q, the close box", kCloseBox, "",
                         {kCommandQAgain, kCloseBoxAgain}, false, 0, true},
        ClosingDialogRow{"a question nobody can answer, Command-Q three times a second apart", kCommandQ, "q",
                         {kCommandQAgain, kCommandQAgain}, false, 0, true},
        ClosingDialogRow{"a question nobody can answer, a burst, then the close box a second later", kCloseBox, "",
                         {kCloseBoxAgain, kQuickly, kQuickly, kCloseBoxAgain}, false, 0, true},
        ClosingDialogRow{"the close box, then the system's quit", kCloseBox, "", {{0, {QuitEvent()}}}, true, 0, true},
        ClosingDialogRow{"the system's quit", QuitEvent(), "", {}, true, 0, false},
        ClosingDialogRow{"the close box triple-clicked, then pressed again a second later", kCloseBox, "",
                         {kQuickly, kQuickly, kCloseBoxAgain}, true, 1, true},
        ClosingDialogRow{"a question nobody can answer, the close box hammered every 0.3 s", kCloseBox, "",
                         {kHammered, kHammered, kHammered, kHammered}, false, 0, true},
        ClosingDialogRow{"the close box clicked three times in a burst, each click read a second after the one before",
                         kCloseBox, "",
                         {{1000, {X11CloseRequestEvent(5150), kCloseBox}}, {1000, {X11CloseRequestEvent(5300), kCloseBox}}},
                         true, 1, true, {X11CloseRequestEvent(5000)}},
        ClosingDialogRow{"Command-Q, the close box and Command-Q in a burst, each read a second after the one before",
                         kCommandQ, "q",
                         {{1000, {X11CloseRequestEvent(5200), kCloseBox}},
                          {1000, {X11KeyPressEvent(5400), kCommandQ, TextEvent("q")}}},
                         true, 1, true, {X11KeyPressEvent(5000)}}),
    ClosingDialogRowName);

// A key held down comes again and again as the system repeats it; its
// repeats are no presses. Command-Q held while the close's question is up
// neither insists on leaving nor tells of a press per repeat: the question
// waits for the player. One start of the shell per row.
struct HeldKeyRow
{
    const char* what;
    // Milliseconds from the press to the first repeat, and between repeats.
    uint32_t delay;
    uint32_t interval;
    size_t repeats;
};

void PrintTo(const HeldKeyRow& row, std::ostream* out)
{
    *out << row.what;
}

class ShellHeldKeyTest : public ShellTest, public testing::WithParamInterface<HeldKeyRow>
{
protected:
    ManualClock ticks{100000};
};

TEST_P(ShellHeldKeyTest, TheRepeatsOfCommandQAreNoPresses)
{
    const HeldKeyRow& row = GetParam();
    const LogCapture log;
    const boost::intrusive_ptr<zu::gui::CBaseWindow> dialog = new zu::gui::CBaseWindow("dialog");
    std::vector<int> answers;
    size_t dialogFrames = 0;
    application->onClose = [&] { answers.push_back(window->DoModal(dialog)); };
    application->onUpdate = [&] {
        if (answers.size() == 1 || application->closes == 0)
            return;
        ++dialogFrames;
        if (dialogFrames <= row.repeats) {
            ticks.Advance(dialogFrames == 1 ? row.delay : row.interval);
            SDL_Event repeat = kCommandQ;
            repeat.key.repeat = 1;
            SDL_Event text = TextEvent("q");
            SDL_PushEvent(&repeat);
            SDL_PushEvent(&text);
        } else if (dialogFrames == row.repeats + 2) {
            dialog->EndModal(1);
        }
    };
    SDL_Event press = kCommandQ;
    SDL_Event text = TextEvent("q");
    SDL_PushEvent(&press);
    SDL_PushEvent(&text);
    application->Run();
    EXPECT_EQ(answers, std::vector<int>{1}) << "the player's answer";
    EXPECT_EQ(application->closes, 1);
    EXPECT_EQ(log.Count("the player asks to leave again"), 0u);
    EXPECT_EQ(log.Count("the player insists on leaving"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Repeats, ShellHeldKeyTest,
                         testing::Values(HeldKeyRow{"the X server's own repeat: after 660 ms, 25 a second", 660, 40, 40},
                                         HeldKeyRow{"a slow repeat: one a second", 1000, 1000, 3}),
                         [](const testing::TestParamInfo<HeldKeyRow>& info) {
                             return std::string(info.index == 0 ? "ServerDefault" : "Slow");
                         });

// A script that stops the game twice in one step: the close runs once, and
// the loop ends.
TEST_F(ShellTest, TwoStopsInOneStepCloseOnce)
{
    application->onUpdate = [&] {
        application->Stop();
        application->Stop();
    };
    application->Run();
    EXPECT_EQ(application->closes, 1);
    application->Stop();
    EXPECT_EQ(application->closes, 1) << "a later Stop only stops";
}

TEST_F(ShellTest, FullScreenAndBackKeepsTheWindowAndItsContext)
{
    zu::core::MainController& controller = *shell.GetController();
    ASSERT_NE(controller.GetView(), nullptr);
    ASSERT_TRUE(application->ChangeScreenMode(true, true, 1024, 768));
    EXPECT_TRUE(shell.IsFullScreen());
    EXPECT_EQ(controller.GetWindow(), nullptr);
    ASSERT_NE(controller.GetFSWindow(), nullptr);
    EXPECT_EQ(controller.GetView(), &controller.GetFSWindow()->GetView());

    // Back at the desktop's size: a framed window again, not none.
    unsigned long width = 0;
    unsigned long height = 0;
    shell.GetOriginalDesktopDimentions(width, height);
    application->ChangeScreenMode(false, true, width, height);
    EXPECT_FALSE(shell.IsFullScreen());
    EXPECT_EQ(controller.GetFSWindow(), nullptr);
    ASSERT_NE(controller.GetWindow(), nullptr);
    EXPECT_EQ(controller.GetView(), &controller.GetWindow()->GetView());
}

// The window system gives the window another size by itself (a window
// manager's resize): the renderer letterboxes the picture into that size
// and clicks are placed in it, in each shape of window.
TEST_F(ShellTest, AResizeByTheWindowSystemReachesThePictureAndTheClicks)
{
    const struct
    {
        int width, height;
        float barX, barY;
        int clickX, clickY;
    } rows[] = {
        {128, 48, 32, 0, 42, 20},  // wider: bars left and right
        {64, 96, 0, 24, 10, 44},   // taller: bars above and below
        {128, 96, 0, 0, 20, 40},   // twice the size: no bars
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height);
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), row.width, row.height);
        Turn();
        const zu::graphics::CRenderer& renderer = *application->GetRenderer();
        EXPECT_EQ(renderer.GetWidth(), unsigned(row.width));
        EXPECT_EQ(renderer.GetHeight(), unsigned(row.height));
        EXPECT_EQ(renderer.GetActiveRect().x, row.barX);
        EXPECT_EQ(renderer.GetActiveRect().y, row.barY);
        EXPECT_EQ(Deliver({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, row.clickX, row.clickY)}),
                  std::vector<std::string>{"down 0 10,20"});
    }
}

} // namespace
} // namespace zu::test

namespace zu::test {
namespace {

// How the close's end is forced while its question is up.
enum class Forcing
{
    PlayerInsists,
    SystemQuits,
    ScriptStops,
};

void PrintTo(Forcing forcing, std::ostream* out)
{
    static const char* const texts[] = {"the player insists", "the system's quit", "a script's Stop"};
    *out << texts[int(forcing)];
}

class ShellForcedCloseTest : public ShellTest, public testing::WithParamInterface<Forcing>
{
protected:
    ManualClock ticks{100000};
};

// A close that runs on once its end is forced (one that asks again and
// again, its question answering 0 at once) is stopped when the bound has
// passed, and the close goes on to its end: the game ends.
TEST_P(ShellForcedCloseTest, ACloseThatRunsOnIsStoppedAtTheBoundAndGoesOnToItsEnd)
{
    RecordingLua lua;
    const boost::intrusive_ptr<zu::gui::CBaseWindow> dialog = new zu::gui::CBaseWindow("dialog");
    int answer = -1;
    bool closeEnded = false;
    application->onClose = [&] {
        answer = window->DoModal(dialog);
        // Ends by itself after a minute of work: a test that fails ends.
        lua.Run("local limit = os.clock() + 60\nwhile os.clock() < limit do end", "close.lua");
        closeEnded = true;
    };
    size_t frame = 0;
    application->onUpdate = [&] {
        if (application->closes == 0)
            return;
        ++frame;
        SDL_Event event = GetParam() == Forcing::SystemQuits ? QuitEvent() : kCloseBox;
        if (GetParam() == Forcing::ScriptStops && frame == 1)
            application->Stop();
        else if (frame <= (GetParam() == Forcing::PlayerInsists ? 2u : 1u)) {
            ticks.Advance(1000);
            SDL_PushEvent(&event);
        } else if (frame == 100) {
            dialog->EndModal(-1);
        }
    };
    // The bound passes while the close's script runs.
    std::thread clock([this] {
        for (int tries = 0; tries < 60000 && !mluabind::i::ScriptsRunning(); ++tries) {
            const timespec wait = {0, 1000000};
            nanosleep(&wait, nullptr);
        }
        ticks.Advance(zu::core::CApplication::kForcedEndMilliseconds);
    });
    SDL_Event press = kCloseBox;
    SDL_PushEvent(&press);
    application->Run();
    clock.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(closeEnded);
    EXPECT_EQ(application->closes, 1);
    const std::vector<std::string> errors = lua.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    // Where the stop met it: before its loop, or in it.
    EXPECT_EQ(errors[0].rfind("close.lua:", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(": script stopped: it ran on when the game had to end"), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Forcings, ShellForcedCloseTest,
                         testing::Values(Forcing::PlayerInsists, Forcing::SystemQuits, Forcing::ScriptStops));

} // namespace
} // namespace zu::test
