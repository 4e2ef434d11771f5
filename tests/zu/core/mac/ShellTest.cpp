// The shell on the real window system (SDL's offscreen driver): SDL events
// pushed into the system's queue reach the widgets as the Mac delivered
// them, the shortcuts stay with the shell, and the window's buttons and
// focus drive the application.
#include "support/ApplicationFixture.h"
#include "zu/core/mac/MainController.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/BaseWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <string>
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

SDL_Event Key(uint32_t type, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event Button(uint32_t type, uint8_t button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Motion(int x, int y, uint32_t buttons)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttons;
    return event;
}

SDL_Event Wheel(int horizontal, int vertical)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = horizontal;
    event.wheel.y = vertical;
    event.wheel.mouseX = 7;
    event.wheel.mouseY = 30;
    return event;
}

SDL_Event WindowEvent(uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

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
    void TearDown() override { application.reset(); }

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
        {"Tab", {Key(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB), Key(SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB)},
         {"key 10013 s0", "char 9 s0", "keyup 10013"}},
        {"Escape", {Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {"key 10014 s0", "char 27 s0"}},
        {"a: only the character, and nothing when it comes up",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), Text("a"), Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
         {"char 97 s0"}},
        {"Shift-a: the key code of A and the capital",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
          Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), Text("A"),
          Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
          Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE)},
         {"key 65 s1", "char 65 s1", "keyup 65"}},
        {"Backspace", {Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {"key 10011 s0", "char 127 s0"}},
        {"Delete", {Key(SDL_KEYDOWN, SDL_SCANCODE_DELETE, SDLK_DELETE)}, {"key 10009 s0", "char 63272 s0"}},
        {"Control-c types no text but gives its character",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
          Key(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL),
          Key(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE)},
         {"char 99 s2"}},
        {"an input method's word", {Text("\xC3\xA9!")}, {"char 233 s0", "char 33 s0"}},
        {"a wheel notch each way; a sideways one is dropped",
         {Wheel(0, 1), Wheel(0, -2), Wheel(1, 0)},
         {"wheel 1 7,30", "wheel -2 7,30"}},
        {"moves and drags; a right drag is dropped",
         {Motion(5, 6, 0), Motion(8, 9, SDL_BUTTON_LMASK), Motion(1, 2, SDL_BUTTON_RMASK)},
         {"move 5,6", "move 8,9"}},
        {"clicks of each button",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20),
          Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6)},
         {"down 0 10,20", "up 0 10,20", "down 1 3,4", "down 2 5,6"}},
        {"Command-M is the shell's", {Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LGUI)}, {}},
        {"Command-Shift-M is not",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT | KMOD_LGUI),
          Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT | KMOD_LGUI),
          Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE)},
         {"key 77 s1", "char 77 s1"}},
        {"nor is Command-M with Caps Lock", {Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LGUI | KMOD_CAPS)},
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
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT)}),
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
    EXPECT_EQ(Deliver({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1)}), std::vector<std::string>{})
        << "nothing reaches the widgets while minimized";
    Deliver({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_TRUE(application->IsActive());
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

TEST_F(ShellTest, CommandQStopsTheLoop)
{
    ExpectStop(*application, shell, Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI));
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

} // namespace
} // namespace zu::test
