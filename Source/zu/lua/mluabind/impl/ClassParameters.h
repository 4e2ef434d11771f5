#pragma once
// Class types as parameters and results of bound calls.
//
// A class parameter (T, T&, const T&, T*, const T*) costs 1 for a userdata of
// that very class, 2 for one of a class that reaches it through converters
// (a derived class, a smart pointer to it), 2 for nil when it is a pointer
// (unless the class was declared with NeedsObject: then nil matches nothing
// and a holder of no object is refused when the argument is extracted),
// and 3 for any value a one-parameter, non-explicit constructor of the class
// accepts (a temporary is built and released when the call ends). A const
// object only binds to const references and pointers to const. Objects that
// were destroyed (null records) match nothing.
//
// A class result by value becomes a new owned userdata holding the object; by
// reference or pointer a non-owned view of the object (nil for null), const
// when the pointee is const.
//
// What a script is given never outlives what it reads. A view is checked
// against a token that ends no later than its memory: the object's own when
// its class tracks its life, else the token of the storage the binding names
// (StorageView; none for storage that lasts the whole run), else, for an
// object that lies in the memory of the object it was got from, that
// object's. A result of a bound call that is none of these (it lies in
// storage that another object frees while its source lives on) is given as
// a copy the script owns, or refused with a script error when its class
// cannot be copied. A view holds a script-owned object it was got from (or,
// for a free function, the first object it was given) alive. A value the
// script owns names other objects only through a link (zu::misc::CLifeLink)
// or a counted pointer, never a raw pointer.
#include "zu/lua/mluabind/impl/ElementStorage.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/misc/RefCountedObj.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace zu::misc {
template <class Container>
class CGenericIterator;
template <class Container>
class CConstGenericIterator;
} // namespace zu::misc

namespace mluabind::i {

class GenericClass;

// The parts of a class parameter or result type.
template <class T>
struct ClassShape
{
    using Bare = std::remove_reference_t<T>;
    static constexpr bool isPointer = std::is_pointer_v<Bare>;
    static constexpr bool isReference = std::is_reference_v<T>;
    using Pointee = std::conditional_t<isPointer, std::remove_pointer_t<Bare>, Bare>;
    using Class = std::remove_cv_t<Pointee>;
    static constexpr bool isConst = std::is_const_v<Pointee>;
};

template <class T>
constexpr bool IsOptional = false;
template <class T>
constexpr bool IsOptional<std::optional<T>> = true;

// An engine object handed to a script (an argument of a call into Lua)
// together with one counted reference, which the script's value gives back
// when the collector takes it: the object outlives the engine's own holders
// for as long as the script keeps the value. A script thread started for a
// quest node goes on using it on later frames, after its own code may have
// taken the node out of the model. An object nobody counts is owned some
// other way (a member, a script that made it) and goes as a plain view, since
// the last release of a count taken here would delete it under its owner.
template <class T>
struct CountedView
{
    T* object;
};

template <class T>
constexpr bool IsCountedView = false;
template <class T>
constexpr bool IsCountedView<CountedView<T>> = true;

// An object inside storage that its source may replace or let go while the
// source itself lives (a settings group's values, a list's elements): the
// script's view is checked against the storage's token (null: storage that
// never goes) as well as held to its source.
template <class T>
struct StorageView
{
    T* object;
    zu::misc::CLifeToken* storage;
};

template <class T>
constexpr bool IsStorageView = false;
template <class T>
constexpr bool IsStorageView<StorageView<T>> = true;

template <class T>
constexpr bool IsClassParameter = std::is_class_v<typename ClassShape<T>::Class> && !IsTextPointer<T> &&
                                  !IsOptional<std::remove_cv_t<T>> && !IsCountedView<std::remove_cv_t<T>> &&
                                  !IsStorageView<std::remove_cv_t<T>>;

// The stack index of the first parameter that is an object by pointer or
// reference, 0 when none: what a free function's view result is held to, as
// a method's is held to its object.
template <class... A>
constexpr int FirstObjectParameter()
{
    int first = 0;
    [[maybe_unused]] int position = 0;
    (
        [&] {
            ++position;
            if constexpr (IsClassParameter<A>) {
                if (first == 0 && (ClassShape<A>::isPointer || ClassShape<A>::isReference))
                    first = position;
            }
        }(),
        ...);
    return first;
}

// Results of these types refer to the object they were obtained from (an
// iterator over a container) although they are returned by value: they keep
// a script-owned source alive like a view does.
template <class T>
struct IsViewOfSource : std::false_type
{
};
template <class C>
struct IsViewOfSource<zu::misc::CGenericIterator<C>> : std::true_type
{
};
template <class C>
struct IsViewOfSource<zu::misc::CConstGenericIterator<C>> : std::true_type
{
};

// Non-template halves of class matching, extraction and pushing.
int MatchClassParameter(lua_State* L, int index, bool allowImplicit, const std::type_info& type, bool acceptsConst,
                        bool isPointer);
// The object converted to the type, a temporary built from the value, or
// null (nil for a pointer, or a failure that has been reported).
void* ExtractClassParameter(CHost* host, lua_State* L, int index, const std::type_info& type, bool acceptsConst,
                            bool isPointer);
// Whether a pointer argument of the class may be passed: not null, or of a
// class that takes null (see GenericClass::RefusesNull); else reported.
bool IsUsablePointer(const void* object, const std::type_info& type);
SimpleString DescribeClassParameter(CHost* host, const std::type_info& type, bool isConst, const char* suffix);
// The class for a result type (by value or by pointer); null after reporting it missing.
GenericClass* FindResultClass(CHost* host, const std::type_info& type, bool byValue);
// Pushes a record of the object with the class's metatable.
void PushClassObject(lua_State* L, GenericClass* klass, void* object, bool owned, bool isConst);
// The same for a view that links the storage's token (see StorageView).
void PushStorageView(lua_State* L, GenericClass* klass, void* object, bool isConst, zu::misc::CLifeToken* storage);
// The same for a view that holds one counted reference (see CountedView).
void PushCountedClassObject(lua_State* L, GenericClass* klass, void* object, bool isConst);

template <class T>
struct ParamTraits<T, std::enable_if_t<IsClassParameter<T>>>
{
    using Shape = ClassShape<T>;
    using Class = typename Shape::Class;
    // By value and plain references and pointers refuse const objects.
    static constexpr bool acceptsConst = Shape::isConst && (Shape::isPointer || Shape::isReference);

