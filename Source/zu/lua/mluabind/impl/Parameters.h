#pragma once
// How script values become native arguments and native results become script
// values, and what each conversion costs. Every parameter type has a
// ParamTraits with:
//   static int Match(lua_State*, int index, bool allowImplicit)  cost 1..CantBeConverted
//   static <T> Extract(CHost*, lua_State*, int index)            after a successful match
//   static SimpleString Describe(CHost*)                         the type as error texts spell it
// and every pushable type a ValuePusher with
//   static int Push(CHost*, lua_State*, value)                   values pushed
// Extraction stores what Extract gives; IsUsable tells whether the stored
// value can be passed (a class reference whose object could not be had) and
// Pass turns it into the argument.
//
// This file holds the fundamental types. Class types (by value, reference or
// pointer) are in ClassParameters.h; they score 1 for their own class, 2 for
// a class that reaches it and 3 for an implicit construction.
#include "zu/lua/mluabind/impl/Conversions.h"
#include "zu/lua/mluabind/impl/Enumerations.h"
#include "zu/lua/mluabind/impl/SimpleString.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <lua.hpp>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace mluabind {
class CHost;
}

namespace mluabind::i {

struct ParameterMatcherBase
{
    // The cost of a value that cannot become the parameter.
    static constexpr int CantBeConverted = 1000000;
};

// Fundamental parameters are matched by their plain type (const int& like int).
template <class T>
using RemoveCVRef = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
constexpr bool IsNumberType =
    (std::is_arithmetic_v<RemoveCVRef<T>> || std::is_enum_v<RemoveCVRef<T>>) &&
    !std::is_same_v<RemoveCVRef<T>, bool> && !std::is_same_v<RemoveCVRef<T>, char> &&
    !std::is_same_v<RemoveCVRef<T>, wchar_t>;

template <class T>
constexpr bool IsFundamental = IsNumberType<T> || std::is_same_v<RemoveCVRef<T>, bool> ||
                               std::is_same_v<RemoveCVRef<T>, char> || std::is_same_v<RemoveCVRef<T>, wchar_t>;

template <class T>
constexpr bool IsTextPointer =
    std::is_same_v<RemoveCVRef<T>, const char*> || std::is_same_v<RemoveCVRef<T>, char*> ||
    std::is_same_v<RemoveCVRef<T>, const wchar_t*>;

// The type a parameter or value is looked up by: fundamentals and text
// pointers without const and reference; class types exactly as declared, since
// const T& and T& match differently.
template <class T>
using ParamKey = std::conditional_t<IsFundamental<T> || IsTextPointer<T>, RemoveCVRef<T>, T>;

template <class T, class Enable = void>
struct ParamTraits; // class types: ClassParameters.h

template <class T, class Enable = void>
struct ValuePusher; // class types: ClassParameters.h

// Fundamental arguments are stored and passed as they were extracted.
struct PassExtracted
{
    template <class Stored>
    static bool IsUsable(const Stored&)
    {
        return true;
    }
    template <class Stored>
    static Stored Pass(Stored stored)
    {
        return stored;
    }
};

// The cost of a signature against the stack window from _start_from: see MPM.
using MatcherFunction = int (*)(lua_State* L, int _start_from, int _amount, bool allowImplicit);
// The parameter list of a signature as error texts spell it.
using VerboseParametersFunction = SimpleString (*)(CHost* host);

// A Lua number as an integer type, truncated toward zero. Values outside the
// type wrap like the integer conversions of the original 32-bit build (so
// unsigned parameters take numbers above 2^31); NaN gives 0. Never undefined.
template <class Integer>
Integer NumberToInteger(lua_Number number)
{
    // The common case first: a value the type holds (false for NaN too).
    if constexpr (sizeof(Integer) < sizeof(int64_t)) {
        if (number >= static_cast<lua_Number>(std::numeric_limits<Integer>::min()) &&
            number <= static_cast<lua_Number>(std::numeric_limits<Integer>::max()))
            return static_cast<Integer>(number);
    }
    if (std::isnan(number))
        return 0;
    constexpr lua_Number kLow = static_cast<lua_Number>(std::numeric_limits<int64_t>::min());
    constexpr lua_Number kHigh = 9223372036854774784.0; // the largest double below 2^63
    const lua_Number clamped = number < kLow ? kLow : (number > kHigh ? kHigh : number);
    return static_cast<Integer>(static_cast<uint64_t>(static_cast<int64_t>(clamped)));
}

// A Lua number as any number type (integer, floating or enumeration).
template <class Number>
Number NumberToType(lua_Number number)
{
    if constexpr (std::is_enum_v<Number>)
        return static_cast<Number>(NumberToInteger<std::underlying_type_t<Number>>(number));
    else if constexpr (std::is_integral_v<Number>)
        return NumberToInteger<Number>(number);
    else
        return static_cast<Number>(number);
}

// Spelling of fundamental types in error texts, as in a declaration.
template <class T>
const char* FundamentalSpelling()
{
    using U = std::conditional_t<std::is_enum_v<T>, int, T>;
    if constexpr (std::is_same_v<U, bool>) return "bool";
    else if constexpr (std::is_same_v<U, char>) return "char";
    else if constexpr (std::is_same_v<U, wchar_t>) return "wchar_t";
    else if constexpr (std::is_same_v<U, signed char>) return "signed char";
    else if constexpr (std::is_same_v<U, unsigned char>) return "unsigned char";
    else if constexpr (std::is_same_v<U, short>) return "short";
    else if constexpr (std::is_same_v<U, unsigned short>) return "unsigned short";
    else if constexpr (std::is_same_v<U, int>) return "int";
    else if constexpr (std::is_same_v<U, unsigned int>) return "unsigned int";
    else if constexpr (std::is_same_v<U, long>) return "long";
    else if constexpr (std::is_same_v<U, unsigned long>) return "unsigned long";
    else if constexpr (std::is_same_v<U, long long>) return "long long";
    else if constexpr (std::is_same_v<U, unsigned long long>) return "unsigned long long";
    else if constexpr (std::is_same_v<U, float>) return "float";
    else if constexpr (std::is_same_v<U, double>) return "double";
    else return "long double";
}

template <>
struct ParamTraits<bool> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return 1;
        case LUA_TNUMBER: return 2;
        default: return ParameterMatcherBase::CantBeConverted;
        }
    }
    static bool Extract(CHost*, lua_State* L, int index)
    {
        if (lua_type(L, index) == LUA_TNUMBER)
            return NumberToInteger<int64_t>(lua_tonumber(L, index)) != 0;
        return lua_toboolean(L, index) != 0;
    }
    static SimpleString Describe(CHost*) { return SimpleString("bool"); }
};

