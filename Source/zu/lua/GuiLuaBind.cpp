// BindGUI: the namespace zu.gui, through which scripts reach widgets and windows, effects,
// the cursor, key codes and layout constants.
#include "zu/lua/LuaBindings.h"

#include "zu/lua/LuaBindSupport.h"

namespace zu::lua {

void BindGUI(CLua& lua)
{
    // Every state that BindZU equips has the namespace, and scripts may
    // extend it; its classes are declared into this same table.
    DeclareNamespace(lua, "zu.gui");
}

} // namespace zu::lua
