// zu.misc.anim: the clips and clip objects of the animation API, declared as
// part of BindMisc's zu.misc (after the classes they convert to).
#include "zu/lua/LuaBindSupport.h"

namespace zu::lua {

mluabind::i::DeclaratorClass& DeclareAnimation()
{
    return *mluabind::Declare("anim");
}

} // namespace zu::lua
