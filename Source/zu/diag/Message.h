#pragma once
// Message boxes the user must see, and assertion reports. Every box is logged
// (channel "message") before it is shown, unless the log itself writes to the
// standard error stream, where the shown box goes too; Supress(true) keeps boxes from being
// shown and lets failed assertions carry on after they are logged (the game's
// level-playback mode runs that way).

namespace zu::diag::message {

extern bool g_SupressMessages;

void ShowA(const char* caption, const char* text);
// Caption "Message".
void ShowA(const char* text);
void ShowW(const wchar_t* caption, const wchar_t* text);
// Caption L"Message".
void ShowW(const wchar_t* text);

// A box for a fault that can come again on every frame or every activation
// (a script error): the first time its caption and text come during the run
// it is shown as ShowA shows it; after that nothing is shown or logged (the
// fault's own line in the log counts its comings), so a fault that repeats
// cannot keep the player behind its boxes. A box kept back by Supress(true)
// counts as not shown: the first time it is kept back it is logged as ShowA
// logs it, and it shows the first time it comes with boxes shown again.
void ShowOnceA(const char* caption, const char* text);
// Forgets which boxes ShowOnceA has shown, so each shows again once, how
// many script errors have had boxes, and the places of the errors the log
// counts, so a script error's next coming is written and boxed again (tests
// that meet the same fault again).
void ForgetShownOnce();

// Every script error, whoever meets it (the script runtime, the script
// threads' manager), comes here, so each is reported alike: its text is an
// error line of the log, channel "lua" at level 3, in the file before any
// box comes (a game killed while the box is up keeps it). Errors from one
// place (the chunk and line a Lua error's text begins with; a text without
// one is its own place) are counted there rather than written each time,
// even when their texts differ (CLog::LogRepeatable). Then ShowScriptError
// shows it in a "Lua Error" box as ShowOnceA does, after boxBefore (a
// "Message" box, also once a run) when one is given: the load failure of a
// file that did not compile. A box comes only after its error's own line: an
// error that was counted rather than written gets none, so no box shows a
// text the log does not hold, and a fault of every frame whose text changes
// shows one box. Only the first three script errors of a run get boxes
// (shown, or kept back while boxes are suppressed); the log says once that
// the ones after them are in the log only. LogScriptError answers false
// when the error was counted, true when its line was written.
bool LogScriptError(const char* text);
void ShowScriptError(const char* text, const char* boxBefore = nullptr);

// Formats into 2,048 bytes (longer texts are cut to 2,047) and shows the result.
void ShowFormatA(const char* caption, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Formats into 2,048 wide characters (longer texts are cut to 2,047) and shows the result.
void ShowFormatW(const wchar_t* caption, const wchar_t* format, ...);

// Logs the failed assertion (channel "assert", level 3) and, unless messages
// are suppressed, ends the program through the C runtime's assertion failure.
void AssertA(const char* expression, const char* file, unsigned int line);
void AssertW(const wchar_t* expression, const wchar_t* file, unsigned int line);

void Supress(bool suppress);

} // namespace zu::diag::message
