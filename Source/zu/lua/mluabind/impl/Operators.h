/*
 * Records an operator and the kinds of its operands in a type, so that it can be run later on real
 * arguments. The operators at the end take empty placeholder objects and return an empty
 * OperatorExpression. Once the class T is known, Apply gets its parameter types through
 * OperandType and computes the result, by way of ApplyOperator for binary operators and directly
 * for unary minus. No runtime state passes between these steps.
 */
#pragma once
// Operator expressions for class declarations: mluabind::self stands for the
// class being declared (passed as a const reference), mluabind::other<X>() for
// an operand of type X. `self + other<float>()` declares "__add" with the
// class on the left, `other<float>() * self` "__mul" with it on the right,
// `-self` "__unm"; ==, < and <= declare "__eq", "__lt" and "__le".
#include "zu/lua/mluabind/impl/GenericClass.h"

#include <type_traits>
#include <utility>

namespace mluabind {

struct SelfOperand
{
};
template <class X>
struct OtherOperand
{
};

inline constexpr SelfOperand self{};
template <class X>
constexpr OtherOperand<X> other()
{
    return {};
}

} // namespace mluabind

namespace mluabind::i {

// Left undefined for anything but the two placeholders, so Apply cannot be formed for another
// operand.
template <class Operand, class T>
struct OperandType;
template <class T>
struct OperandType<SelfOperand, T>
{
    using type = const T&;
};
// X is used exactly as written: other<float>() makes a float parameter, other<const float&>() a
// reference.
template <class X, class T>
struct OperandType<OtherOperand<X>, T>
{
    using type = X;
};

template <class Operand>
constexpr bool IsOperand = false;
template <>
inline constexpr bool IsOperand<SelfOperand> = true;
template <class X>
inline constexpr bool IsOperand<OtherOperand<X>> = true;

template <LuaOperatorId Id>
struct ApplyOperator;

// The trailing decltype keeps the operator's own result type. Do deduces its operands by value, so
// a class operand has to be copyable.
#define MLUABIND_BINARY_OPERATOR(id, symbol)                                                                         \
    template <>                                                                                                      \
    struct ApplyOperator<id>                                                                                         \
    {                                                                                                                \
        template <class A, class B>                                                                                  \
        static auto Do(A a, B b) -> decltype(std::forward<A>(a) symbol std::forward<B>(b))                           \
        {                                                                                                            \
            return std::forward<A>(a) symbol std::forward<B>(b);                                                     \
        }                                                                                                            \
    };
MLUABIND_BINARY_OPERATOR(OperatorAdd, +)
MLUABIND_BINARY_OPERATOR(OperatorSub, -)
MLUABIND_BINARY_OPERATOR(OperatorMul, *)
MLUABIND_BINARY_OPERATOR(OperatorDiv, /)
MLUABIND_BINARY_OPERATOR(OperatorMod, %)
MLUABIND_BINARY_OPERATOR(OperatorEq, ==)
MLUABIND_BINARY_OPERATOR(OperatorLt, <)
MLUABIND_BINARY_OPERATOR(OperatorLe, <=)
#undef MLUABIND_BINARY_OPERATOR

// Right is void for "__unm".
template <LuaOperatorId Id, class Left, class Right>
struct OperatorExpression
{
    // For self * other<float>(), A<T> is const T& and B<T> is float, so Apply takes (const T&,
    // float); with the operands swapped it takes (float, const T&).
    template <class T>
    using A = typename OperandType<Left, T>::type;
    template <class T>
    using B = typename OperandType<Right, T>::type;
    template <class T>
    using Result = decltype(ApplyOperator<Id>::Do(std::declval<A<T>>(), std::declval<B<T>>()));

    template <class T>
    static Result<T> Apply(A<T> a, B<T> b)
    {
        return ApplyOperator<Id>::Do(std::forward<A<T>>(a), std::forward<B<T>>(b));
    }
};

// void has no OperandType, so the primary template cannot serve here; this one takes a single
// operand and negates it without ApplyOperator.
template <class Operand>
struct OperatorExpression<OperatorUnm, Operand, void>
{
    template <class T>
    using A = typename OperandType<Operand, T>::type;

    template <class T>
    static decltype(-std::declval<A<T>>()) Apply(A<T> a)
    {
        return -std::forward<A<T>>(a);
    }
};

} // namespace mluabind::i

namespace mluabind {

// Both operands must be placeholders: self + 1.0f finds no match here and has to be written self +
// other<float>(). L and R are deduced by value, which drops the const of self and lets IsOperand
// match.
#define MLUABIND_OPERATOR_EXPRESSION(id, symbol)                                                                     \
    template <class L, class R, class = std::enable_if_t<i::IsOperand<L> && i::IsOperand<R>>>                      \
    constexpr i::OperatorExpression<i::id, L, R> operator symbol(L, R)                                               \
    {                                                                                                                \
        return {};                                                                                                   \
    }
// Each id needs its ApplyOperator above. > and >= need no entry, since Lua evaluates a > b as b <
// a.
MLUABIND_OPERATOR_EXPRESSION(OperatorAdd, +)
MLUABIND_OPERATOR_EXPRESSION(OperatorSub, -)
MLUABIND_OPERATOR_EXPRESSION(OperatorMul, *)
MLUABIND_OPERATOR_EXPRESSION(OperatorDiv, /)
MLUABIND_OPERATOR_EXPRESSION(OperatorMod, %)
MLUABIND_OPERATOR_EXPRESSION(OperatorEq, ==)
MLUABIND_OPERATOR_EXPRESSION(OperatorLt, <)
MLUABIND_OPERATOR_EXPRESSION(OperatorLe, <=)
#undef MLUABIND_OPERATOR_EXPRESSION

template <class Operand, class = std::enable_if_t<i::IsOperand<Operand>>>
constexpr i::OperatorExpression<i::OperatorUnm, Operand, void> operator-(Operand)
{
    return {};
}

} // namespace mluabind
