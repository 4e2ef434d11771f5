#include "platform/window/SystemMessageBox.h"

#include "platform/gl/Window.h"
#include "platform/gl/WindowSystem.h"
#include "platform/sys/Launch.h"
#include "platform/window/Desktop.h"
#include "platform/window/EventTranslator.h"
#include "platform/window/MessageBoxText.h"
#include "platform/window/QuitRequest.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zu::platform::window {

namespace {

// How often the wait for a box's copy looks for a request to quit and for
// the keys that close the box: soon enough that a kill ends the game, and
// a key closes the box, without a wait the user notices.
constexpr long kQuitPollNanoseconds = 50L * 1000 * 1000;

// Whether the system has asked the program to end: at any time of the run
// (QuitRequest.h), or by SDL's quit event that waits in the queue (pumping
// moves what has come into the queue; nothing is taken out of it).
bool QuitRequested()
{
    if (QuitRequestedFromOutside())
        return true;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// What a box drops of the events reported while it is up.
enum class Dropped
{
    No,
    FocusLoss,
    // Input the translator would hand to the game (EventTranslator.h).
    Input,
};

Dropped DroppedKind(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? Dropped::FocusLoss : Dropped::No;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        return Dropped::Input;
    default:
        return Dropped::No;
    }
}

// Per kind, the events of the queue: those reported before the box, or
// those of them still to keep.
struct DroppedCounts
{
    int focusLosses = 0;
    int inputs = 0;

    int* Of(Dropped kind)
    {
        switch (kind) {
        case Dropped::FocusLoss:
            return &focusLosses;
        case Dropped::Input:
            return &inputs;
        case Dropped::No:
            break;
        }
        return nullptr;
    }
};

// SDL_FilterEvents keeps the events for which the filter returns 1, and
// walks the queue from its oldest event. This one keeps everything and
// counts.
int CountDroppable(void* counts, SDL_Event* event)
{
    if (int* const count = static_cast<DroppedCounts*>(counts)->Of(DroppedKind(*event)))
        ++*count;
    return 1;
}

// Keeps, of each kind, the first events, as many as counted before the box
// (SDL never takes them out of the queue meanwhile), and drops the others.
int KeepFirstDroppable(void* left, SDL_Event* event)
{
    int* const kept = static_cast<DroppedCounts*>(left)->Of(DroppedKind(*event));
    if (kept == nullptr)
        return 1;
    if (*kept == 0)
        return 0;
    --*kept;
    return 1;
}

// The buttons as the box leaves them; false without a window. SDL counts a
// button as down until it hears its release, and drops a press of a button
// it counts as down: a release it did not hear (the window manager gave the
// pointer to the box) it is told of, or the player's next click would be
// lost. The release it then reports is input of the box's time, and goes
// with the rest.
bool ButtonsAfterBox()
{
    gl::CWindow* const window = gl::CWindow::Current();
    if (window == nullptr)
        return false;
    const gl::Pointer pointer = gl::AskPointer(window->GetSDLWindow());
    const uint32_t missed = SDL_GetMouseState(nullptr, nullptr) & ~pointer.buttons;
    if (missed != 0) {
        for (uint8_t button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
            if ((missed & SDL_BUTTON(button)) != 0)
                gl::ReportButtonRelease(window->GetSDLWindow(), button);
        }
        SDL_PumpEvents();
    }
    return true;
}

// SDL and the game learn where the pointer stands now, as the window system
// has it: over the game's window, a move there; elsewhere (another window
// covers the place, or the game is minimized), no move, and the place the
// pointer comes back at. Asked once the input of the box's time has gone:
// a move reported before then went with it.
void PointerAfterBox(SDL_Window* window)
{
    const gl::Pointer pointer = gl::AskPointer(window);
    if (pointer.overWindow)
        gl::ReportPointerPlace(window, pointer.x, pointer.y);
    else
        gl::ReportPointerAway(window);
}

// The keys that close SDL's box, as it takes them: a press and then its
// release (the key released is the one last pressed).
bool ClosesTheBox(SDL_Keycode key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE;
}

// The keys the game's window got while the box was up. SDL calls its
// watches from the thread that reports the event.
struct BoxKeys
{
    std::atomic<SDL_Keycode> pressed{SDLK_UNKNOWN};
    std::atomic<bool> closed{false};
};

int WatchBoxKeys(void* keys, SDL_Event* event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 1;
    BoxKeys& box = *static_cast<BoxKeys*>(keys);
    const SDL_Keycode key = event->key.keysym.sym;
    if (!ClosesTheBox(key))
        return 1;
    if (event->type == SDL_KEYDOWN)
        box.pressed = key;
    else if (box.pressed == key)
        box.closed = true;
    return 1;
}

// Ends the copy and waits for it. Its box would not answer a gentler signal
// while it waits for the player.
void EndCopy(pid_t copy)
{
    int status = 0;
    kill(copy, SIGKILL);
    while (waitpid(copy, &status, 0) < 0 && errno == EINTR) {
    }
}

BoxCopyEnd AwaitCopy(pid_t copy, const BoxKeys& keys)
{
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(copy, &status, WNOHANG);
        if (ended == copy)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? BoxCopyEnd::Closed : BoxCopyEnd::Failed;
        if (ended < 0 && errno != EINTR)
            return BoxCopyEnd::Failed;
        if (QuitRequested()) {
            EndCopy(copy);
            return BoxCopyEnd::EndedForQuit;
        }
        if (keys.closed) {
            EndCopy(copy);
            return BoxCopyEnd::Closed;
        }
        const timespec pause = {0, kQuitPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

// The copy, as its children know it: the process they follow.
pid_t g_Copy = 0;

void RememberTheCopy()
{
    g_Copy = getpid();
}

// Run in each child of the copy: it ends with the copy, and at once when
// the copy has ended before this.
void FollowTheCopy()
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != g_Copy)
        _exit(1);
}

// The box ShowForkedBox shows, as the processes forked while it is up and
// the termination signals' handler know it: a page the program shares with
// those processes (the rest of their memory is a copy of the program's as
// it was at the fork), made with the first such box and kept for the run.
struct ForkedBox
{
    // The process the box's thread forked last while the box is up: the
    // one that shows the box. 0 when there is none.
    std::atomic<pid_t> process{0};
    // The system has asked the program to end.
    std::atomic<bool> ending{false};
};

static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<ForkedBox*>::is_always_lock_free,
              "the signal handler and the forked processes need lock-free atomics");

