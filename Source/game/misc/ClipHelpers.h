#pragma once
// Clip helpers of the game's scripts: stepping through a stepped text phrase
// by phrase, drawing a clip with the rest of the screen covered, and
// replacing the text of a clip's text objects.
#include "zu/graphics/Color.h"
#include "zu/misc/String.h"

#include <string>

namespace zu::graphics {
class CRenderer;
}

namespace zu::misc::anim {
class CClip;
}

namespace game::misc {

// A clip's stepped text is its first text object of the id
// "__show_steps_object"; a phrase begins at each key point that shows the
// text (alpha above 0) after one that hid it, or at the first key point.
// The time of the next phrase after the object's current time; with
// `previous`, the beginning of the phrase before the current one. -1 when
// there is no such phrase (no stepped text, or the last phrase reached).
int GetNextClipPhraseTime(const zu::misc::anim::CClip& clip, bool previous);

// Draws the clip with its top-left corner at (x, y), the clip tinted with
// the colour, and fills the rest of the source area with the colour as bars
// around it (the right and bottom bars reach one screen past the edge).
void RenderBorderedClip(zu::graphics::CRenderer* renderer, const zu::misc::anim::CClip& clip, float x, float y,
                        const zu::graphics::Color& colour);

// Gives the text (localized through the string table) to every text object
// of that id; true when there was at least one.
bool ReplaceTextInClipW(zu::misc::anim::CClip& clip, const zu::String<char, 88>& id, const std::wstring& text);

} // namespace game::misc
