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

// Tells whether the sink's boxes reach the player now: the system's boxes
// show none once the system has asked the game to end.
using MessageBoxGate = bool (*)();

// Installs sink, with the gate its boxes go through (none: always open),
// and returns the sink it replaces; an empty sink restores the default.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink, MessageBoxGate gate = nullptr);

// What the default sink does: "[caption]" and the text, each on a line of
// its own, on the standard error stream.
void WriteMessageBoxToStandardError(const std::string& caption, const std::string& text);

// No box reaches the player now, as the game is ending: its end is forced
// (EndWatch.h), or the sink's gate is shut. The log says so in the box's
// place (zu/diag/Message.h), so the two must agree: the answer can change
// from one ask to the next (a quit comes), so whoever shows a box asks once
// and hands that answer to ShowMessageBox.
bool BoxesHeldByTheEnd();

// Hands one box to the current sink; when held (the shower's one ask of
// BoxesHeldByTheEnd said so), to the default one. It asks nothing itself.
void ShowMessageBox(const std::string& caption, const std::string& text, bool held);

} // namespace platform::sys
