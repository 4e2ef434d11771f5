#include "zu/gui/KeyCodes.h"

namespace zu::gui {

namespace {

struct KeyMapping
{
    unsigned m_Character;
    int m_Key;
};

// The Mac's characters for the keys that are not digits or letters; the
// arrows and function keys come in the private-use range from 0xF700.
const KeyMapping kKeyMap[] = {
    {9, ZU_TAB},
    {13, ZU_RETURN},
    {27, ZU_ESC},
    {32, ZU_SPACE},
    // The key marked Backspace sends DEL on the Mac.
    {127, ZU_BACK},
    {0xF700, ZU_UP},
    {0xF701, ZU_DOWN},
    {0xF702, ZU_LEFT},
    {0xF703, ZU_RIGHT},
    {0xF704, ZU_F1},
    {0xF705, ZU_F2},
    {0xF706, ZU_F3},
    {0xF707, ZU_F4},
    {0xF708, ZU_F5},
    {0xF709, ZU_F6},
    {0xF70A, ZU_F7},
    {0xF70B, ZU_F8},
    {0xF727, ZU_INSERT},
    // Forward delete.
    {0xF728, ZU_DELETE},
    {0xF729, ZU_HOME},
    {0xF72B, ZU_END},
    {0xF72C, ZU_PGUP},
    {0xF72D, ZU_PGDOWN},
};

} // namespace

int MacOSXKeycodeToZU(unsigned character)
{
    if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z'))
        return int(character);
    for (const KeyMapping& mapping : kKeyMap)
        if (mapping.m_Character == character)
            return mapping.m_Key;
    return ZU_NONE;
}

} // namespace zu::gui