    static int Match(lua_State* L, int index, bool allowImplicit)
    {
        return MatchClassParameter(L, index, allowImplicit, typeid(Class), acceptsConst, Shape::isPointer);
    }
    static Class* Extract(CHost* host, lua_State* L, int index)
    {
        auto* object = static_cast<Class*>(
            ExtractClassParameter(host, L, index, typeid(Class), acceptsConst, Shape::isPointer));
        // A call handed a container to change may let its elements go.
        if constexpr (kHasElementViews<Class> && (Shape::isPointer || Shape::isReference) && !Shape::isConst) {
            if (object)
                RenewElements(object);
        }
        return object;
    }
    static bool IsUsable(Class* object)
    {
        if constexpr (Shape::isPointer)
            return IsUsablePointer(object, typeid(Class));
        else
            return object != nullptr;
    }
    static decltype(auto) Pass(Class* object)
    {
        if constexpr (Shape::isPointer)
            return object;
        else
            return (*object);
    }
    static SimpleString Describe(CHost* host)
    {
        return DescribeClassParameter(host, typeid(Class), Shape::isConst,
                                      Shape::isPointer ? "*" : (Shape::isReference ? "&" : ""));
    }
};

// Pushes a view of the object (nil for null) through push(class, object);
// the values pushed, none when the class was never bound (reported).
template <class T, class Push>
int PushView(CHost* host, lua_State* L, T* object, Push push)
{
    using Class = std::remove_cv_t<T>;
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    GenericClass* klass = FindResultClass(host, typeid(Class), false);
    if (!klass)
        return 0;
    push(klass, const_cast<Class*>(object));
    return 1;
}

template <class T>
struct ValuePusher<T, std::enable_if_t<IsClassParameter<T>>>
{
    using Shape = ClassShape<T>;
    using Class = typename Shape::Class;

