#pragma once
// Iterators of standard containers as scripts hold them.
//
// A script iterator keeps its container and its position, so that every use
// can be checked first: a position the container no longer has (the element
// was erased, the string was shortened), the end where an element is needed,
// or an iterator of another container where one of this container is needed
// is reported as a script error instead of reaching undefined behaviour.
// Positions of random-access containers are kept as offsets from the kind's
// beginning; those of other containers as the iterator, found again by
// walking the container (the lists scripts see are short).
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/Parameters.h"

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
    }

    Container* GetContainer() const { return m_Container; }
    bool BelongsTo(const C& container) const { return m_Container == &container; }

    // A position of its container, its end included.
    bool IsValid() const
    {
        if (!m_Container)
            return false;
        if constexpr (HasRandomAccess<C>) {
            return m_Position <= m_Container->size();
        } else {
            const Iterator end = Traits::End(*m_Container);
            for (Iterator walk = Traits::Begin(*m_Container);; ++walk) {
                if (walk == m_Position)
                    return true;
                if (walk == end)
                    return false;
            }
        }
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

    void Increment()
    {
        if (Check("iterator.inc", true))
            Move(1);
    }
    void Decrement()
    {
        if (!Check("iterator.dec", false))
            return;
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
    static Position ToPosition(Container& container, Iterator iterator)
    {
        if constexpr (HasRandomAccess<C>)
            return static_cast<size_t>(iterator - Traits::Begin(container));
        else
            return iterator;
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
        }
    }

    Container* m_Container = nullptr;
    Position m_Position{};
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