std::atomic<ForkedBox*> g_ForkedBox{nullptr};

// While a box of ShowForkedBox is up: the program's process and the thread
// that shows the box, as a child finds them in its copy of the memory.
std::atomic<bool> g_ForkedBoxUp{false};
pid_t g_BoxProgram = 0;
pthread_t g_BoxThread{};

// Run in each child of the program. One that the box's thread forks while
// the box is up ends with the program, and at once when the program has
// ended before this or has been asked to end.
void FollowTheProgram()
{
    ForkedBox* const box = g_ForkedBox.load();
    if (box == nullptr || !g_ForkedBoxUp.load() || pthread_equal(pthread_self(), g_BoxThread) == 0)
        return;
    // What the child forks in turn is its own.
    g_ForkedBoxUp.store(false);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != g_BoxProgram)
        _exit(1);
    box->process.store(getpid());
    // Asked after the process is known: a request that comes meanwhile
    // either finds the process or is seen here.
    if (box->ending.load())
        _exit(1);
}

// The shared page, with the fork's handler that fills it; null when it
// cannot be had.
ForkedBox* MakeForkedBox()
{
    void* const page = mmap(nullptr, sizeof(ForkedBox), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return nullptr;
    ForkedBox* const box = new (page) ForkedBox;
    if (pthread_atfork(nullptr, nullptr, &FollowTheProgram) != 0) {
        munmap(page, sizeof(ForkedBox));
        return nullptr;
    }
    g_ForkedBox.store(box);
    return box;
}

} // namespace