    template <class Value>
    static int Push(CHost* host, lua_State* L, Value&& value)
    {
        if constexpr (!Shape::isPointer && !Shape::isReference) {
            GenericClass* klass =
                FindResultClass(host, typeid(Class), true);
            if (!klass)
                return 0;
            PushClassObject(L, klass, new Class(std::forward<Value>(value)), true, Shape::isConst);
            return 1;
        } else {
            const Class* object;
            if constexpr (Shape::isPointer)
                object = value;
            else
                object = &value;
            return PushView(host, L, object, [L](GenericClass* klass, Class* view) {
                PushClassObject(L, klass, view, false, Shape::isConst);
            });
        }
    }
};

template <class T>
struct ValuePusher<CountedView<T>>
{
    using Class = std::remove_cv_t<T>;
    static_assert(std::is_base_of_v<zu::misc::CRefCountedObj, Class>, "only counted objects can be held by a view");

    static int Push(CHost* host, lua_State* L, const CountedView<T>& view)
    {
        return PushView(host, L, view.object, [L](GenericClass* klass, Class* object) {
            if (object->IsCounted())
                PushCountedClassObject(L, klass, object, std::is_const_v<T>);
            else
                PushClassObject(L, klass, object, false, std::is_const_v<T>);
        });
    }
};

template <class T>
struct ValuePusher<StorageView<T>>
{
    using Class = std::remove_cv_t<T>;

    static int Push(CHost* host, lua_State* L, const StorageView<T>& view)
    {
        return PushView(host, L, view.object, [L, &view](GenericClass* klass, Class* object) {
            PushStorageView(L, klass, object, std::is_const_v<T>, view.storage);
        });
    }
};

// A result a checked operation may not have (it reported why): nil then.
template <class T>
struct ValuePusher<std::optional<T>>
{
    static int Push(CHost* host, lua_State* L, const std::optional<T>& value)
    {
        if (!value) {
            lua_pushnil(L);
            return 1;
        }
        return Pusher<T>::Push(host, L, *value);
    }
};

// How a binding returns a reference to an element it may not have: a class
// element as a view (nil when absent), a fundamental one by value (nil when absent).
template <class Reference>
using ElementResult = std::conditional_t<std::is_class_v<std::remove_cv_t<std::remove_reference_t<Reference>>>,
                                         std::remove_reference_t<Reference>*,
                                         std::optional<std::remove_cv_t<std::remove_reference_t<Reference>>>>;

template <class Reference>
ElementResult<Reference> ToElementResult(Reference&& element)
{
    if constexpr (std::is_pointer_v<ElementResult<Reference>>)
        return &element;
    else
        return element;
}

// The same for an element of a container the script owns: a class element
// as a view checked against the container's elements (ElementStorage.h).
template <class Reference>
using ElementView = std::conditional_t<std::is_pointer_v<ElementResult<Reference>>,
                                       StorageView<std::remove_reference_t<Reference>>, ElementResult<Reference>>;

template <class Reference>
ElementView<Reference> ToElementView(Reference&& element, const void* container)
{
    if constexpr (IsStorageView<ElementView<Reference>>)
        return {&element, ElementsLife(container)};
    else
        return element;
}

// Whether a result of type R refers into the object it was obtained from.
template <class R>
constexpr bool ResultRefersToSource = [] {
    if constexpr (std::is_void_v<R>)
        return false;
    else if constexpr (IsOptional<std::remove_cv_t<R>>)
        return ResultRefersToSource<typename std::remove_cv_t<R>::value_type>;
    else if constexpr (IsStorageView<std::remove_cv_t<R>>)
        return true;
    else if constexpr (!IsClassParameter<R>)
        return false;
    else
        return ClassShape<R>::isPointer || ClassShape<R>::isReference ||
               IsViewOfSource<typename ClassShape<R>::Class>::value;
}();

// Whether R is an object by reference or pointer whose class does not tell
// when its objects end (counted classes track their lives too): only where
// it lies says how long a view of it may be used.
template <class R>
constexpr bool IsUntrackedView = [] {
    if constexpr (std::is_void_v<R> || !IsClassParameter<R>)
        return false;
    else
        return (ClassShape<R>::isPointer || ClassShape<R>::isReference) &&
               !std::is_base_of_v<zu::misc::CLifeTracked, typename ClassShape<R>::Class>;
}();

template <class R>
constexpr bool IsOptionalUntrackedView = [] {
    if constexpr (IsOptional<std::remove_cv_t<R>>)
        return IsUntrackedView<typename std::remove_cv_t<R>::value_type>;
    else
        return false;
}();

// Where a bound call's result was got from: the object whose memory a view
// of the result may lie in (null: none), the stack index of the userdata the
// view is held to (0: none), and what to name in a report.
template <class T>
struct ResultSource
{
    const T* object;
    int index;
    const char* name;            // the method's, property's, operator's or function's name
    const std::type_info* owner; // its class; null for a function, whose name is whole
    bool toScript;               // a policy makes the result the script's own

