#pragma once
// Script classes for recurring kinds of native types, each built in one call
// inside a binding phase and returned for the caller to add to a declarator:
//
//   BindBoostIntrusivePtr<CWidget>("CWidgetPtrT")   an intrusive pointer to an engine object
//   BindBoostSharedPtr<CSettingsGroup>("SettingsGroupPtrT")   a shared pointer
//   BindGenericIterator<WidgetList>(zu::misc::CGenericIterator<WidgetList>(), "WidgetIteratorT")
//   BindPair<bool, float>("BoolFloatPair")           a standard pair
//
// Where the engine keeps a holder a script gives it and later uses it as an
// object, the binding says so, and an empty holder is refused there with a
// script error instead of reaching the engine:
//
//   .Method("InsertPoint", NeedsObjects<&CArea::InsertPoint>)   every holder argument
//   .Property("Item", &NeedsObject<&BoxItem::Item>::Get, &NeedsObject<&BoxItem::Item>::Set)
//
// Calls for which an empty holder means "none" (SetScene(nil)) are bound as
// they are.
//
// Iterators check their position: Get and Next on an iterator that is at its
// end, or whose position the container no longer has or holds another
// element at now, report a script error instead of reaching past the
// container, into a freed element or to an element that came after.
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/ClassParameters.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <iterator>
#include <lua.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace zu::lua {

