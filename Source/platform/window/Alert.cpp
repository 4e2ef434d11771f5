#include "platform/window/Alert.h"

#include "platform/sys/EndWatch.h"
#include "platform/sys/Replaceable.h"
#include "platform/window/SystemMessageBox.h"

#include <SDL.h>

#include <utility>

namespace zu::platform::window {

namespace {

int ShowSystemAlert(const AlertRequest& request)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t index = 0; index < request.buttons.size(); ++index) {
        SDL_MessageBoxButtonData button = {};
        button.flags = index == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        button.buttonid = static_cast<int>(index);
        button.text = request.buttons[index].c_str();
        buttons.push_back(button);
    }
    // The message box has a title and one text: the message heads both.
    const std::string text =
        request.information.empty() ? request.message : request.message + "\n\n" + request.information;
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = SDL_GL_GetCurrentWindow();
    data.title = request.message.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = kAlertNotAnswered;
    // SDL shows it from a process of its own, as the system's message box:
    // a termination signal that comes while it is up ends it unanswered.
    if (!SystemMessageBoxesShow() ||
        !ShowForkedBox([&data, &pressed] { return SDL_ShowMessageBox(&data, &pressed) == 0; }))
        return kAlertNotAnswered;
    return pressed >= 0 && static_cast<size_t>(pressed) < buttons.size() ? pressed : kAlertNotAnswered;
}

::platform::sys::CReplaceable<AlertSink>& CurrentSink()
{
    static ::platform::sys::CReplaceable<AlertSink> sink;
    return sink;
}

} // namespace

AlertSink SetAlertSink(AlertSink sink)
{
    return CurrentSink().Replace(std::move(sink));
}

int ShowAlert(const AlertRequest& request)
{
    // Nobody answers while the game's end is forced: the player insisted,
    // or the system asked.
    if (::platform::sys::EndForced())
        return kAlertNotAnswered;
    const AlertSink& sink = CurrentSink().Get();
    return sink ? sink(request) : ShowSystemAlert(request);
}

} // namespace zu::platform::window
