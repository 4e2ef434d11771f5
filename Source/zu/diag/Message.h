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
// it is shown as ShowA shows it; after that it is only logged, as the box
// would have been, so a fault that repeats cannot keep the player behind its
// boxes. A box kept back by Supress(true) counts as not shown.
void ShowOnceA(const char* caption, const char* text);
// Forgets which boxes ShowOnceA has shown, so each shows again once (tests
// that meet the same fault again).
void ForgetShownOnce();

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
