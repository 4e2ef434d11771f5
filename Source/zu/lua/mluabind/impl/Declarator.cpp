/*
 * Collects declared classes, functions and constants into namespaces. Each added item is listed by
 * pointer and gets the namespace's name in front of its full name; adding a namespace moves its
 * items outwards through the same operators.
 */
#include "zu/lua/mluabind/impl/Declarator.h"

#include "zu/lua/mluabind/impl/GenericClass.h"

namespace mluabind::i {

void DeclaratorClass::Prefix(DeclaratedClass& item) const
{
    if (!m_Name.empty())
        item.PrefixFullName(m_Name);
}

DeclaratorClass& DeclaratorClass::operator+(GenericClass& klass)
{
    m_Classes.push_back(&klass);
    Prefix(klass);
    return *this;
}

DeclaratorClass& DeclaratorClass::operator+(GenericFunction& function)
{
    m_Functions.push_back(&function);
    Prefix(function);
    return *this;
}

DeclaratorClass& DeclaratorClass::operator+(GenericConstant& constant)
{
    m_Constants.push_back(&constant);
    Prefix(constant);
    return *this;
}

DeclaratorClass& DeclaratorClass::operator+(DeclaratorClass& inner)
{
    // Adding to itself would grow the lists while they are being walked.
    if (&inner == this)
        return *this;
    // The items already carry the inner name: "math.Pi" added to "zu" becomes "zu.math.Pi".
    for (GenericClass* klass : inner.m_Classes)
        *this + *klass;
    for (GenericFunction* function : inner.m_Functions)
        *this + *function;
    for (GenericConstant* constant : inner.m_Constants)
        *this + *constant;
    // Its object stays in host memory; only its lists and name go.
    inner.~DeclaratorClass();
    return *this;
}

DeclaratorClass& operator+(DeclaratorClass* declarator, GenericClass& klass)
{
    return *declarator + klass;
}

} // namespace mluabind::i

namespace mluabind {

i::DeclaratorClass* Declare(const char* name)
{
    // A null name counts as empty, so Prefix leaves the items' paths alone.
    return &i::NewInHostMemory<i::DeclaratorClass>(name ? name : "");
}

} // namespace mluabind