bool ShowSystemMessageBox(const std::string& caption, const std::string& text)
{
    // The box is as wide as its longest line: the text is laid out for the screen it shows on.
    int width = 0;
    int height = 0;
    if (!GetUsableDesktopSize(width, height))
        GetDesktopSize(width, height);
    const std::string fitted = FitMessageBoxText(text, MessageBoxRoomOn(width, height));
    SDL_MessageBoxButtonData button = {};
    button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = 0;
    button.text = "OK";
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = caption.c_str();
    data.message = fitted.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    int pressed = -1;
    return SDL_ShowMessageBox(&data, &pressed) == 0;
}

bool SystemMessageBoxesShow()
{
    return !QuitRequested();
}

bool ShowSystemMessageBoxApart(const std::string& caption, const std::string& text)
{
    // No ask of our own here: the gate's answer is the one the log follows
    // (platform/sys/MessageBox.h). A quit that came since ends the box at
    // the wait's first look, and the game ends as it would without the box.
    return ShowAsPartOfTheGame([&caption, &text] {
        // The copy goes by the name the program was started as.
        const pid_t copy = ::platform::sys::SpawnThisProgram(
            {program_invocation_name, kMessageBoxArgument, std::to_string(getpid()), caption, text});
        if (copy < 0)
            return ShowForkedBox([&caption, &text] { return ShowSystemMessageBox(caption, text); });
        return AwaitMessageBoxCopy(copy) != BoxCopyEnd::Failed;
    });
}

bool ShowForkedBox(const std::function<bool()>& show)
{
    static ForkedBox* const box = MakeForkedBox();
    // A box that nothing could end would hold the end of the game.
    if (box == nullptr)
        return false;
    g_BoxProgram = getpid();
    g_BoxThread = pthread_self();
    box->process.store(0);
    g_ForkedBoxUp.store(true);
    // A request made before the box was up is seen here; one made later
    // ends the box's process (EndForkedBox), or that process sees it.
    const bool shown = !QuitRequestedFromOutside() && show();
    g_ForkedBoxUp.store(false);
    box->process.store(0);
    return shown;
}

void EndForkedBox()
{
    ForkedBox* const box = g_ForkedBox.load();
    if (box == nullptr)
        return;
    box->ending.store(true);
    const pid_t process = box->process.load();
    if (process <= 0)
        return;
    // The code the signal interrupted may be about to read errno.
    const int error = errno;
    kill(process, SIGKILL);
    errno = error;
}

bool FollowParent(pid_t parent)
{
    // Asked after the request: a parent that ends in between is seen here.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        return false;
    // SDL shows its box from a child of the copy, which goes with the copy.
    return pthread_atfork(&RememberTheCopy, nullptr, &FollowTheCopy) == 0;
}

BoxCopyEnd AwaitMessageBoxCopy(pid_t copy)
{
    // Without a window manager the keyboard stays with the game's window,
    // and the box's keys come to the game.
    BoxKeys keys;
    const bool watched = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    if (watched)
        SDL_AddEventWatch(&WatchBoxKeys, &keys);
    const BoxCopyEnd end = AwaitCopy(copy, keys);
    if (watched)
        SDL_DelEventWatch(&WatchBoxKeys, &keys);
    return end;
}

bool ShowAsPartOfTheGame(const std::function<bool()>& show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return show();
    // What the window system said before the box is the player's doing.
    SDL_PumpEvents();
    DroppedCounts before;
    SDL_FilterEvents(&CountDroppable, &before);
    const bool shown = show();
    // The loss of the focus the box took is dropped (the wait for the box's
    // copy pumps the events, so it is reported by now). The focus the box
    // gives back changes nothing for a program that counts as active; to one
    // that did not, the player has come back. The input made on the game's
    // window meanwhile went to a window that could not answer; a press
    // begun before the box ends with it, without acting.
    // The moves made meanwhile went with the rest: the game learns where
    // the pointer stands now, with no button held, so that what it draws
    // and the next click are where the player sees the pointer.
    SDL_PumpEvents();
    const bool windowed = ButtonsAfterBox();
    SDL_FilterEvents(&KeepFirstDroppable, &before);
    if (windowed) {
        SDL_Event closed = AfterBoxEvent();
        SDL_PushEvent(&closed);
        PointerAfterBox(gl::CWindow::Current()->GetSDLWindow());
    }
    return shown;
}

} // namespace zu::platform::window
