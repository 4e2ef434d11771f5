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
// boxes from a copy of itself that runs nothing else: of the image that runs,
// also when the program's file has since been replaced or removed. Where no
// copy can start, the box shows in the program's own process, from SDL's
// child, which is made to end as a copy does. The box's processes live no
// longer than the program: a program killed outright takes its box with it.
// Once the system has asked the program to end (a termination signal,
// QuitRequest.h), no box shows for the rest of the run, and a box that is up
// then goes: the game ends as it would have ended without them. The game's
// own close box is no such request (gl/Video.cpp): a game closed by it shows
// its boxes as Quit does.
//
// The box is part of the game: the window system takes the focus from the
// game's window while it is up and gives it back when it closes, and that is
// no change of the program's activity (the game neither pauses nor tells
// its scripts). Input made on the game's window while the box is up went to
// a window that could not answer, and is dropped; the keys that close the
// box (Return, Enter and Escape) close it first: without a window manager
// the keyboard stays with the game's window, and the box never gets them.
// A press of the mouse begun before the box (a drag, a button held down)
// ends when the box closes, without acting: the player's release went to
// the box, or to a window that could not answer, or is yet to come. Then
// the game learns where the pointer stands, as a move with no button held:
// the moves made while the box was up went with the rest of its input.
#include <functional>
#include <string>

#include <sys/types.h>

namespace zu::platform::window {

// The first argument of a copy of the program that only shows one box:
// <program> --message-box <parent process id> <caption> <text>.
constexpr const char* kMessageBoxArgument = "--message-box";

// Shows the box in this process. Caption and text as UTF-8; the text is
// wrapped to fit the screen, and cut when it is longer than the screen
// holds (MessageBoxText.h). False, at once, when no box can be shown (no
// display the video system can reach).
bool ShowSystemMessageBox(const std::string& caption, const std::string& text);

// Shows the box from a copy of the running program (its main hands the
// arguments after kMessageBoxArgument to FollowParent and
// ShowSystemMessageBox) and waits until it has closed; in this process
// (ShowForkedBox) when no copy can be started. False when no box could be
// shown. It asks no gate: the one that shows the box has asked
// SystemMessageBoxesShow, once, and the log follows that answer. A request
// to end that came since ends the box as soon as the wait looks, as one that
// comes while it is up does (AwaitMessageBoxCopy, ShowForkedBox).
bool ShowSystemMessageBoxApart(const std::string& caption, const std::string& text);

// Whether a box would show now: not once the system has asked the program
// to end. The program's start installs it as the gate of its sink, which
// then gets only the boxes this let through.
bool SystemMessageBoxesShow();

// Runs show, which shows a box of this process as SDL does on X11 (from a
// process it forks, and waits for) and returns once the box has closed, and
// returns its result. Each process this thread forks meanwhile ends when the
// program ends, however that ends; the last one, which shows the box, ends
// at once when the system asks the program to end (EndForkedBox): show then
// returns, and the game ends as it would without the box. False at once,
// showing nothing, once the system has asked the program to end.
bool ShowForkedBox(const std::function<bool()>& show);

// Ends the process that shows the box of ShowForkedBox, if one is up; one
// that the box's thread forks later ends at once. Called by the handler of
// the termination signals (QuitRequest.h): it only touches lock-free atomics
// and calls kill.
void EndForkedBox();

// What the copy does first: from here on the system ends the copy when the
// process parent (the program that started it) ends, however that ends, and
// each process the copy forks (SDL's box runs in one) when the copy ends.
// False when parent is no longer the copy's parent (it ended before the copy
// got here): the copy then has no one to show its box to.
bool FollowParent(pid_t parent);

// How the wait for a copy ended.
enum class BoxCopyEnd
{
    // The player closed the box, or pressed and released one of its keys
    // (Return, Enter, Escape) on the game's window: the copy was ended.
    Closed,
    // The system has asked the program to end, while the box was up or
    // before: the copy was ended. A request the main loop has not yet taken
    // waits for it.
    EndedForQuit,
    // The copy failed (it could not show its box) or could not be waited for.
    Failed,
};

// Waits until the copy of the program with the process id copy has ended.
BoxCopyEnd AwaitMessageBoxCopy(pid_t copy);

// Runs show, which puts a box of the program's own on the screen and returns
// once it has closed, and returns its result. The focus losses the window
// system reports meanwhile are dropped from the event queue, so the box
// changes nothing of the program's activity, and so is the input made on the
// game's window meanwhile (keys, text, the mouse); what was reported before
// stays. Then the queue gets word that the box has closed
// (EventTranslator.h): each press the game follows ends without acting, and
// the release of a button still down, or pressed while the box was up, is
// not the game's. Main thread only; without the video system it only runs
// show.
bool ShowAsPartOfTheGame(const std::function<bool()>& show);

} // namespace zu::platform::window
