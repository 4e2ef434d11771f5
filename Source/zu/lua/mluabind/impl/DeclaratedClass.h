#pragma once
// The name pair every declared item carries: the short name under which it is
// stored in its table, and the dotted path from the globals to it.
#include "zu/lua/mluabind/impl/SimpleString.h"

namespace mluabind::i {

class DeclaratedClass
{
public:
    DeclaratedClass() = default;
    DeclaratedClass(const SimpleString& name, const SimpleString& fullName) : m_Name(name), m_FullName(fullName) {}
    virtual ~DeclaratedClass() = default;

    const SimpleString& GetName() const { return m_Name; }
    const SimpleString& GetFullName() const { return m_FullName; }
    // Declarators put their own name in front: "gui" + "CBaseWidget" -> "gui.CBaseWidget".
    void PrefixFullName(const SimpleString& prefix)
    {
        SimpleString full(prefix);
        full += ".";
        full += m_FullName;
        m_FullName = std::move(full);
    }

private:
    SimpleString m_Name;
    SimpleString m_FullName;
};

} // namespace mluabind::i
