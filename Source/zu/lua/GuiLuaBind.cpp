// BindGUI: the namespace zu.gui, through which scripts reach widgets and windows, effects,
// the cursor, key codes and layout constants.
#include "zu/lua/LuaBindings.h"

#include "zu/gui/Widget.h"
#include "zu/lua/GuiLuaBindParts.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/RefCountedObj.h"

namespace zu::lua {

void BindGUI(CLua& lua)
{
    // Every state that BindZU equips has the namespace, and scripts may
    // extend it; its classes are declared into this same table.
    DeclareNamespace(lua, "zu.gui");
    // The widget class that the quest engine's and the mini-games' widgets
    // convert to.
    lua.StartBinding();
    lua.Insert(*mluabind::Declare("zu") +
               (*mluabind::Declare("gui") +
                mluabind::Class<zu::gui::CWidget>("CWidget").Base<zu::misc::CRefCountedObj>() +
                DeclareWidgetKinds()));
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
