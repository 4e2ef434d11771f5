#pragma once
// Iterators of standard containers as scripts hold them.
//
// A script iterator keeps its container and its position, so that every use
// can be checked first: a position the container may have let go, the end
// where an element is needed, or an iterator of another container where one
// of this container is needed is reported as a script error instead of
// reaching undefined behaviour.
//
// A position is only as good as the elements it was taken among: once the
// container may have let elements go (ElementStorage.h), the iterator is
// refused for good, even where a new element has since come to the same
// address or offset, so it never reads, erases or inserts at an element it
// was not given. The end of a list in forward order is the list's own and
// no element's: it stays usable while the list lives, as the standard list
// keeps it. Positions of random-access containers are kept as offsets from
// the kind's beginning, and are checked against the length too.
#include "zu/lua/mluabind/impl/ElementStorage.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/misc/LifeToken.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>

namespace mluabind::i {

enum class IteratorKind
{
    Forward,
    ConstForward,
    Reverse,
    ConstReverse,
};

template <class C, IteratorKind K>
struct IteratorKindTraits
{
    static constexpr bool isConst = K == IteratorKind::ConstForward || K == IteratorKind::ConstReverse;
    static constexpr bool isReverse = K == IteratorKind::Reverse || K == IteratorKind::ConstReverse;
    using Container = std::conditional_t<isConst, const C, C>;
    using Iterator =
        std::conditional_t<isReverse,
                           std::conditional_t<isConst, typename C::const_reverse_iterator, typename C::reverse_iterator>,
                           std::conditional_t<isConst, typename C::const_iterator, typename C::iterator>>;

    static Iterator Begin(Container& container)
    {
        if constexpr (isReverse)
            return container.rbegin();
        else
            return container.begin();
    }
    static Iterator End(Container& container)
    {
        if constexpr (isReverse)
            return container.rend();
        else
            return container.end();
    }
};

template <class C>
constexpr bool HasRandomAccess =
    std::is_base_of_v<std::random_access_iterator_tag,
                      typename std::iterator_traits<typename C::iterator>::iterator_category>;

template <class C, IteratorKind K>
class STLIteratorHolder
{
    static_assert(kHasElementViews<C>, "scripts' iterators follow the life of their container's elements");

public:
    using Traits = IteratorKindTraits<C, K>;
    using Container = typename Traits::Container;
    using Iterator = typename Traits::Iterator;
    using Element = typename C::value_type;
    using Reference = typename std::iterator_traits<Iterator>::reference;
    using Position = std::conditional_t<HasRandomAccess<C>, size_t, Iterator>;

    STLIteratorHolder() = default;
    STLIteratorHolder(Container& container, Iterator iterator)
        : m_Container(&container), m_Position(ToPosition(container, iterator))
    {
        Arrive();
    }

    Container* GetContainer() const { return m_Container; }
    bool BelongsTo(const C& container) const { return m_Container == &container; }

    // A position of its container, its end included: the container has let
    // no element go since the iterator came to it.
    bool IsValid() const
    {
        if (!m_Container || !(m_AtOwnEnd || m_Elements.IsAlive()))
            return false;
        if constexpr (HasRandomAccess<C>)
            return m_Position <= m_Container->size();
        else
            return true;
    }
    // For a valid position.
    Iterator Get() const
    {
        if constexpr (HasRandomAccess<C>)
            return Traits::Begin(*m_Container) + static_cast<std::ptrdiff_t>(m_Position);
        else
            return m_Position;
    }
    bool AtEnd() const { return Get() == Traits::End(*m_Container); }

    // True when the position is valid, and not the end when an element is
    // needed; reports as `who` otherwise.
    bool Check(const char* who, bool needsElement) const
    {
        if (!IsValid()) {
            ReportInvalidIterator(who);
            return false;
        }
        if (needsElement && AtEnd()) {
            ReportIteratorAtEnd(who);
            return false;
        }
        return true;
    }

