#pragma once
// Mouse events as the widget manager hands them to a window's children: a
// hit-test pass, then a broadcast pass, here from a host probe (at the
// origin, so its coordinates are its children's parent coordinates).
#include "WidgetTestSupport.h"

namespace zu::test {

enum MouseEvent
{
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
};

// The result of the hit-test pass. For the wheel, `value` is the delta.
inline bool SendMouse(ProbeWidget& host, MouseEvent event, const zu::misc::Vector<int>& position,
                      int keyboardState = 0, int value = 0)
{
    bool taken = false;
    for (const bool broadcast : {false, true}) {
        bool result = false;
        switch (event) {
        case MouseDown:
            result = host.ChildsMouseDown(position, zu::gui::CBaseWidget::LeftButton, keyboardState, broadcast);
            break;
        case MouseUp:
            result = host.ChildsMouseUp(position, zu::gui::CBaseWidget::LeftButton, keyboardState, broadcast);
            break;
        case MouseMove: result = host.ChildsMouseMove(position, keyboardState, broadcast); break;
        case MouseWheel: result = host.ChildsMouseWheel(position, value, keyboardState, broadcast); break;
        }
        if (!broadcast)
            taken = result;
    }
    return taken;
}

// A press and a release at one point.
inline void Click(ProbeWidget& host, const zu::misc::Vector<int>& position, int keyboardState = 0)
{
    SendMouse(host, MouseDown, position, keyboardState);
    SendMouse(host, MouseUp, position, keyboardState);
}

} // namespace zu::test
