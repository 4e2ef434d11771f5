#pragma once
// What keeps dragged widgets (windows, toolbars) on the screen: a drag may
// not carry them past the edges of the source resolution, where the player
// could no longer reach them.
#include "zu/misc/Vector.h"

namespace zu::gui {

// The absolute position a widget of the given size, dragged toward `wanted`,
// may take: held inside the linked renderer's source resolution (a widget
// larger than it moves only as far as shows its edges). Unchanged while no
// renderer is linked. Sizes count in whole pixels.
zu::misc::Vector<float> KeepInsideSource(const zu::misc::Vector<float>& wanted, const zu::misc::Vector<float>& size);

} // namespace zu::gui
