#pragma once
// Iterator objects over a container, in the shape scripts walk lists with:
// Get the current element, Next to advance, IsEnd to stop. An iterator
// without a container is at its end.
//
// An iterator that a script holds may outlive its position: the engine may
// take elements out (or a vector may move them) between two script calls.
// IsValid tells, without touching the position's element, whether the
// position is still one of the container's; script bindings ask it before
// every Get and Next. It walks the container, so engine loops do not ask.
#include <iterator>

namespace zu::misc {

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
    explicit CGenericIterator(Container& container) : m_Container(&container), m_Position(container.begin()) {}
    CGenericIterator(Container& container, Position position) : m_Container(&container), m_Position(position) {}

    Reference Get() { return *m_Position; }
    const Element& Get() const { return *m_Position; }
    // Does not test for the end: the caller asks IsEnd first.
    CGenericIterator& Next()
    {
        ++m_Position;
        return *this;
    }
    bool IsEnd() const { return !m_Container || m_Position == m_Container->end(); }
    bool IsValid() const { return !m_Container || detail::HoldsPosition(*m_Container, m_Position); }

private:
    Container* m_Container;
    Position m_Position;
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
    }
    CConstGenericIterator(const Container& container, Position position)
        : m_Container(&container), m_Position(position)
    {
    }

    const Element& Get() const { return *m_Position; }
    // Does not test for the end: the caller asks IsEnd first.
    CConstGenericIterator& Next()
    {
        ++m_Position;
        return *this;
    }
    bool IsEnd() const { return !m_Container || m_Position == m_Container->end(); }
    bool IsValid() const { return !m_Container || detail::HoldsPosition(*m_Container, m_Position); }

private:
    const Container* m_Container;
    Position m_Position;
};

} // namespace zu::misc
