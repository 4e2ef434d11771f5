#pragma once
// Iterator objects over a container, in the shape scripts walk lists with:
// Get the current element, Next to advance, IsEnd to stop. An iterator
// without a container is at its end.
//
// An iterator that a script holds may outlive its position: the engine may
// take elements out (or a vector may move them) between two script calls,
// and a new element may then come to the freed address. IsValid tells,
// without touching freed memory, whether the position is still one of the
// container's and still holds the element the iterator came to; script
// bindings ask it before every Get and Next. The element is known by its
// life token (its own, or that of the object a counted pointer element
// holds), so an element that has ended is never taken for the new one at
// its address. Where that element lives in the container's own node (a list
// of tracked objects), its token alone answers; elsewhere IsValid walks the
// container, so engine loops do not ask.
#include "zu/misc/LifeToken.h"

#include <iterator>
#include <memory>

namespace zu::misc {

// How the elements of a container type are told apart from any element that
// comes later to the same place: by the tracked object standing for each
// (the element itself when it tracks its life, else the object a counted
// pointer element holds; null for an element without one). The binding
// that hands the container's iterators to scripts fills it in, where the
// element types are complete; until then an iterator knows its elements
// by their positions alone.
template <class Container>
struct ElementIdentity
{
    // From the element's address.
    static inline const CLifeTracked* (*of)(const void* element) = nullptr;
    // The tracked object is the element itself, in a node of the container's own.
    static inline bool livesInItsNode = false;
};

namespace detail {

// Whether position is one of the container's positions or its end. Only
// positions are compared, none is dereferenced.
template <class Container, class Position>
bool HoldsPosition(Container& container, const Position& position)
{
    for (auto it = container.begin(); it != container.end(); ++it)
        if (Position(it) == position)
            return true;
    return Position(container.end()) == position;
}

// The element an iterator came to, and whether a position still holds it.
template <class Container, class Position>
class CElementMark
{
public:
    template <class C>
    void Take(C& container, const Position& position)
    {
        const auto identify = ElementIdentity<Container>::of;
        if (!identify)
            return;
        const CLifeTracked* element =
            position == Position(container.end()) ? nullptr : identify(std::addressof(*position));
        m_Element = element;
        m_Life.Set(element ? element->GetLifeToken() : nullptr);
    }

    template <class C>
    bool Holds(C& container, const Position& position) const
    {
        if (!m_Element) // at the end, or at an element known by its position alone
            return HoldsPosition(container, position);
        if (!m_Life.IsAlive())
            return false;
        // A tracked element that lives in the container's own node ends with
        // it: while the element lives, its node is still in the container.
        if (ElementIdentity<Container>::livesInItsNode)
            return true;
        return HoldsPosition(container, position) &&
               ElementIdentity<Container>::of(std::addressof(*position)) == m_Element;
    }

private:
    const CLifeTracked* m_Element = nullptr;
    CLifeTokenLink m_Life;
};

} // namespace detail

template <class Container>
class CGenericIterator
{
public:
    typedef typename Container::iterator Position;
    typedef typename Container::value_type Element;
    // Element& for most containers, const Element& where the container forbids changes (sets).
    typedef typename std::iterator_traits<Position>::reference Reference;

    CGenericIterator() : m_Container(nullptr), m_Position() {}
    explicit CGenericIterator(Container& container) : m_Container(&container), m_Position(container.begin())
    {
        m_Mark.Take(container, m_Position);
    }
    CGenericIterator(Container& container, Position position) : m_Container(&container), m_Position(position)
    {
        m_Mark.Take(container, m_Position);
    }

    Reference Get() { return *m_Position; }
    const Element& Get() const { return *m_Position; }
    // Does not test for the end: the caller asks IsEnd first.
    CGenericIterator& Next()
    {
        ++m_Position;
        m_Mark.Take(*m_Container, m_Position);
        return *this;
    }
    // To the container's end (a script's iterator whose position has gone
    // ends its walk there).
    void ToEnd()
    {
        if (!m_Container)
            return;
        m_Position = m_Container->end();
        m_Mark.Take(*m_Container, m_Position);
    }
    bool IsEnd() const { return !m_Container || m_Position == m_Container->end(); }
    bool IsValid() const { return !m_Container || m_Mark.Holds(*m_Container, m_Position); }

private:
    Container* m_Container;
    Position m_Position;
    detail::CElementMark<Container, Position> m_Mark;
};

template <class Container>
class CConstGenericIterator
{
public:
    typedef typename Container::const_iterator Position;
    typedef typename Container::value_type Element;

    CConstGenericIterator() : m_Container(nullptr), m_Position() {}
    explicit CConstGenericIterator(const Container& container)
        : m_Container(&container), m_Position(container.begin())
    {
        m_Mark.Take(container, m_Position);
    }
    CConstGenericIterator(const Container& container, Position position)
        : m_Container(&container), m_Position(position)
    {
        m_Mark.Take(container, m_Position);
    }

    const Element& Get() const { return *m_Position; }
    // Does not test for the end: the caller asks IsEnd first.
    CConstGenericIterator& Next()
    {
        ++m_Position;
        m_Mark.Take(*m_Container, m_Position);
        return *this;
    }
    // To the container's end (a script's iterator whose position has gone
    // ends its walk there).
    void ToEnd()
    {
        if (!m_Container)
            return;
        m_Position = m_Container->end();
        m_Mark.Take(*m_Container, m_Position);
    }
    bool IsEnd() const { return !m_Container || m_Position == m_Container->end(); }
    bool IsValid() const { return !m_Container || m_Mark.Holds(*m_Container, m_Position); }

private:
    const Container* m_Container;
    Position m_Position;
    detail::CElementMark<Container, Position> m_Mark;
};

} // namespace zu::misc
