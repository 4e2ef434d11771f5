// The copy of the program that shows a message box, and the box shown in
// the program's own process where no copy starts: each lives no longer than
// the program, and a request to quit while the box is up takes the box down.
// Stand-ins play the copy and the box (programs and children that end at
// once or wait), so no box is ever shown here. What the game learns of the
// pointer as a box goes is played on an X server of its own, where another
// client plays the box and the player.
#include "platform/window/SystemMessageBox.h"

#include "platform/gl/Window.h"
#include "platform/gl/WindowSystem.h"
#include "platform/sys/Launch.h"
#include "platform/window/EventPump.h"
#include "platform/window/QuitRequest.h"
#include "support/SdlEvents.h"
#include "support/TempDir.h"
#include "support/VirtualScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
// Xlib's name for no window, kept apart from the names of the cases below.
constexpr Window kNoWindow = None;
#undef None

namespace zu::platform::window {
namespace {

// Long beyond any wait of a passing test: a copy that is not ended for the
// quit outlives the wait and shows as closed.
const char* const kBoxUpSeconds = "30";
// Bounds, in tenths of a second, of the waits for another process.
constexpr int kWaitTenths = 300;

void SleepTenth()
{
    const timespec tenth = {0, 100L * 1000 * 1000};
    nanosleep(&tenth, nullptr);
}

// The status of the child once it has ended, within the bound; -1 when it
// still runs then (it is killed).
int AwaitEnd(pid_t child)
{
    for (int tenth = 0; tenth < kWaitTenths; ++tenth) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        SleepTenth();
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

bool ReadProcessId(int from, pid_t& id)
{
    return read(from, &id, sizeof id) == ssize_t(sizeof id);
}

// The copy's side, played by a child of a child of this process (the
// program): the copy follows the program and shows its box from a child of
// its own; then the program is killed outright (kill -9), and the copy and
// its box go. Or the program has already ended before the copy asked.
TEST(SystemMessageBoxTest, TheCopyEndsWithTheProgramThatStartedIt)
{
    struct Row
    {
        const char* what;
        bool programEndsFirst;
    };
    const Row rows[] = {
        {"the program is killed while the box is up", false},
        {"the program has ended before the copy starts", true},
    };
    // Copies whose program has ended become children of this process, which can then wait for them.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The program tells the copy's id, the copy its box's: one channel
        // each, as the two write in either order.
        int copyChannel[2];
        int boxChannel[2];
        ASSERT_EQ(pipe(copyChannel), 0);
        ASSERT_EQ(pipe(boxChannel), 0);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            close(copyChannel[0]);
            close(boxChannel[0]);
            const pid_t self = getpid();
            const pid_t copy = fork();
            if (copy == 0) {
                if (row.programEndsFirst) {
                    for (int tenth = 0; tenth < kWaitTenths && getppid() == self; ++tenth)
                        SleepTenth();
                    _exit(FollowParent(self) ? 1 : 0);
                }
                if (!FollowParent(self))
                    _exit(2);
                // The box, shown from a child of the copy as SDL shows it,
                // up until the player closes it, who does not come.
                const pid_t box = fork();
                if (box == 0) {
                    for (;;)
                        pause();
                }
                if (box < 0 || write(boxChannel[1], &box, sizeof box) != ssize_t(sizeof box))
                    _exit(2);
                waitpid(box, nullptr, 0);
                _exit(0);
            }
            const bool told = write(copyChannel[1], &copy, sizeof copy) == ssize_t(sizeof copy);
            if (!told || row.programEndsFirst)
                _exit(0);
            for (;;)
                pause();
        }
        close(copyChannel[1]);
        close(boxChannel[1]);
        pid_t copy = -1;
        const bool known = ReadProcessId(copyChannel[0], copy);
        if (row.programEndsFirst) {
            EXPECT_TRUE(WIFEXITED(AwaitEnd(program)));
            ASSERT_TRUE(known);
            const int status = AwaitEnd(copy);
            EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the copy refuses to go on: " << status;
        } else {
            // Once the copy shows its box (or has failed to), the program is killed.
            pid_t box = -1;
            const bool shown = known && ReadProcessId(boxChannel[0], box);
            kill(program, SIGKILL);
            EXPECT_TRUE(WIFSIGNALED(AwaitEnd(program)));
            ASSERT_TRUE(known);
            const int status = AwaitEnd(copy);
            ASSERT_TRUE(shown) << "the copy could not follow its program: " << status;
            EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the copy ends with its program: " << status;
            // The box never ends by itself: it ends by the signal its copy's
            // end sends it, or, when the copy had gone before the box could
            // ask for that signal, by its own check that it has no copy to
            // show to (exit 1).
            const int boxStatus = AwaitEnd(box);
            EXPECT_TRUE(boxStatus != -1 && ((WIFSIGNALED(boxStatus) && WTERMSIG(boxStatus) == SIGKILL) ||
                                            (WIFEXITED(boxStatus) && WEXITSTATUS(boxStatus) == 1)))
                << "the box ends with the copy: " << boxStatus;
        }
        close(copyChannel[0]);
        close(boxChannel[0]);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A box shown in the program's own process, as SDL shows it on X11: from a
// child the program forks and waits for (played by a child that sleeps,
// while the program plays the game, with the termination signals taken as
// the game's start takes them). The system asks the program to end while the
// box is up, and the box goes and the wait returns; or before, and nothing
// shows; or the program is killed outright, and the box goes with it.
TEST(SystemMessageBoxTest, TheBoxOfTheProgramsOwnProcessEndsWithTheProgram)
{
    enum class End
    {
        SignalWhileUp,
        SignalBefore,
        Kill,
    };
    struct Row
    {
        const char* what;
        End end;
    };
    const Row rows[] = {
        {"a termination signal while the box is up", End::SignalWhileUp},
        {"a termination signal before the box", End::SignalBefore},
        {"the program is killed while the box is up", End::Kill},
    };
    // A box whose program has ended becomes a child of this process, which can then wait for it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            close(channel[0]);
            TakeTerminationSignals();
            if (row.end == End::SignalBefore)
                raise(SIGTERM);
            const pid_t self = getpid();
            bool asked = false;
            int boxStatus = 0;
            const bool shown = ShowForkedBox([&] {
                asked = true;
                const pid_t box = fork();
                if (box == 0) {
                    const pid_t shower = getpid();
                    if (row.end == End::SignalWhileUp)
                        kill(self, SIGTERM);
                    else if (write(channel[1], &shower, sizeof shower) != ssize_t(sizeof shower))
                        _exit(2);
                    // Up until the player closes it, who does not come; it
                    // ends by itself once its program has gone, so that a
                    // failing case leaves nothing behind.
                    for (int tenth = 0; tenth < 2 * kWaitTenths && getppid() == self; ++tenth)
                        SleepTenth();
                    _exit(0);
                }
                // As SDL waits for its box.
                while (waitpid(box, &boxStatus, 0) < 0 && errno == EINTR) {
                }
                return WIFEXITED(boxStatus) && WEXITSTATUS(boxStatus) == 0;
            });
            if (row.end == End::SignalBefore)
                _exit(!asked && !shown ? 0 : 1);
            _exit(!shown && WIFSIGNALED(boxStatus) && WTERMSIG(boxStatus) == SIGKILL ? 0 : 1);
        }
        close(channel[1]);
        if (row.end == End::Kill) {
            pid_t box = -1;
            const bool shown = ReadProcessId(channel[0], box);
            kill(program, SIGKILL);
            EXPECT_TRUE(WIFSIGNALED(AwaitEnd(program)));
            ASSERT_TRUE(shown) << "the box did not show";
            const int boxStatus = AwaitEnd(box);
            EXPECT_TRUE(boxStatus != -1 && WIFSIGNALED(boxStatus) && WTERMSIG(boxStatus) == SIGKILL)
                << "the box ends with the program: " << boxStatus;
        } else {
            const int status = AwaitEnd(program);
            EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << (row.end == End::SignalBefore ? "a box showed after the request: " : "the box stays: ") << status;
        }
        close(channel[0]);
        // The box of a failed case, which ends by itself once its program has gone.
        for (int tenth = 0; tenth < kWaitTenths && waitpid(-1, nullptr, WNOHANG) >= 0; ++tenth)
            SleepTenth();
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The wait for the copy ends when the player closes its box, and at once
// when the program is asked to end meanwhile (a termination signal, which
// SDL turns into its quit event, or the system's quit): the copy is ended
// and the request stays for the main loop, which then ends the game.
TEST(SystemMessageBoxTest, ARequestToQuitTakesTheBoxDown)
{
    enum class Quit
    {
        None,
        Signal,
        Event,
    };
    struct Row
    {
        const char* what;
        std::vector<std::string> copy;
        Quit quit;
        BoxCopyEnd end;
    };
    const Row rows[] = {
        {"the player closes the box", {"true"}, Quit::None, BoxCopyEnd::Closed},
        {"the copy cannot show its box", {"false"}, Quit::None, BoxCopyEnd::Failed},
        {"a termination signal while the box is up", {"sleep", kBoxUpSeconds}, Quit::Signal, BoxCopyEnd::EndedForQuit},
        {"the system's quit while the box is up", {"sleep", kBoxUpSeconds}, Quit::Event, BoxCopyEnd::EndedForQuit},
    };
    // SDL's events, with its handler that turns a termination signal into its quit event.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct sigaction termination = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &termination), 0);
    ASSERT_NE(termination.sa_handler, SIG_DFL) << "a termination signal would end the test";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const pid_t copy = ::platform::sys::SpawnProgram(row.copy);
        ASSERT_GT(copy, 0);
        if (row.quit == Quit::Signal) {
            raise(SIGTERM);
        } else if (row.quit == Quit::Event) {
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        EXPECT_EQ(AwaitMessageBoxCopy(copy), row.end);
        EXPECT_EQ(kill(copy, 0), -1) << "the copy has ended and was waited for";
        SDL_PumpEvents();
        EXPECT_EQ(SDL_HasEvent(SDL_QUIT) == SDL_TRUE, row.quit != Quit::None) << "the request waits for the loop";
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Without a window manager the keyboard stays with the game's window while
// its box is up: the keys that close SDL's box (Return, Enter, Escape), a
// press and then its release, come to the game and close the box. Another
// key does not, nor the release of a key pressed before the box: such a
// copy ends by itself, as a failure.
TEST(SystemMessageBoxTest, TheBoxsKeysOnTheGamesWindowCloseIt)
{
    const SDL_Event returnDown = zu::test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    const SDL_Event returnUp = zu::test::KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
    struct Row
    {
        const char* what;
        // Pressed before the box.
        std::vector<SDL_Event> before;
        // Pressed again and again while the box is up.
        std::vector<SDL_Event> during;
        BoxCopyEnd end;
    };
    const Row rows[] = {
        {"Return", {}, {returnDown, returnUp}, BoxCopyEnd::Closed},
        {"Enter",
         {},
         {zu::test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
          zu::test::KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
         BoxCopyEnd::Closed},
        {"Escape",
         {},
         {zu::test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
          zu::test::KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
         BoxCopyEnd::Closed},
        {"another key",
         {},
         {zu::test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), zu::test::KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
         BoxCopyEnd::Failed},
        {"the release of Return pressed before the box", {returnDown}, {returnUp}, BoxCopyEnd::Failed},
    };
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (SDL_Event event : row.before)
            SDL_PushEvent(&event);
        // A box the player closes ends the copy; one left alone ends by
        // itself, a failure. One process, which leaves nothing behind when
        // it is ended.
        const pid_t copy = ::platform::sys::SpawnProgram(
            {"perl", "-e", row.end == BoxCopyEnd::Closed ? "sleep 30; exit 1" : "sleep 3; exit 1"});
        ASSERT_GT(copy, 0);
        std::atomic<bool> waited{false};
        std::thread player([&row, &waited] {
            while (!waited) {
                for (SDL_Event event : row.during)
                    SDL_PushEvent(&event);
                SleepTenth();
            }
        });
        EXPECT_EQ(AwaitMessageBoxCopy(copy), row.end);
        waited = true;
        player.join();
        EXPECT_EQ(kill(copy, 0), -1) << "the copy has ended and was waited for";
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A press of the mouse the game got before a box of its own, whose release
// came while the box was up (dropped with the rest of the input made then),
// ends without acting when the box closes: the game is told once that its
// presses are cancelled, and gets nothing else of that input. A click made
// before the box is the game's as it was. A press made while the box was up
// is not the game's, nor is its release after the box.
TEST(SystemMessageBoxTest, APressBegunBeforeABoxIsCancelledWhenItCloses)
{
    using zu::test::ButtonEvent;
    constexpr int kHeight = 48;
    struct Row
    {
        const char* what;
        std::vector<SDL_Event> before;
        // The game takes what came before the box before it comes.
        bool taken;
        // Made while the box is up, after the rest, and after it closes.
        std::vector<SDL_Event> alsoDuring;
        std::vector<SDL_Event> after;
        std::vector<std::string> records;
    };
    const SDL_Event leftDown = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6);
    const std::string down = std::to_string(zu::core::EventLeftMouseDown) + " 5,6";
    const Row rows[] = {
        {"a left press the game has taken", {leftDown}, true, {}, {}, {"cancelled"}},
        {"a left press still in the queue", {leftDown}, false, {}, {}, {down, "cancelled"}},
        {"a right press", {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6)}, true, {}, {}, {"cancelled"}},
        {"a click", {leftDown, ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6)}, true, {}, {}, {}},
        {"a press made while the box is up, released after it",
         {},
         true,
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20)},
         {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 10)},
         {}},
    };
    // Made while the box is up: the release, a move, a click, a key.
    const std::vector<SDL_Event> during = {
        ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 9, 9),
        ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 9, 9),
        zu::test::MotionEvent(20, 20, 0),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20),
        ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20),
        zu::test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB),
    };
    gl::CWindow* const window = gl::CWindow::Open("box", 64, kHeight, false);
    ASSERT_NE(window, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        CEventPump pump;
        std::vector<std::string> records;
        // Input records as "type x,y" (y from the window's top), and the cancel.
        const auto take = [&pump, &records] {
            ShellEvent event;
            while (pump.Next(event)) {
                if (event.kind == ShellEvent::PressCancelled)
                    records.push_back("cancelled");
                else if (event.kind == ShellEvent::Input)
                    records.push_back(std::to_string(event.record.m_Type) + " " +
                                      std::to_string(int(event.record.m_Event.m_LocationInWindow.x)) + "," +
                                      std::to_string(kHeight - int(event.record.m_Event.m_LocationInWindow.y)));
            }
        };
        for (SDL_Event event : row.before)
            SDL_PushEvent(&event);
        if (row.taken) {
            take();
            records.clear();
        }
        EXPECT_TRUE(ShowAsPartOfTheGame([&during, &row, window] {
            for (const std::vector<SDL_Event>& made : {during, row.alsoDuring})
                for (SDL_Event event : made)
                    SDL_PushEvent(&event);
            // The player moves the pointer on, buttons up.
            SDL_WarpMouseInWindow(window->GetSDLWindow(), 30, 10);
            return true;
        }));
        for (SDL_Event event : row.after)
            SDL_PushEvent(&event);
        take();
        EXPECT_EQ(records, row.records);
    }
    gl::CWindow::Close();
}

