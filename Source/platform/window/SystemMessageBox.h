#pragma once
// The system's modal message box: a caption, a text and an OK button, shown
// by SDL on the display without any window of ours (before the game's window
// opens, or after it has gone). It blocks until the player closes it, so
// only the program's own start installs it as the sink of the message boxes
// (platform/sys/MessageBox.h); tests never reach it.
//
// SDL shows its X11 box from a forked child of the calling process. In a
// process where other threads run (the frame limiter, the sound, the video
// workers) that child can wait forever on a lock one of them held at the
// fork, as the address sanitizer's allocator does. So the program shows its
// boxes from a copy of itself that runs nothing else.
#include <string>

namespace zu::platform::window {

// The first argument of a copy of the program that only shows one box:
// <program> --message-box <caption> <text>.
constexpr const char* kMessageBoxArgument = "--message-box";

// Shows the box in this process. Caption and text as UTF-8. False, at
// once, when no box can be shown (no display the video system can reach).
bool ShowSystemMessageBox(const std::string& caption, const std::string& text);

// Shows the box from a copy of the running program (its main hands the
// arguments after kMessageBoxArgument to ShowSystemMessageBox) and waits
// until it has closed; in this process when no copy can be started. False
// when no box could be shown.
bool ShowSystemMessageBoxApart(const std::string& caption, const std::string& text);

} // namespace zu::platform::window