// Whether the enumeration has a fixed underlying type (enum E : int, enum
// class): only such an enumeration can be list-initialised from an integer.
template <class E, class = void>
constexpr bool HasFixedUnderlyingType = false;
template <class E>
constexpr bool HasFixedUnderlyingType<E, std::void_t<decltype(E{std::underlying_type_t<E>()})>> = true;

// Whether the number may become a T. An enumeration without a fixed
// underlying type takes only its declared values (see Enumerations.h): any
// other value is one the type need not hold. One with a fixed type holds
// every value of that type, and the engine gives the values it does not
// name a meaning of its own (an unknown kind drawn plainly, a log level
// written as given), so it takes any number, as other number types do.
template <class T>
bool FitsNumberType([[maybe_unused]] lua_Number number)
{
    if constexpr (std::is_enum_v<T> && !HasFixedUnderlyingType<T>)
        return IsEnumerationValue(typeid(T), NumberToInteger<int64_t>(number));
    else
        return true;
}

template <class T>
struct ParamTraits<T, std::enable_if_t<IsNumberType<T> && std::is_same_v<T, RemoveCVRef<T>>>> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return FitsNumberType<T>(lua_tonumber(L, index)) ? 1 : ParameterMatcherBase::CantBeConverted;
        case LUA_TBOOLEAN:
            return FitsNumberType<T>(lua_toboolean(L, index) ? 1 : 0) ? 2 : ParameterMatcherBase::CantBeConverted;
        default: return ParameterMatcherBase::CantBeConverted;
        }
    }
    static T Extract(CHost*, lua_State* L, int index)
    {
        // lua_tonumber gives 0 for a boolean; only then is the type asked.
        const lua_Number number = lua_tonumber(L, index);
        if (number == 0 && lua_type(L, index) == LUA_TBOOLEAN)
            return static_cast<T>(lua_toboolean(L, index) ? 1 : 0);
        return NumberToType<T>(number);
    }
    static SimpleString Describe(CHost*) { return SimpleString(FundamentalSpelling<T>()); }
};