    // A method's source is its object whatever the arguments.
    template <class... Arguments>
    const ResultSource& Of(lua_State*, int, const Arguments&...) const
    {
        return *this;
    }
};

// Whether the object of `type` at `object` (its most derived part) holds
// the bytes [address, address + size): the size of its class as bound.
bool LiesInBoundObject(const void* object, const std::type_info& type, const void* address, size_t size);

// Whether the bytes [address, address + size) lie in the source object:
// within its class, or, for a class with virtual functions, within the
// object it is part of (a member of a derived class that a base's virtual
// function returns).
template <class T>
bool LiesInSource(const ResultSource<T>& source, const void* address, size_t size)
{
    if constexpr (std::is_void_v<T>) {
        return false;
    } else {
        if (!source.object)
            return false;
        const uintptr_t begin = reinterpret_cast<uintptr_t>(source.object);
        const uintptr_t at = reinterpret_cast<uintptr_t>(address);
        if (at >= begin && size <= sizeof(T) && at - begin <= sizeof(T) - size)
            return true;
        if constexpr (std::is_polymorphic_v<T>)
            return LiesInBoundObject(dynamic_cast<const void*>(source.object), typeid(*source.object), address, size);
        else
            return false;
    }
}

// Whether the value at index is a record whose object is the parameter
// itself (costs 1 and 2), not a temporary built from the value.
bool IsRecordOf(lua_State* L, int index, const std::type_info& type);

// A free function's or operator's source: its parameter at Position
// (0-based; -1: none), when that is an object by reference or pointer that
// the script passed (a temporary lives only for the call).
template <int Position, class... A>
struct ArgumentSource
{
    const char* name;
    const std::type_info* owner;
    bool toScript;

