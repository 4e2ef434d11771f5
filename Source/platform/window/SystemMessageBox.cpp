#include "platform/window/SystemMessageBox.h"

#include "platform/sys/Launch.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <sys/wait.h>
#include <unistd.h>

namespace zu::platform::window {

bool ShowSystemMessageBox(const std::string& caption, const std::string& text)
{
    SDL_MessageBoxButtonData button = {};
    button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = 0;
    button.text = "OK";
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    int pressed = -1;
    return SDL_ShowMessageBox(&data, &pressed) == 0;
}

bool ShowSystemMessageBoxApart(const std::string& caption, const std::string& text)
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return ShowSystemMessageBox(caption, text);
    program[length] = '\0';
    const pid_t copy = ::platform::sys::SpawnProgram({program, kMessageBoxArgument, caption, text});
    if (copy < 0)
        return ShowSystemMessageBox(caption, text);
    int status = 0;
    while (waitpid(copy, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace zu::platform::window
