#pragma once
// Text helpers of the game's scripts: where a laid-out text ends, and what
// counts as a profile name.
#include "zu/misc/Rect.h"

#include <string>

namespace zu::graphics {
class CFont;
class CRenderer;
} // namespace zu::graphics

namespace game::misc {

// A name with at least one character other than a space; tabs and line
// breaks count as characters.
bool IsValidProfileName(const std::wstring& name);

// Lays the text out in the rectangle (truncated to whole pixels) with the
// renderer's text walker, the flags and the character count (0: the whole
// text), and makes the rectangle reach down to the bottom of the text's last
// character: its height becomes that character's top less the rectangle's
// top, plus the character's height. When the walker places no box for it
// (flags it refuses, a count that leaves the character out) the box counts
// as all zeros. A missing text is logged and leaves the rectangle alone.
void CalcTextDrawRect(zu::graphics::CRenderer* renderer, const zu::graphics::CFont* font, const wchar_t* text,
                      zu::misc::Rect<float>& rectangle, unsigned flags, unsigned count);

} // namespace game::misc
