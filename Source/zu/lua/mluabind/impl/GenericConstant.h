#pragma once
// A named value that scripts read: numbers and enumerations become numbers, a
// pointer becomes a non-owned object of its class (the pointer the binding
// saw). A namespace constant lives only in Lua once it is inserted.
#include "zu/lua/mluabind/impl/DeclaratedClass.h"
#include "zu/lua/mluabind/impl/Parameters.h"

namespace mluabind::i {

class GenericConstant : public DeclaratedClass
{
public:
    explicit GenericConstant(const char* name) : DeclaratedClass(name, name) {}
    virtual void PutOnStack(lua_State* L) = 0;
};

template <class T>
class CCt : public GenericConstant
{
public:
    CCt(const char* name, T value) : GenericConstant(name), m_Value(value)
    {
        if constexpr (std::is_enum_v<T>)
            DeclareEnumerator(typeid(T), static_cast<int64_t>(value));
    }
    void PutOnStack(lua_State* L) override { Pusher<T>::Push(nullptr, L, m_Value); }

private:
    T m_Value;
};

} // namespace mluabind::i
