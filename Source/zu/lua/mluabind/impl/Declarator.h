#pragma once
// Declarations: a registration function describes what scripts may see as one
// expression of small objects built in host memory, grouped into namespaces:
//
//   host.StartBinding();
//   host.Insert(*mluabind::Declare("zu") + mluabind::Function("Sum", &Sum)
//               + (*mluabind::Declare("math") + mluabind::Constant("Pi", 3.14)));
//   mluabind::CHost::FinishBinding();
//
// Each namespace puts its name in front of the full names of the items added
// to it, so nesting builds dotted paths from the inside out (zu.math.Pi).
#include "zu/lua/mluabind/impl/GenericConstant.h"
#include "zu/lua/mluabind/impl/GenericFunction.h"
#include "zu/lua/mluabind/impl/Host.h"

#include <initializer_list>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace mluabind::i {

class GenericClass;

// A namespace being declared. It lists its items without owning them.
class DeclaratorClass
{
public:
    explicit DeclaratorClass(const char* name) : m_Name(name) {}

    const SimpleString& GetName() const { return m_Name; }
    const std::vector<GenericClass*>& GetClasses() const { return m_Classes; }
    const std::vector<GenericFunction*>& GetFunctions() const { return m_Functions; }
    const std::vector<GenericConstant*>& GetConstants() const { return m_Constants; }

    DeclaratorClass& operator+(GenericClass& klass);
    DeclaratorClass& operator+(GenericFunction& function);
    DeclaratorClass& operator+(GenericConstant& constant);
    // Adds the inner namespace's classes, functions and constants (in that
    // order) under this one's name, then destroys the inner declarator.
    DeclaratorClass& operator+(DeclaratorClass& inner);

private:
    void Prefix(DeclaratedClass& item) const;

    std::vector<GenericClass*> m_Classes;
    std::vector<GenericFunction*> m_Functions;
    std::vector<GenericConstant*> m_Constants;
    SimpleString m_Name;
};

// Declare() hands out pointers; these let an expression start from one.
inline DeclaratorClass& operator+(DeclaratorClass* declarator, GenericFunction& function) { return *declarator + function; }
inline DeclaratorClass& operator+(DeclaratorClass* declarator, GenericConstant& constant) { return *declarator + constant; }
inline DeclaratorClass& operator+(DeclaratorClass* declarator, DeclaratorClass& inner) { return *declarator + inner; }
DeclaratorClass& operator+(DeclaratorClass* declarator, GenericClass& klass);

// Builds a T in host memory.
template <class T, class... Arguments>
T& NewInHostMemory(Arguments&&... arguments)
{
    void* memory = CHost::AllocateHostMemory(sizeof(T));
    return *new (memory) T(std::forward<Arguments>(arguments)...);
}

} // namespace mluabind::i

namespace mluabind {

// A new namespace declarator in host memory (an empty name adds no prefix).
i::DeclaratorClass* Declare(const char* name);

// A free function of any signature of up to nine parameters.
template <class R, class... A>
i::GenericFunction& Function(const char* name, R (*function)(A...),
                             const i::GenericMethodPolicy& policy =
                                 i::GenericMethodPolicy(i::GenericMethodPolicy::NoPolicyTag()))
{
    static_assert(sizeof...(A) <= 9, "bound functions take at most nine parameters");
    return i::NewInHostMemory<i::FunctionClass<R, A...>>(name, function, i::GenericMethodPolicy::Stored(policy));
}

// A number, an enumeration or a pointer, pushed when the declaration is inserted.
template <class T>
i::GenericConstant& Constant(const char* name, T value)
{
    return i::NewInHostMemory<i::CCt<T>>(name, value);
}

// Values of the enumeration E that scripts may pass although no constant
// names them (see Enumerations.h); constants declare their own values.
template <class E>
void Enumerators(std::initializer_list<E> values)
{
    static_assert(std::is_enum_v<E>, "enumerators belong to an enumeration");
    for (const E value : values)
        i::DeclareEnumerator(typeid(E), static_cast<int64_t>(value));
}

// E is a set of bit flags: a parameter of type E takes any combination of
// its declared values, and none.
template <class E>
void BitFlags()
{
    static_assert(std::is_enum_v<E>, "bit flags are an enumeration");
    i::DeclareBitFlags(typeid(E));
}

} // namespace mluabind