// Runs the test that calls it again, alone, in a program of its own on a
// virtual X screen of its own, fails the test when it fails there, and
// returns true; in that program it returns false, and the test goes on.
bool RunTestOnVirtualScreen()
{
    // What the program that runs the test alone finds in its environment.
    constexpr const char* kOnScreen = "ZU_TEST_ON_VIRTUAL_SCREEN";
    if (std::getenv(kOnScreen) != nullptr)
        return false;
    const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
    char program[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    EXPECT_GT(length, 0) << "the test program cannot find itself";
    if (length <= 0)
        return true;
    const zu::test::TempDir scratch;
    const int status = zu::test::RunOnVirtualScreen(
        "640x480x24", {program, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
        scratch, {std::string(kOnScreen) + "=1"});
    EXPECT_EQ(status, 0) << "the test failed on its virtual screen (its report is above)";
    return true;
}

// The player and the box: a client of the X server of its own, as the box's
// copy is. Each request is carried out by the time the call returns.
class OtherClient
{
public:
    OtherClient() : m_Display(XOpenDisplay(nullptr)) {}
    ~OtherClient()
    {
        if (m_Display != nullptr)
            XCloseDisplay(m_Display);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool IsOpen() const { return m_Display != nullptr; }
    Display* GetDisplay() const { return m_Display; }

    // The player moves the pointer to (x, y) of the window.
    void MovePointer(Window window, int x, int y)
    {
        XWarpPointer(m_Display, kNoWindow, window, 0, 0, 0, 0, x, y);
        XSync(m_Display, False);
    }

    // The pointer's place in the window.
    void PointerPlace(Window window, int& x, int& y) const
    {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned int mask = 0;
        XQueryPointer(m_Display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    }

    // Holds the pointer as a box does while it is up (the game's window
    // hears a leave of the grab's start), or lets it go (one of its end).
    bool HoldPointer()
    {
        const bool held = XGrabPointer(m_Display, DefaultRootWindow(m_Display), False, PointerMotionMask,
                                       GrabModeAsync, GrabModeAsync, kNoWindow, kNoWindow, CurrentTime) == GrabSuccess;
        XSync(m_Display, False);
        return held;
    }
    void LetGoOfPointer()
    {
        XUngrabPointer(m_Display, CurrentTime);
        XSync(m_Display, False);
    }

    // A top-level window of this client over (x, y) of the window, w x h.
    Window ShowWindowOver(Window window, int x, int y, int width, int height)
    {
        int left = 0;
        int top = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), x, y, &left, &top, &child);
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        const Window shown = XCreateWindow(m_Display, DefaultRootWindow(m_Display), left - width / 2,
                                           top - height / 2, unsigned(width), unsigned(height), 0, CopyFromParent,
                                           InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(m_Display, shown);
        XSync(m_Display, False);
        return shown;
    }

    void Unmap(Window window)
    {
        XUnmapWindow(m_Display, window);
        XSync(m_Display, False);
    }
    void Map(Window window)
    {
        XMapWindow(m_Display, window);
        XSync(m_Display, False);
    }
    void Destroy(Window window)
    {
        XDestroyWindow(m_Display, window);
        XSync(m_Display, False);
    }

    // Puts the window inside a frame of this client, as a window manager does.
    void Frame(Window window)
    {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(m_Display, window, &attributes);
        constexpr int kBorder = 10;
        const Window frame = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), attributes.x - kBorder,
                                                 attributes.y - kBorder, unsigned(attributes.width + 2 * kBorder),
                                                 unsigned(attributes.height + 2 * kBorder), 0, 0, 0);
        XMapWindow(m_Display, frame);
        XReparentWindow(m_Display, window, frame, kBorder, kBorder);
        XSync(m_Display, False);
    }

private:
    Display* m_Display;
};

// The game's window on X11, as the test opens it.
struct GameWindow
{
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
};

bool OpenGameWindow(GameWindow& game)
{
    // SDL drops a click that comes within moments of the window's focus as
    // the click that gave the focus; the clicks here come at once.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    gl::CWindow* const window = gl::CWindow::Open("pointer", 200, 150, false);
    if (window == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->GetSDLWindow(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    game = {window->GetSDLWindow(), info.info.x11.display, info.info.x11.window};
    return true;
}

// SDL has read what the server sent the game before now: the other client's
// requests are carried out, so the events they made come before the answer
// to the game's own round trip.
void PumpWhatTheServerSent(const GameWindow& game)
{
    XSync(game.display, False);
    SDL_PumpEvents();
}

// Has SDL hear a click on the game's window, made with no move: SDL gives
// it the place it has for the pointer.
void ClickWithNoMove(const GameWindow& game)
{
    XEvent click = {};
    click.xbutton.display = game.display;
    click.xbutton.window = game.xwindow;
    click.xbutton.root = DefaultRootWindow(game.display);
    click.xbutton.button = Button1;
    click.xbutton.same_screen = True;
    click.type = ButtonRelease;
    XPutBackEvent(game.display, &click);
    click.type = ButtonPress;
    XPutBackEvent(game.display, &click);
}

// The input the game gets as records "move x,y" and "down x,y" / "up x,y" of
// the left button (y from the window's top).
std::vector<std::string> TakeInput(CEventPump& pump, int height)
{
    std::vector<std::string> records;
    ShellEvent event;
    while (pump.Next(event)) {
        if (event.kind != ShellEvent::Input)
            continue;
        const zu::core::EventInformation& record = event.record;
        const char* const kind = record.m_Type == zu::core::EventMouseMoved      ? "move"
                                 : record.m_Type == zu::core::EventLeftMouseDown ? "down"
                                 : record.m_Type == zu::core::EventLeftMouseUp   ? "up"
                                                                                 : nullptr;
        if (kind != nullptr)
            records.push_back(std::string(kind) + " " + std::to_string(int(record.m_Event.m_LocationInWindow.x)) +
                              "," + std::to_string(height - int(record.m_Event.m_LocationInWindow.y)));
    }
    return records;
}

// A box closes on X11 with the pointer, let go by the box, where the player
// left it: over the game's window, whose own window system reported no move
// there (the game's window heard only the end of the box's hold), over
// another window that covers the game's there, or where the game's window
// was before it was minimized (unmapped, as a window manager does), or over
// the game's window in a window manager's frame. Over the game the game gets
// the move there at once; elsewhere it gets none, and the move there when
// the pointer comes back onto it. Either way a click made then with no move
// is where the pointer stands.
enum class BoxEnd
{
    OverTheGame,
    OverAnotherWindow,
    GameMinimized,
    OverTheGameInAFrame,
};

struct BoxEndRow
{
    const char* what;
    BoxEnd end;
};

class PointerAfterABoxTest : public ::testing::TestWithParam<BoxEndRow>
{
};

TEST_P(PointerAfterABoxTest, TheGameHasThePointerOnlyWhereItsWindowHasIt)
{
    if (!zu::test::HaveVirtualScreen())
        GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    if (RunTestOnVirtualScreen())
        return;
    const BoxEnd end = GetParam().end;
    const bool overTheGame = end == BoxEnd::OverTheGame || end == BoxEnd::OverTheGameInAFrame;
    constexpr int kHeight = 150;
    GameWindow game;
    ASSERT_TRUE(OpenGameWindow(game));
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    if (end == BoxEnd::OverTheGameInAFrame)
        other.Frame(game.xwindow);
    other.MovePointer(game.xwindow, 20, 20);
    PumpWhatTheServerSent(game);
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    ASSERT_EQ(SDL_GetMouseFocus(), game.window);
    ASSERT_EQ(x, 20);
    ASSERT_EQ(y, 20);
    CEventPump pump;
    TakeInput(pump, kHeight);

    Window cover = kNoWindow;
    EXPECT_TRUE(ShowAsPartOfTheGame([&] {
        EXPECT_TRUE(other.HoldPointer());
        if (end == BoxEnd::OverAnotherWindow)
            cover = other.ShowWindowOver(game.xwindow, 100, 75, 40, 40);
        else if (end == BoxEnd::GameMinimized)
            other.Unmap(game.xwindow);
        other.MovePointer(game.xwindow, 100, 75);
        other.LetGoOfPointer();
        PumpWhatTheServerSent(game);
        return true;
    }));
    const std::vector<std::string> atTheBox = TakeInput(pump, kHeight);
    EXPECT_EQ(atTheBox, overTheGame ? std::vector<std::string>{"move 100,75"} : std::vector<std::string>{});

    if (end == BoxEnd::OverAnotherWindow)
        other.Destroy(cover);
    else if (end == BoxEnd::GameMinimized)
        other.Map(game.xwindow);
    PumpWhatTheServerSent(game);
    std::vector<std::string> records = TakeInput(pump, kHeight);
    ClickWithNoMove(game);
    const std::vector<std::string> click = TakeInput(pump, kHeight);
    records.insert(records.end(), click.begin(), click.end());
    const std::vector<std::string> expected =
        overTheGame ? std::vector<std::string>{"down 100,75", "up 100,75"}
                    : std::vector<std::string>{"move 100,75", "down 100,75", "up 100,75"};
    EXPECT_EQ(records, expected);
    gl::CWindow::Close();
}

INSTANTIATE_TEST_SUITE_P(Ends, PointerAfterABoxTest,
                         ::testing::Values(BoxEndRow{"over the game", BoxEnd::OverTheGame},
                                           BoxEndRow{"over another window", BoxEnd::OverAnotherWindow},
                                           BoxEndRow{"the game minimized", BoxEnd::GameMinimized},
                                           BoxEndRow{"over the game in a frame", BoxEnd::OverTheGameInAFrame}),
                         [](const ::testing::TestParamInfo<BoxEndRow>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != 0; ++c) {
                                 if (*c != ' ')
                                     name += c == info.param.what || c[-1] == ' ' ? char(std::toupper(*c)) : *c;
                             }
                             return name;
                         });

// The player moves the pointer on between the question where it is and the
// report of the answer: the pointer stays where the player put it, and SDL,
// which has the move reported after the report, ends there too.
TEST(SystemMessageBoxTest, APointerMovedAfterTheQuestionStaysWhereThePlayerPutIt)
{
    if (!zu::test::HaveVirtualScreen())
        GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    if (RunTestOnVirtualScreen())
        return;
    GameWindow game;
    ASSERT_TRUE(OpenGameWindow(game));
    OtherClient player;
    ASSERT_TRUE(player.IsOpen());
    player.MovePointer(game.xwindow, 100, 75);
    PumpWhatTheServerSent(game);
    const gl::Pointer asked = gl::AskPointer(game.window);
    ASSERT_TRUE(asked.overWindow);
    ASSERT_EQ(asked.x, 100);
    ASSERT_EQ(asked.y, 75);

    player.MovePointer(game.xwindow, 150, 30);
    gl::ReportPointerPlace(game.window, asked.x, asked.y);
    PumpWhatTheServerSent(game);
    int x = 0;
    int y = 0;
    player.PointerPlace(game.xwindow, x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 30);
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 30);
    gl::CWindow::Close();
}

} // namespace
} // namespace zu::platform::window
