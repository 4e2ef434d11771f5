#pragma once
// Where message boxes go. Until the window layer shows real alerts the default
// sink writes the box to the standard error stream and returns; nothing here
// ever blocks. Tests install a recorder (tests/support/MessageRecorder.h).
#include <functional>
#include <string>

namespace platform::sys {

// Caption and text as UTF-8.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text)>;

// Installs sink and returns the one it replaces; an empty sink restores the default.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// Hands one box to the current sink.
void ShowMessageBox(const std::string& caption, const std::string& text);

} // namespace platform::sys
