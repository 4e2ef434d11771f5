#pragma once
// A modal alert with a message, an informative text under it and a row of
// buttons: what the Mac's alert panel gave. It waits for the player's
// answer in its own event loop. Tests install a sink that answers instead,
// so nothing blocks them. While the game's end is forced (EndWatch.h) no
// alert shows, and once the system has asked the game to end none shows
// and one that is up goes (SystemMessageBox.h): the alert answers
// kAlertNotAnswered, and the game ends as it would without it.
#include <functional>
#include <string>
#include <vector>

namespace zu::platform::window {

struct AlertRequest
{
    std::string message;     // UTF-8
    std::string information; // UTF-8, under the message
    // UTF-8 titles in the order given; the first answers the Return key.
    std::vector<std::string> buttons;
};

// What an alert answers when no button was pressed: it could not be shown,
// or its window was closed, or the game was ending.
constexpr int kAlertNotAnswered = -1;

// The index of the button pressed, or kAlertNotAnswered.
using AlertSink = std::function<int(const AlertRequest& request)>;

// Installs sink and returns the one it replaces; an empty sink restores the
// system's alert.
AlertSink SetAlertSink(AlertSink sink);

// Shows the alert through the current sink and returns its answer.
int ShowAlert(const AlertRequest& request);

} // namespace zu::platform::window
