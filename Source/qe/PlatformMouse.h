#pragma once
// Where the quest engine reads the mouse: the platform object's pointer
// position (screen coordinates) turned into the window's client
// coordinates. The platform object belongs to the application, which is
// built above this layer, so the application (or a test) names it here when
// it has one.
#include "zu/misc/Vector.h"

namespace qe {

// The two operations of the platform interface the game cursor uses.
class CPlatformMouse
{
public:
    virtual ~CPlatformMouse() = default;
    // The pointer in screen coordinates.
    virtual void GetMouseCursorPos(zu::misc::Vector<int>& point) = 0;
    // Screen to client coordinates, in place.
    virtual void ScreenCoordsIntoClient(zu::misc::Vector<int>& point) = 0;
};

// Names the platform's mouse; null withdraws it. The caller keeps
// ownership and withdraws it before destroying it.
void SetPlatformMouse(CPlatformMouse* mouse);

// The pointer in client coordinates; (0, 0) while no platform is named.
zu::misc::Vector<int> GetClientMousePosition();

} // namespace qe
