// BindSound: the namespace zu.sound, which stays empty (scripts play sounds
// through zu.core's audio manager). It exists so that scripts and later
// bindings find the table in every equipped state.
#include "zu/lua/LuaBindings.h"

#include "zu/lua/LuaBindSupport.h"

namespace zu::lua {

void BindSound(CLua& lua)
{
    DeclareNamespace(lua, "zu.sound");
}

} // namespace zu::lua
