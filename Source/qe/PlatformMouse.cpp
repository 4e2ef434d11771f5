/*
 * Holds one unowned global mouse pointer; each query reads the screen position first and then
 * converts that same point in place.
 */
#include "qe/PlatformMouse.h"

namespace qe {

namespace {

CPlatformMouse* g_PlatformMouse = nullptr;

} // namespace

void SetPlatformMouse(CPlatformMouse* mouse)
{
    g_PlatformMouse = mouse;
}

zu::misc::Vector<int> GetClientMousePosition()
{
    zu::misc::Vector<int> point(0, 0);
    if (g_PlatformMouse) {
        g_PlatformMouse->GetMouseCursorPos(point);
        g_PlatformMouse->ScreenCoordsIntoClient(point);
    }
    return point;
}

} // namespace qe
