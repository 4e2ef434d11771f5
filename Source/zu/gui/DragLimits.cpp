/*
 * Limits a drag by clamping each axis between zero and the free space left beside the widget.
 */
#include "zu/gui/DragLimits.h"

#include "zu/graphics/Renderer.h"
#include "zu/gui/ApplicationLink.h"

#include <algorithm>

namespace zu::gui {

namespace {

// The value held between the two bounds, whichever of them is the smaller.
float Clamp(float value, float bound, float otherBound)
{
    return std::min(std::max(value, std::min(bound, otherBound)), std::max(bound, otherBound));
}

} // namespace

zu::misc::Vector<float> KeepInsideSource(const zu::misc::Vector<float>& wanted, const zu::misc::Vector<float>& size)
{
    const zu::graphics::CRenderer* renderer = GetRenderer();
    const zu::misc::Vector<int> bounds = renderer ? renderer->GetSourceResolution() : zu::misc::Vector<int>(0, 0);
    if (bounds.x == 0 && bounds.y == 0)
        return wanted;
    const float width = float(zu::misc::TruncateToInt(size.x));
    const float height = float(zu::misc::TruncateToInt(size.y));
    // In 800 pixels a widget 200 wide has the bounds 600 and 0, so 700 becomes 600; one 1000 wide
    // has -200 and 0, so 50 becomes 0.
    return zu::misc::Vector<float>(Clamp(wanted.x, float(bounds.x) - width, 0),
                                   Clamp(wanted.y, float(bounds.y) - height, 0));
}

} // namespace zu::gui
