// BindLua: the namespace zu.lua, through which scripts create further script
// states, find them by id, run code in them and equip them with the API.
#include "zu/lua/LuaBindings.h"

#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Class.h"

namespace zu::lua {

void BindLua(CLua& lua)
{
    using mluabind::Declare;
    using mluabind::Function;
    lua.StartBinding();
    // A state a script constructs is the script's: collecting the object
    // destroys the state. Run has a narrow and a wide form, so a plain Lua
    // string fits both equally and is refused as ambiguous.
    lua.Insert(*Declare("zu") +
               (*Declare("lua") + Function("BindZU", &BindZU) +
                mluabind::Class<CLua>("CLua")
                    .Constructor<const std::string&, bool>()
                    .Method("LoadScript", &CLua::LoadScript)
                    .Method("LoadLuaScripts", &CLua::LoadLuaScripts)
                    .Method("Run", static_cast<bool (CLua::*)(const std::string&)>(&CLua::Run))
                    .Method("Run", static_cast<bool (CLua::*)(const std::wstring&)>(&CLua::Run))
                    .Method("CheckFileChanges", &CLua::CheckFileChanges)
                    .Method("GetId", &CLua::GetId) +
                (*Declare("CLua") + Function("GetLua", &CLua::GetLua))));
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
