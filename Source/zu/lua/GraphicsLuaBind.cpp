// BindGraphics: the namespace zu.graphics, through which scripts reach the renderer,
// colours, fonts, textures, images, particle systems and videos.
#include "zu/lua/LuaBindings.h"

#include "zu/lua/LuaBindSupport.h"

namespace zu::lua {

void BindGraphics(CLua& lua)
{
    // Every state that BindZU equips has the namespace, and scripts may
    // extend it; its classes are declared into this same table.
    DeclareNamespace(lua, "zu.graphics");
}

} // namespace zu::lua