// char takes a string of exactly one byte.
template <>
struct ParamTraits<char> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        return lua_type(L, index) == LUA_TSTRING && lua_objlen(L, index) == 1 ? 1
                                                                              : ParameterMatcherBase::CantBeConverted;
    }
    static char Extract(CHost*, lua_State* L, int index)
    {
        const char* text = lua_tostring(L, index);
        return text ? text[0] : '\0';
    }
    static SimpleString Describe(CHost*) { return SimpleString(FundamentalSpelling<char>()); }
};

// wchar_t takes a string of exactly one character of UTF-8.
template <>
struct ParamTraits<wchar_t> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        wchar_t character = 0;
        return lua_type(L, index) == LUA_TSTRING &&
                       ReadOneCharacter(lua_tostring(L, index), lua_objlen(L, index), character)
                   ? 1
                   : ParameterMatcherBase::CantBeConverted;
    }
    static wchar_t Extract(CHost*, lua_State* L, int index)
    {
        wchar_t character = 0;
        ReadOneCharacter(lua_tostring(L, index), lua_objlen(L, index), character);
        return character;
    }
    static SimpleString Describe(CHost*) { return SimpleString(FundamentalSpelling<wchar_t>()); }
};

template <>
struct ParamTraits<const char*> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        const int type = lua_type(L, index);
        return type == LUA_TSTRING || type == LUA_TNIL ? 1 : ParameterMatcherBase::CantBeConverted;
    }
    // Valid while the string stays on the stack, that is during the call.
    static const char* Extract(CHost*, lua_State* L, int index)
    {
        return lua_type(L, index) == LUA_TNIL ? nullptr : lua_tostring(L, index);
    }
    static SimpleString Describe(CHost*) { return SimpleString("const char*"); }
};

template <>
struct ParamTraits<const wchar_t*> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        const int type = lua_type(L, index);
        return type == LUA_TSTRING || type == LUA_TNIL ? 2 : ParameterMatcherBase::CantBeConverted;
    }
    static const wchar_t* Extract(CHost*, lua_State* L, int index)
    {
        return lua_type(L, index) == LUA_TNIL ? nullptr : ConvertToUnicode(lua_tostring(L, index), {L, index});
    }
    static SimpleString Describe(CHost*) { return SimpleString("const wchar_t*"); }
};

template <class T>
using Param = ParamTraits<ParamKey<T>>;

// The cost of a whole signature against a window of the stack: the product of
// the parameter costs, CantBeConverted as soon as it passes 999,999. With
// amount 0 the window must hold exactly the parameters; with amount > 0 at
// least `amount` values must be there (amount not below the parameter count)
// and only the first ones are looked at.
template <class... A>
struct MPM
{
    static int MatchParams(lua_State* L, int _start_from, int _amount, bool allowImplicit)
    {
        constexpr int kCount = static_cast<int>(sizeof...(A));
        const int available = lua_gettop(L) - _start_from + 1;
        if (_start_from < 1 || _amount < 0)
            return ParameterMatcherBase::CantBeConverted; // a caller error
        if (_amount == 0 ? available != kCount : (available < _amount || _amount < kCount))
            return ParameterMatcherBase::CantBeConverted;
        if constexpr (kCount == 0)
            return 1;
        else
            return MatchFrom<A...>(L, _start_from, allowImplicit, 1);
    }

private:
    template <class First, class... Rest>
    static int MatchFrom(lua_State* L, int index, bool allowImplicit, int costSoFar)
    {
        const long long cost = static_cast<long long>(costSoFar) * Param<First>::Match(L, index, allowImplicit);
        if (cost > ParameterMatcherBase::CantBeConverted - 1)
            return ParameterMatcherBase::CantBeConverted;
        if constexpr (sizeof...(Rest) == 0)
            return static_cast<int>(cost);
        else
            return MatchFrom<Rest...>(L, index + 1, allowImplicit, static_cast<int>(cost));
    }
};

