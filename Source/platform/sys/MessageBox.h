#pragma once
// Where message boxes go. The default sink writes the box to the standard
// error stream and returns; nothing here ever blocks. The program's start
// installs a sink that also shows the system's box when there is a display
// (game/mac/Program.h); tests install a recorder
// (tests/support/MessageRecorder.h).
#include <functional>
#include <string>

namespace platform::sys {

// Caption and text as UTF-8.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text)>;

// Installs sink and returns the one it replaces; an empty sink restores the default.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// What the default sink does: "[caption]" and the text, each on a line of
// its own, on the standard error stream.
void WriteMessageBoxToStandardError(const std::string& caption, const std::string& text);

// Hands one box to the current sink; while the game's end is forced
// (EndWatch.h), to the default one.
void ShowMessageBox(const std::string& caption, const std::string& text);

} // namespace platform::sys
