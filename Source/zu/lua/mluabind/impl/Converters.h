#pragma once
// The converters that make up the class graph: from a class to a base class
// (up-cast, and a down-cast tested with dynamic_cast where the base is
// polymorphic), and from a smart pointer to its pointee. Every cast between
// bound classes follows these; none reinterprets memory.
#include "zu/lua/mluabind/impl/GenericClass.h"

#include <type_traits>
#include <typeinfo>

namespace mluabind::i {

// The class registered for a converter's target, looked up once and kept.
// A target that was never inserted is a declaration error: reported and asserted.
GenericClass* FindConverterTarget(CHost& host, const std::type_info& target, GenericClass*& cached);

// Derived to base.
template <class Derived, class Base>
class ClassInheritanceConvertAdapter : public ClassConvertAdapter
{
public:
    Loki::TypeInfo GetTarget() const override { return Loki::TypeInfo(typeid(Base)); }
    GenericClass* GetTargetGenericClass(CHost& host) override { return FindConverterTarget(host, typeid(Base), m_Target); }
    void* ConvertToTarget(void* object) override { return static_cast<Base*>(static_cast<Derived*>(object)); }
    bool CanPerformDowncast() const override { return std::is_polymorphic_v<Base>; }
    void* ConvertFromTarget(void* object) override
    {
        if constexpr (std::is_polymorphic_v<Base>)
            return dynamic_cast<Derived*>(static_cast<Base*>(object));
        else
            return nullptr; // cannot be tested, so never done
    }
    bool ShouldRegisterNameSpaceDetails() const override { return true; }
    bool IsFixedTarget() const override { return true; }

private:
    GenericClass* m_Target = nullptr;
};

// A smart pointer (SmartPtrUpCaster) to its pointee: the pointer held.
using SmartPtrUpCaster = void* (*)(void* smartPointer);

class ClassUpCastConvertAdapter : public ClassConvertAdapter
{
public:
    ClassUpCastConvertAdapter(const std::type_info& target, SmartPtrUpCaster upCaster)
        : m_TargetType(target), m_UpCaster(upCaster)
    {
    }

    Loki::TypeInfo GetTarget() const override { return m_TargetType; }
    GenericClass* GetTargetGenericClass(CHost& host) override
    {
        return FindConverterTarget(host, m_TargetType.Get(), m_Target);
    }
    void* ConvertToTarget(void* object) override { return m_UpCaster(object); }
    bool CanPerformDowncast() const override { return false; }
    void* ConvertFromTarget(void*) override { return nullptr; } // a pointee never leads back to a pointer
    bool ShouldRegisterNameSpaceDetails() const override { return false; }
    bool IsFixedTarget() const override { return false; }

private:
    Loki::TypeInfo m_TargetType;
    GenericClass* m_Target = nullptr;
    SmartPtrUpCaster m_UpCaster;
};

} // namespace mluabind::i