    template <class... Arguments>
    auto Of([[maybe_unused]] lua_State* L, int first, const Arguments&... arguments) const
    {
        if constexpr (Position < 0) {
            return ResultSource<void>{nullptr, 0, name, owner, toScript};
        } else {
            using Parameter = std::tuple_element_t<Position, std::tuple<A...>>;
            const int index = first + Position;
            if constexpr (IsClassParameter<Parameter> &&
                          (ClassShape<Parameter>::isPointer || ClassShape<Parameter>::isReference)) {
                using Class = typename ClassShape<Parameter>::Class;
                const auto& argument = std::get<Position>(std::forward_as_tuple(arguments...));
                const Class* object = nullptr;
                if constexpr (ClassShape<Parameter>::isPointer)
                    object = argument;
                else
                    object = &argument;
                if (object && !IsRecordOf(L, index, typeid(Class)))
                    object = nullptr;
                return ResultSource<Class>{object, index, name, owner, toScript};
            } else {
                return ResultSource<void>{nullptr, index, name, owner, toScript};
            }
        }
    }
};

// Reports a result that lies outside any storage the script can follow and
// whose class cannot be copied (or only in part, through a base).
void ReportUnkeptResult(CHost* host, const char* name, const std::type_info* owner, const GenericClass& result);

// Pushes a copy of the object the script owns (const when the view would
// have been), or nil after reporting that it can have neither.
template <class Class>
void PushCopyOfResult(CHost* host, lua_State* L, GenericClass* klass, const Class& object, bool isConst,
                      const char* name, const std::type_info* owner)
{
    if constexpr (std::is_copy_constructible_v<Class>) {
        // Copied through a base, an object would lose what makes it what it is.
        if (!std::is_polymorphic_v<Class> || typeid(object) == typeid(Class)) {
            PushClassObject(L, klass, new Class(object), true, isConst);
            return;
        }
    }
    ReportUnkeptResult(host, name, owner, *klass);
    lua_pushnil(L);
}

// An untracked object by reference or pointer: a view where it lies in the
// source object's memory (checked against the source object's token when
// its class tracks its life, which also covers an object reached through a
// smart pointer, else against the source's record; held to the source),
// or where the call gives it to the script; anywhere else (storage of
// another object, which may free it while the source lives on; a static)
// a copy the script owns.
template <class R, class T>
int PushUntrackedView(CHost* host, lua_State* L, const typename ClassShape<R>::Class* object,
                      const ResultSource<T>& source)
{
    using Shape = ClassShape<R>;
    using Class = typename Shape::Class;
    return PushView(host, L, object, [&](GenericClass* klass, Class* view) {
        if (source.toScript) {
            PushClassObject(L, klass, view, false, Shape::isConst);
        } else if (LiesInSource(source, view, sizeof(Class))) {
            zu::misc::CLifeToken* life = nullptr;
            if constexpr (std::is_base_of_v<zu::misc::CLifeTracked, T>)
                life = source.object->GetLifeToken();
            PushStorageView(L, klass, view, Shape::isConst, life);
        } else {
            PushCopyOfResult(host, L, klass, *view, Shape::isConst, source.name, source.owner);
            return;
        }
        if (source.index != 0)
            AnchorToSource(L, -1, source.index);
    });
}

// Pushes the result of a call on the source. A result that refers into the
// source keeps a script-owned source alive for as long as the result is
// reachable.
template <class R, class T, class Value>
int PushResult(CHost* host, lua_State* L, Value&& value, const ResultSource<T>& source)
{
    if constexpr (IsOptionalUntrackedView<R>) {
        if (!value) {
            lua_pushnil(L);
            return 1;
        }
        return PushResult<typename std::remove_cv_t<R>::value_type>(host, L, *value, source);
    } else if constexpr (IsUntrackedView<R>) {
        if constexpr (ClassShape<R>::isPointer)
            return PushUntrackedView<R>(host, L, value, source);
        else
            return PushUntrackedView<R>(host, L, &value, source);
    } else {
        const int pushed = CreateCustomLuaVariable<R>(host, L, std::forward<Value>(value));
        if constexpr (ResultRefersToSource<R>) {
            if (source.index != 0 && pushed == 1)
                AnchorToSource(L, -1, source.index);
        }
        return pushed;
    }
}

// Calls `function` with the extracted arguments and pushes what it returns;
// source.Of(L, first, arguments...) gives the ResultSource.
template <class R, class... A, class Source, class Function>
int CallAndPush(CHost* host, lua_State* L, int first, const Source& source, Function&& function)
{
    int results = 0;
    ArgumentList<A...>::Apply(host, L, first, [&](auto&&... arguments) {
        if constexpr (std::is_void_v<R>) {
            function(std::forward<decltype(arguments)>(arguments)...);
        } else {
            const auto& from = source.Of(L, first, arguments...);
            results = PushResult<R>(host, L, function(std::forward<decltype(arguments)>(arguments)...), from);
        }
    });
    return results;
}

} // namespace mluabind::i

namespace mluabind {

namespace i {

template <class T>
StorageView<T> ViewForTheRun(T& object)
{
    return {&object, nullptr};
}
template <class T>
StorageView<T> ViewForTheRun(T* object)
{
    return {object, nullptr};
}

template <auto Get, class F = decltype(Get)>
struct ResultForTheRun;

template <auto Get, class R, class... A>
struct ResultForTheRun<Get, R (*)(A...)>
{
    static auto Call(A... arguments) { return ViewForTheRun(Get(std::forward<A>(arguments)...)); }
};

template <auto Get, class C, class R, class... A>
struct ResultForTheRun<Get, R (C::*)(A...)>
{
    static auto Call(C& object, A... arguments) { return ViewForTheRun((object.*Get)(std::forward<A>(arguments)...)); }
};

template <auto Get, class C, class R, class... A>
struct ResultForTheRun<Get, R (C::*)(A...) const>
{
    static auto Call(const C& object, A... arguments)
    {
        return ViewForTheRun((object.*Get)(std::forward<A>(arguments)...));
    }
};

} // namespace i

// Get (a function, or a member function called as a method), whose result
// lives for the whole run: a singleton's Instance(), what the application
// keeps until the program exits, a global. Bound in Get's place, it gives
// scripts a view that nothing ends:
//   Function("Instance", mluabind::LivesForTheRun<&g_Cursor::Instance>)
// A binding says so itself; a result that lies outside its source is
// otherwise given as a copy (see PushResult).
template <auto Get>
constexpr auto LivesForTheRun = &i::ResultForTheRun<Get>::Call;

} // namespace mluabind
