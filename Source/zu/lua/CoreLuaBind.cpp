// BindCore: the namespace zu.core, through which scripts reach the application, the settings
// tree, the timers and the time manager, the texture, font and audio managers.
#include "zu/lua/LuaBindings.h"

#include "zu/lua/LuaBindSupport.h"

namespace zu::lua {

void BindCore(CLua& lua)
{
    // Every state that BindZU equips has the namespace, and scripts may
    // extend it; its classes are declared into this same table.
    DeclareNamespace(lua, "zu.core");
}

} // namespace zu::lua