namespace binding {

template <class T>
void* PointeeOf(void* pointer)
{
    return static_cast<boost::intrusive_ptr<T>*>(pointer)->get();
}
template <class T>
T* GetPointee(const boost::intrusive_ptr<T>& pointer)
{
    return pointer.get();
}
// A holder adopts an object the script owned (the adopt policy has just
// handed it to the count) or shares one that holders count already; an
// object that the engine owns some other way is refused, since the holder's
// last release would delete it under its owner.
template <class T>
boost::intrusive_ptr<T>* AdoptPointee(T* object)
{
    if constexpr (std::is_base_of_v<zu::misc::CRefCountedObj, T>) {
        if (object && !object->IsCounted()) {
            mluabind::i::ReportNotAdoptable(typeid(boost::intrusive_ptr<T>));
            return nullptr;
        }
    }
    return new boost::intrusive_ptr<T>(object);
}

// A shared pointer takes over only an object the script owns (nil gives an
// empty one): it has no count to share with other holders, so an object
// owned elsewhere, or one handed over before, would be deleted twice.
template <class T>
void* NewSharedPointer(mluabind::CHost* host, lua_State* L, int first)
{
    using Pointer = boost::shared_ptr<T>;
    if (lua_isnil(L, first))
        return new Pointer();
    mluabind::i::LuaCustomVariable* record = mluabind::i::ToCustomVariable(L, first);
    if (!record || !mluabind::i::GenericClass::IsOwnedByScript(*record)) {
        mluabind::i::ReportNotAdoptable(typeid(Pointer));
        return nullptr;
    }
    T* object = static_cast<T*>(mluabind::i::ExtractClassParameter(host, L, first, typeid(T), false, true));
    if (!object)
        return nullptr;
    mluabind::i::GenericClass::GiveUpOwnership(*record);
    return new Pointer(object);
}

template <class T>
void SwapPointers(boost::intrusive_ptr<T>& pointer, boost::intrusive_ptr<T>& other)
{
    pointer.swap(other);
}

// Whether the iterator may be used: false, after reporting it, when it is at
// its end or its position has left the container or holds another element
// (the engine changed the list since the script took the iterator).
template <class Iterator>
bool CanStep(const Iterator& iterator, const char* who)
{
    if (!iterator.IsValid()) {
        mluabind::i::ReportInvalidIterator(who);
        return false;
    }
    if (iterator.IsEnd()) {
        mluabind::i::ReportIteratorAtEnd(who);
        return false;
    }
    return true;
}

template <class T>
constexpr bool IsPointerHolder = false;
template <class T>
constexpr bool IsPointerHolder<boost::intrusive_ptr<T>> = true;
template <class T>
constexpr bool IsPointerHolder<boost::shared_ptr<T>> = true;

// False, after reporting it, for a holder of no object given to an Owner;
// true for any other value.
template <class Owner, class Value>
bool HoldsObject(const Value& value)
{
    if constexpr (IsPointerHolder<Value>) {
        if (!value) {
            mluabind::i::ReportEmptyHolder(typeid(Owner), typeid(Value));
            return false;
        }
    }
    return true;
}

// An element that holds an object (the engine's lists hold pointers) is
// handed out as a copy of the holder: the script's value counts the object
// and stays usable after the list drops it, and swapping or resetting it
// leaves the list as it was, which must never hold an empty pointer. Other
// elements are views into the container.
// What an engine list holds is a counted pointer (handed out as a copy), an
// object that tracks its life, or a plain value (handed out as a copy): the
// engine lets elements go while scripts hold them, so a view of an element
// must learn that its element has gone.
template <class Element>
constexpr bool kIsViewableElement = IsPointerHolder<Element> || !std::is_class_v<Element> ||
                                    std::is_base_of_v<zu::misc::CLifeTracked, Element>;

// The tracked object that stands for an element at the given address (see
// zu::misc::ElementIdentity): the element itself, or the object a counted
// pointer element holds.
template <class Element>
constexpr bool kIsTrackedElement = std::is_base_of_v<zu::misc::CLifeTracked, Element>;
template <class Element, class = void>
constexpr bool kHoldsTrackedObject = false;
template <class Element>
constexpr bool kHoldsTrackedObject<Element, std::enable_if_t<IsPointerHolder<Element>>> =
    std::is_base_of_v<zu::misc::CLifeTracked, typename Element::element_type>;

template <class Element>
const zu::misc::CLifeTracked* TrackedObjectOf(const void* address)
{
    const Element& element = *static_cast<const Element*>(address);
    if constexpr (kIsTrackedElement<Element>)
        return &element;
    else
        return element.get();
}

// Tells the iterators of C which element they stand at, where elements can
// be told apart; plain values are known by their positions.
template <class C>
void IdentifyElements()
{
    using Element = typename C::value_type;
    using Identity = zu::misc::ElementIdentity<C>;
    if constexpr (kIsTrackedElement<Element> || kHoldsTrackedObject<Element>) {
        Identity::of = &TrackedObjectOf<Element>;
        Identity::livesInItsNode =
            kIsTrackedElement<Element> &&
            !std::is_base_of_v<std::random_access_iterator_tag,
                               typename std::iterator_traits<typename C::iterator>::iterator_category>;
    }
}

template <class Iterator>
using ElementOf = std::conditional_t<IsPointerHolder<typename Iterator::Element>,
                                     std::optional<typename Iterator::Element>,
                                     mluabind::i::ElementResult<typename Iterator::Reference>>;
template <class Iterator>
using ConstElementOf = std::conditional_t<IsPointerHolder<typename Iterator::Element>,
                                          std::optional<typename Iterator::Element>,
                                          mluabind::i::ElementResult<const typename Iterator::Element&>>;

template <class Result, class Iterator>
Result GetElement(Iterator& iterator)
{
    if (!CanStep(iterator, "CGenericIterator::Get"))
        return {};
    if constexpr (mluabind::i::IsOptional<Result>)
        return iterator.Get();
    else
        return &iterator.Get();
}
template <class Iterator>
ConstElementOf<Iterator> GetConstElement(const Iterator& iterator)
{
    return GetElement<ConstElementOf<Iterator>, const Iterator>(iterator);
}
template <class Iterator>
ElementOf<Iterator> GetMutableElement(Iterator& iterator)
{
    return GetElement<ElementOf<Iterator>, Iterator>(iterator);
}
// A step from a position that has gone takes the iterator to the end after
// the report, so that a walk ends there instead of repeating the refused
// step for ever.
template <class Iterator>
Iterator& NextElement(Iterator& iterator)
{
    if (!iterator.IsValid()) {
        mluabind::i::ReportInvalidIterator("CGenericIterator::Next");
        iterator.ToEnd();
        return iterator;
    }
    if (iterator.IsEnd()) {
        mluabind::i::ReportIteratorAtEnd("CGenericIterator::Next");
        return iterator;
    }
    return iterator.Next();
}
template <class Iterator>
bool IsAtEnd(const Iterator& iterator)
{
    return iterator.IsEnd();
}

} // namespace binding

template <auto Function, class = decltype(Function)>
struct NeedsObjectsCall;

template <auto Function, class C, class... A>
struct NeedsObjectsCall<Function, void (C::*)(A...)>
{
    static void Call(C& object, A... arguments)
    {
        if ((binding::HoldsObject<C>(arguments) && ...))
            (object.*Function)(std::forward<A>(arguments)...);
    }
};

template <auto Function, class Object, class... A>
struct NeedsObjectsCall<Function, void (*)(Object&, A...)>
{
    static void Call(Object& object, A... arguments)
    {
        if ((binding::HoldsObject<Object>(arguments) && ...))
            Function(object, std::forward<A>(arguments)...);
    }
};

// Function (a member function, or a free function whose first parameter is
// the object), bound as a method that refuses an empty holder in any of its
// holder arguments: the engine keeps them and uses them as objects.
template <auto Function>
constexpr auto NeedsObjects = &NeedsObjectsCall<Function>::Call;

