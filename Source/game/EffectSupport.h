#pragma once
// What the game's effects (Effects.h) share: their clock, their settings,
// the full-screen shade and the hand-over of a closing window to a drawing
// widget.
#include "game/DrawWindowWidget.h"
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Color.h"
#include "zu/gui/BaseWidget.h"
#include "zu/misc/Vector.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::graphics {
class CRenderer;
}

namespace game::effects {

// The time manager's time, ms.
float Now();

// The application's settings root; the empty group without an application.
const zu::core::CSettingsGroup& SettingsRoot();

// The first "gui_effect" anywhere below the group "Effects" whose id is the
// name; null when there is none.
const zu::core::CSettingsGroup* FindEntry(const char* id);

// A number of milliseconds (or pixels): an absent key leaves the value, an
// empty one is 0. Text that is not one finite decimal number is logged with
// `owner` and leaves the value as it was.
void ReadNumber(const zu::core::CSettingsGroup& group, const char* key, const char* owner, float& value);

// Two numbers "x y" read as the C library's "%f %f"; a number that cannot be
// read is 0.
zu::misc::Vector<float> ReadScale(const zu::core::CSettingsGroup& entry, const char* key);

// A colour in the settings form; absent or empty is (0, 0, 0, 0).
zu::graphics::Color ReadColor(const zu::core::CSettingsGroup& entry, const char* key);

// Fills the whole source area with the colour, whatever the transform the
// renderer is in. A transform that cannot be undone (a widget scaled to
// nothing) draws no shade in that frame.
void FillSourceArea(zu::graphics::CRenderer* renderer, const zu::graphics::Color& colour);

// What a closing effect does to its window first: every shade of the window
// ends (the standing ones and those still fading in, which would otherwise
// leave a standing shade behind later), the window is no longer dead, and
// when it is a window with a parent window a drawing widget takes its place
// there. Null when there is no parent window to draw in.
boost::intrusive_ptr<CDrawWindowWidget> HandOverClosingWindow(zu::gui::CBaseWidget* widget);

} // namespace game::effects
