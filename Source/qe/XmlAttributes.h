#pragma once
// Reading the attributes of the quest file and of saved levels. The quest
// file's numbers are whole-text decimal numbers; a malformed one is logged
// and leaves its field as it was, so one bad value never stops the game.
// Vectors ("x y") are read as sscanf reads "%f %f": a number that cannot be
// read is 0.
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Color.h"
#include "zu/misc/Vector.h"

namespace zu::misc {
class CXmlElement;
}

namespace qe {

// False when the attribute is absent (out untouched). An empty value gives
// 0; a malformed one is logged and leaves out as it was.
template <typename T>
bool ReadNumberAttribute(const zu::core::CSettingsGroup& group, const char* name, T& out)
{
    const zu::core::CSettingsGroup::IdString key(name);
    const zu::core::CSettingsGroup::KeyVal* const attribute = group.FindAttribute(key);
    if (!attribute)
        return false;
    if (attribute->value.Text().empty())
        out = T();
    else
        group.GetValue(key, out);
    return true;
}

// False when the attribute is absent (out untouched); otherwise out holds
// the two numbers read, 0 for each that could not be read (logged when the
// text is not two clean numbers).
bool ReadVectorAttribute(const zu::core::CSettingsGroup& group, const char* name, zu::misc::Vector<float>& out);

// The "color" of images and clips: the packed colour A·2^24 + R·2^16 + G·2^8 + B
// as a signed decimal (opaque white is -1). State mode writes it only when
// it is not opaque white, since that is what a missing one reads as.
void WriteColorAttribute(zu::misc::CXmlElement& element, const zu::graphics::Color& colour, bool stateMode);
// The "color" read by the settings' colour reading; opaque white when absent.
zu::graphics::Color ReadColorAttribute(const zu::core::CSettingsGroup& element);

} // namespace qe