// A data member holding a counted pointer the engine uses as an object,
// bound as a property: assigning an empty holder is refused, and reading
// gives a copy of the holder, so that swapping it leaves the member alone.
template <auto Member, class = decltype(Member)>
struct NeedsObject;

template <auto Member, class C, class M>
struct NeedsObject<Member, M C::*>
{
    static_assert(binding::IsPointerHolder<M>, "the member is a counted pointer");

    static M Get(const C& object) { return object.*Member; }
    static void Set(C& object, const M& value)
    {
        if (binding::HoldsObject<C>(value))
            object.*Member = value;
    }
};

// The class of the intrusive pointer to T, conventionally named after T's
// class with "PtrT" appended. T's class must be inserted before it. A pointer
// is accepted wherever a T is expected; building one from a script-owned T
// hands the object over to the count (the T's userdata is no longer owned).
// An engine object that no holder counts is refused (see AdoptPointee).
template <class T>
mluabind::i::CCl<boost::intrusive_ptr<T>>& BindBoostIntrusivePtr(const char* name)
{
    using Pointer = boost::intrusive_ptr<T>;
    auto& adopt = mluabind::i::NewInHostMemory<mluabind::i::AdoptPolicy>(1);
    auto& klass = mluabind::Class<Pointer>(name);
    klass.InsertConverter(
        &mluabind::i::NewInHostMemory<mluabind::i::ClassUpCastConvertAdapter>(typeid(T), &binding::PointeeOf<T>));
    klass.template ConstructorWith<&binding::AdoptPointee<T>>(adopt, false)
        .Method("get", &binding::GetPointee<T>)
        .Method("swap", &binding::SwapPointers<T>);
    return klass;
}

// The class of the shared pointer to T (T's class inserted before it), with
// get. Its constructor hands a script-owned T over to the pointer and refuses
// any other object (see NewSharedPointer).
template <class T>
mluabind::i::CCl<boost::shared_ptr<T>>& BindBoostSharedPtr(const char* name)
{
    using Pointer = boost::shared_ptr<T>;
    auto& klass = mluabind::Class<Pointer>(name);
    klass.InsertConstructor(&mluabind::i::NewInHostMemory<mluabind::i::GenericConstructor>(
        Loki::TypeInfo(typeid(Pointer)), &mluabind::i::MPM<T*>::MatchParams, &mluabind::i::ParametersVerboseInfo<T*>,
        &binding::NewSharedPointer<T>, nullptr, false, 1));
    klass.Method("get", &Pointer::get);
    return klass;
}

// The class of a const iterator over C: Next, Get (a const view, or a copy
// of a held pointer: see ElementOf), IsEnd.
template <class C>
mluabind::i::CCl<zu::misc::CConstGenericIterator<C>>& BindGenericIterator(const zu::misc::CConstGenericIterator<C>&,
                                                                           const char* name)
{
    using Iterator = zu::misc::CConstGenericIterator<C>;
    static_assert(binding::kIsViewableElement<typename Iterator::Element>, "see binding::kIsViewableElement");
    binding::IdentifyElements<C>();
    return mluabind::Class<Iterator>(name)
        .Method("Next", &binding::NextElement<Iterator>)
        .Method("Get", &binding::GetConstElement<Iterator>)
        .Method("IsEnd", &binding::IsAtEnd<Iterator>);
}

// The class of an iterator over C: Get twice (const and mutable views, or
// copies of a held pointer: see ElementOf), Next, IsEnd.
template <class C>
mluabind::i::CCl<zu::misc::CGenericIterator<C>>& BindGenericIterator(const zu::misc::CGenericIterator<C>&,
                                                                      const char* name)
{
    using Iterator = zu::misc::CGenericIterator<C>;
    static_assert(binding::kIsViewableElement<typename Iterator::Element>, "see binding::kIsViewableElement");
    binding::IdentifyElements<C>();
    return mluabind::Class<Iterator>(name)
        .Method("Get", &binding::GetConstElement<Iterator>)
        .Method("Get", &binding::GetMutableElement<Iterator>)
        .Method("Next", &binding::NextElement<Iterator>)
        .Method("IsEnd", &binding::IsAtEnd<Iterator>);
}

// The class of std::pair<A, B>: a default constructor, the members first and
// second. A member that names an object is a zu::misc::CLifeLink.
template <class A, class B>
mluabind::i::CCl<std::pair<A, B>>& BindPair(const char* name)
{
    using Pair = std::pair<A, B>;
    return mluabind::Class<Pair>(name).template Constructor<>().Member("first", &Pair::first).Member("second",
                                                                                                   &Pair::second);
}

} // namespace zu::lua
