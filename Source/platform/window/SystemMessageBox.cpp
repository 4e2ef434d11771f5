#include "platform/window/SystemMessageBox.h"

#include "platform/sys/Launch.h"
#include "platform/window/Desktop.h"
#include "platform/window/MessageBoxText.h"
#include "platform/window/QuitRequest.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zu::platform::window {

namespace {

// How often the wait for a box's copy looks for a request to quit: soon
// enough that a kill ends the game without a wait the user notices.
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

bool IsFocusLoss(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

// SDL_FilterEvents keeps the events for which the filter returns 1. This one
// keeps everything and counts the focus losses.
int CountFocusLosses(void* count, SDL_Event* event)
{
    if (IsFocusLoss(*event))
        ++*static_cast<int*>(count);
    return 1;
}

// Keeps the first focus losses, as many as the count says, and drops the
// others.
int KeepFirstFocusLosses(void* left, SDL_Event* event)
{
    if (!IsFocusLoss(*event))
        return 1;
    int& kept = *static_cast<int*>(left);
    if (kept == 0)
        return 0;
    --kept;
    return 1;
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

bool ShowSystemMessageBoxApart(const std::string& caption, const std::string& text)
{
    // The game ends as it would without the box.
    if (QuitRequested())
        return false;
    return ShowAsPartOfTheGame([&caption, &text] {
        char program[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
        if (length <= 0)
            return ShowSystemMessageBox(caption, text);
        program[length] = '\0';
        const pid_t copy = ::platform::sys::SpawnProgram(
            {program, kMessageBoxArgument, std::to_string(getpid()), caption, text});
        if (copy < 0)
            return ShowSystemMessageBox(caption, text);
        return AwaitMessageBoxCopy(copy) != BoxCopyEnd::Failed;
    });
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
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(copy, &status, WNOHANG);
        if (ended == copy)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? BoxCopyEnd::Closed : BoxCopyEnd::Failed;
        if (ended < 0 && errno != EINTR)
            return BoxCopyEnd::Failed;
        if (QuitRequested()) {
            // Its box would not answer a gentler signal while it waits for the player.
            kill(copy, SIGKILL);
            while (waitpid(copy, &status, 0) < 0 && errno == EINTR) {
            }
            return BoxCopyEnd::EndedForQuit;
        }
        const timespec pause = {0, kQuitPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

bool ShowAsPartOfTheGame(const std::function<bool()>& show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return show();
    // What the window system said before the box is the player's doing.
    SDL_PumpEvents();
    int before = 0;
    SDL_FilterEvents(&CountFocusLosses, &before);
    const bool shown = show();
    // The loss of the focus the box took is dropped (the wait for the box's
    // copy pumps the events, so it is reported by now). The focus the box
    // gives back changes nothing for a program that counts as active; to one
    // that did not, the player has come back.
    SDL_PumpEvents();
    SDL_FilterEvents(&KeepFirstFocusLosses, &before);
    return shown;
}

} // namespace zu::platform::window
