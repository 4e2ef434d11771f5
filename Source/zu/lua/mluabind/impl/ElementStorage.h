#pragma once
// The life of the elements a bound container holds. A script's view of an
// element (a list's front or back, an iterator's value) points into the
// container's storage, and a script's iterator stands at a position of it;
// the container lets elements go on its own (clear, erase, a pop, an
// assignment, a swap with a container that is then collected) while it lives
// on, and may give their memory to new elements. So views and iterators link
// the token of the container's elements, which ends whenever a bound call may
// have let elements go, and when the container itself goes: they refuse every
// use from then on, even when a new element has come to the same address. A
// view or iterator made after that links a new token.
//
// The tokens are kept by container address. Every bound operation of a
// container that lets elements go (or moves them to other positions) renews
// its token (STLContainers.h, StdString.h), any other bound call that is
// handed the container to change (a non-const reference or pointer) renews
// it before the call (ClassParameters.h), and a container the script side
// destroys renews it first (Class.h). Engine code that changes or frees a
// container it has handed to scripts by reference renews it too; the
// engine's bindings hand out no such container (the renderer's modes fill a
// list the script owns). Main thread only.
#include "zu/misc/LifeToken.h"

#include <type_traits>
#include <utility>

namespace mluabind::i {

// Whether C is a container whose elements scripts reach through views and
// iterators: a standard container (of any element: an iterator over numbers
// or characters is a position among the elements too).
template <class C, class = void>
constexpr bool kHasElementViews = false;
template <class C>
constexpr bool kHasElementViews<
    C, std::void_t<typename C::value_type, typename C::iterator, decltype(std::declval<C&>().clear())>> = true;

// The token of the elements the container holds now, made on first use.
zu::misc::CLifeToken* ElementsLife(const void* container);
// The container may have let elements go: views made before refuse every use.
void RenewElements(const void* container);

// The object is about to be changed as a whole (assigned over, swapped,
// cleared): when it is a container, its elements go.
template <class T>
void LetElementsGo(const T& object)
{
    if constexpr (kHasElementViews<T>)
        RenewElements(&object);
}

} // namespace mluabind::i