    // A step the iterator cannot take from a position its container let go
    // takes it to the container's end after the report, so that a walk
    // ends there instead of repeating the refused step for ever.
    void Increment()
    {
        if (!IsValid()) {
            ReportInvalidIterator("iterator.inc");
            ToEnd();
        } else if (AtEnd()) {
            ReportIteratorAtEnd("iterator.inc");
        } else {
            Move(1);
        }
    }
    void Decrement()
    {
        if (!IsValid()) {
            ReportInvalidIterator("iterator.dec");
            ToEnd();
            return;
        }
        if (Get() == Traits::Begin(*m_Container))
            ReportIteratorAtBeginning("iterator.dec");
        else
            Move(-1);
    }

    // The number of steps from the kind's beginning (random access only).
    size_t Offset() const { return m_Position; }
    // A copy moved by delta steps, within the container (random access only).
    std::optional<STLIteratorHolder> MovedBy(std::ptrdiff_t delta, const char* who) const
    {
        if (!Check(who, false))
            return std::nullopt;
        const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(m_Position) + delta;
        if (target < 0 || static_cast<size_t>(target) > m_Container->size()) {
            ReportPositionOutOfRange(who, static_cast<unsigned long>(target), m_Container->size());
            return std::nullopt;
        }
        STLIteratorHolder moved(*this);
        moved.m_Position = static_cast<size_t>(target);
        return moved;
    }

    friend bool operator==(const STLIteratorHolder& a, const STLIteratorHolder& b)
    {
        return a.m_Container == b.m_Container && (!a.m_Container || a.m_Position == b.m_Position);
    }

private:
    // The standard list's end in forward order is a part of the list itself,
    // not of an element; a reverse kind's end stands on the first element.
    static constexpr bool kHasOwnEnd = !HasRandomAccess<C> && !Traits::isReverse;

    static Position ToPosition(Container& container, Iterator iterator)
    {
        if constexpr (HasRandomAccess<C>)
            return static_cast<size_t>(iterator - Traits::Begin(container));
        else
            return iterator;
    }
    // The position has just been taken among the container's present
    // elements: it lives as long as they do (or as the list, at its own end).
    void Arrive()
    {
        if constexpr (kHasOwnEnd) {
            m_AtOwnEnd = m_Position == Traits::End(*m_Container);
            if (m_AtOwnEnd)
                return;
        }
        if (!m_Elements.IsAlive())
            m_Elements.Set(ElementsLife(m_Container));
    }
    void ToEnd()
    {
        if (!m_Container)
            return;
        m_Position = ToPosition(*m_Container, Traits::End(*m_Container));
        Arrive();
    }
    void Move(std::ptrdiff_t delta)
    {
        if constexpr (HasRandomAccess<C>) {
            m_Position = static_cast<size_t>(static_cast<std::ptrdiff_t>(m_Position) + delta);
        } else {
            if (delta > 0)
                ++m_Position;
            else
                --m_Position;
            Arrive();
        }
    }

    Container* m_Container = nullptr;
    Position m_Position{};
    zu::misc::CLifeTokenLink m_Elements; // the elements the position was taken among
    bool m_AtOwnEnd = false;             // at the list's own end, which outlives its elements
};

// An iterator keeps a script-owned container alive like a view does.
template <class C, IteratorKind K>
struct IsViewOfSource<STLIteratorHolder<C, K>> : std::true_type
{
};

// Whether [first, last) is a range of one container, first not after last.
template <class C, IteratorKind K>
bool IsRange(const STLIteratorHolder<C, K>& first, const STLIteratorHolder<C, K>& last, const char* who)
{
    if (!first.Check(who, false) || !last.Check(who, false))
        return false;
    if (first.GetContainer() != last.GetContainer()) {
        ReportForeignIterator(who);
        return false;
    }
    bool ordered;
    if constexpr (HasRandomAccess<C>) {
        ordered = first.Offset() <= last.Offset();
    } else {
        using Traits = IteratorKindTraits<C, K>;
        const auto end = Traits::End(*first.GetContainer());
        auto walk = first.Get();
        while (walk != last.Get() && walk != end)
            ++walk;
        ordered = walk == last.Get();
    }
    if (!ordered)
        ReportInvalidIterator(who);
    return ordered;
}

} // namespace mluabind::i
