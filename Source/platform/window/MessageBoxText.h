#pragma once
// The text of a message box laid out for the screen the box shows on. The
// system's box (SDL's) is as wide as its longest line and as high as all its
// lines, whatever the screen: one long line of a script error made a box
// wider than the screen, its text cut and its OK button out of reach. So the
// text is wrapped at spaces to the characters a line of the screen holds,
// and a text of more lines than the screen holds is cut, its last line
// saying that the log has it all (every box is logged whole before it is
// shown).
#include <cstddef>
#include <string>

namespace zu::platform::window {

// The ending of a text cut to fit the screen, on a line of its own.
constexpr const char* kMessageBoxCutNote = "(the rest is in the log)";

// How much text a box holds on a screen: characters across and lines down.
struct MessageBoxRoom
{
    size_t columns;
    size_t lines;
};

// The room of a box on a screen of this size in pixels, with a margin around
// the box; a size the display could not tell (0 or less) is taken as a small
// screen's.
MessageBoxRoom MessageBoxRoomOn(int screenWidth, int screenHeight);

// The text (UTF-8) with each of its lines wrapped to at most room.columns
// characters: at the last space that lets the line fit (the spaces there
// are dropped), or inside a word longer than a line, between two
// characters. Line breaks of the text stay. When more than room.lines lines
// come out, the first room.lines - 1 are kept and kMessageBoxCutNote ends
// the text.
std::string FitMessageBoxText(const std::string& text, const MessageBoxRoom& room);

} // namespace zu::platform::window
