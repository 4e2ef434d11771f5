#pragma once
// A link to a script state that does not keep it: it leads to the state while
// the state lives and to nothing from the moment the state is destroyed, or
// is set to be once its own code has returned (CLua::DestroyOwnedByScript).
// Engine objects that a script can outlive (windows, Lua widgets) hold their
// state through one, so a state that a script let go is never reached again.
// Apart from Lua.h so that holders do not see the binding runtime.
#include <memory>

namespace zu::lua {

class CLua;

class CLuaLink
{
public:
    CLuaLink() = default;
    // Null links to nothing.
    explicit CLuaLink(CLua* lua);

    CLua* Get() const { return m_Slot ? *m_Slot : nullptr; }

private:
    // The state's own slot, which it clears as it goes.
    std::shared_ptr<CLua*> m_Slot;
};

} // namespace zu::lua