// The per-count names the declarations use.
template <class = void>
using MPM0 = MPM<>;
template <class A1>
using MPM1 = MPM<A1>;
template <class A1, class A2>
using MPM2 = MPM<A1, A2>;
template <class A1, class A2, class A3>
using MPM3 = MPM<A1, A2, A3>;
template <class A1, class A2, class A3, class A4>
using MPM4 = MPM<A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5>
using MPM5 = MPM<A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6>
using MPM6 = MPM<A1, A2, A3, A4, A5, A6>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using MPM7 = MPM<A1, A2, A3, A4, A5, A6, A7>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using MPM8 = MPM<A1, A2, A3, A4, A5, A6, A7, A8>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8, class A9>
using MPM9 = MPM<A1, A2, A3, A4, A5, A6, A7, A8, A9>;

// The parameter list of a signature as error texts show it: "int, const char*".
template <class... A>
SimpleString ParametersVerboseInfo([[maybe_unused]] CHost* host)
{
    SimpleString text;
    [[maybe_unused]] bool first = true;
    (
        [&] {
            if (!first)
                text += ", ";
            text += Param<A>::Describe(host);
            first = false;
        }(),
        ...);
    return text;
}

// Pushing fundamental values: booleans, numbers, one-character strings and
// strings (nil for a null pointer).
template <>
struct ValuePusher<bool>
{
    static int Push(CHost*, lua_State* L, bool value)
    {
        lua_pushboolean(L, value ? 1 : 0);
        return 1;
    }
};

template <class T>
struct ValuePusher<T, std::enable_if_t<IsNumberType<T> && std::is_same_v<T, RemoveCVRef<T>>>>
{
    static int Push(CHost*, lua_State* L, T value)
    {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
};

template <>
struct ValuePusher<char>
{
    static int Push(CHost*, lua_State* L, char value)
    {
        lua_pushlstring(L, &value, 1);
        return 1;
    }
};

// The character as UTF-8; a value that is no character gives the empty string.
template <>
struct ValuePusher<wchar_t>
{
    static int Push(CHost*, lua_State* L, wchar_t value)
    {
        const wchar_t text[2] = {value, L'\0'};
        PushText(L, ConvertFromUnicode(text, {L, 0}));
        return 1;
    }
};

template <>
struct ValuePusher<const char*>
{
    static int Push(CHost*, lua_State* L, const char* value)
    {
        if (value)
            PushText(L, value);
        else
            lua_pushnil(L);
        return 1;
    }
};

template <>
struct ValuePusher<char*> : ValuePusher<const char*>
{
};

template <>
struct ValuePusher<const wchar_t*>
{
    static int Push(CHost*, lua_State* L, const wchar_t* value)
    {
        return ValuePusher<const char*>::Push(nullptr, L, ConvertFromUnicode(value, {L, 0}));
    }
};

template <class T>
using Pusher = ValuePusher<ParamKey<T>>;

// Pushes a result (CreateCustomLuaVariable): the number of values pushed.
template <class R>
int CreateCustomLuaVariable(CHost* host, lua_State* L, R&& value)
{
    return Pusher<R>::Push(host, L, std::forward<R>(value));
}

// Extracts the arguments of a signature, parameter k from stack index
// first + k, and calls `call` with them. False, without calling, when a class
// argument could not be had (the extraction has reported why).
template <class... A>
struct ArgumentList
{
    template <class Call>
    static bool Apply(CHost* host, lua_State* L, int first, Call&& call)
    {
        return ApplyAt(host, L, first, std::forward<Call>(call), std::index_sequence_for<A...>());
    }

private:
    template <class Call, size_t... I>
    static bool ApplyAt([[maybe_unused]] CHost* host, [[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                        Call&& call, std::index_sequence<I...>)
    {
        // Braced initialisation extracts the arguments left to right.
        std::tuple<decltype(Param<A>::Extract(host, L, 1))...> stored{
            Param<A>::Extract(host, L, first + static_cast<int>(I))...};
        if (!(true && ... && Param<A>::IsUsable(std::get<I>(stored))))
            return false;
        call(Param<A>::Pass(std::get<I>(stored))...);
        return true;
    }
};

} // namespace mluabind::i

#include "zu/lua/mluabind/impl/ClassParameters.h"
