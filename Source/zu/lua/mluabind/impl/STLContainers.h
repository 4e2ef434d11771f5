#pragma once
// Container binding templates: the methods every standard container shares
// (BindBasicSTLContainer), an iterator class (BindBasicSTLBidirectionalIterator)
// and a whole list type with its iterator classes (mluabind::BindList).
//
// Every operation checks what a script gives it before the container sees it:
// iterators of this container at valid positions, ranges in order, a list
// that is not empty for front, back and the pops, and counts the container
// can hold. Misuse is a script error; nothing reaches undefined behaviour or
// a thrown exception. An operation that lets elements go first ends the
// script's views of the elements and its iterators (ElementStorage.h).
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/STLIterators.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>

namespace mluabind::i {

template <class C>
struct ContainerOperations
{
    template <IteratorKind K>
    using Holder = STLIteratorHolder<C, K>;
    using Iterator = Holder<IteratorKind::Forward>;
    using Element = typename C::value_type;

    template <IteratorKind K>
    static Holder<K> BeginOf(typename IteratorKindTraits<C, K>::Container& container)
    {
        return Holder<K>(container, IteratorKindTraits<C, K>::Begin(container));
    }
    template <IteratorKind K>
    static Holder<K> EndOf(typename IteratorKindTraits<C, K>::Container& container)
    {
        return Holder<K>(container, IteratorKindTraits<C, K>::End(container));
    }

    // The container is about to let elements go (or hand them to another,
    // or move them to other positions).
    static void ElementsGo(const C& container) { LetElementsGo(container); }

    static size_t Size(const C& container) { return container.size(); }
    static bool Empty(const C& container) { return container.empty(); }
    static void Clear(C& container)
    {
        ElementsGo(container);
        container.clear();
    }
    // The other container's views end as an argument handed over to change.
    static void Swap(C& container, C& other)
    {
        ElementsGo(container);
        container.swap(other);
    }

    // True for an iterator of this container at a valid position.
    static bool IsOwnPosition(const C& container, const Iterator& position, const char* who, bool needsElement)
    {
        if (!position.BelongsTo(container)) {
            ReportForeignIterator(who);
            return false;
        }
        return position.Check(who, needsElement);
    }

    // The element after the erased one; nil when nothing was erased.
    static std::optional<Iterator> Erase(C& container, const Iterator& position)
    {
        if (!IsOwnPosition(container, position, "erase", true))
            return std::nullopt;
        ElementsGo(container);
        return Iterator(container, container.erase(position.Get()));
    }
    static std::optional<Iterator> EraseRange(C& container, const Iterator& first, const Iterator& last)
    {
        if (!IsOwnPosition(container, first, "erase", false) || !IsRange(first, last, "erase"))
            return std::nullopt;
        ElementsGo(container);
        return Iterator(container, container.erase(first.Get(), last.Get()));
    }

    // The elements of a checked range that fits (see Fits); copied first when
    // they are this container's own, which the container's range operations
    // do not allow.
    template <IteratorKind K, class Use>
    static void WithRange(const C& container, const Holder<K>& first, const Holder<K>& last, bool keepsElements,
                          const char* who, Use use)
    {
        if (!IsRange(first, last, who))
            return;
        const auto length = static_cast<size_t>(std::distance(first.Get(), last.Get()));
        if (!Fits(container, length, keepsElements, who))
            return;
        if (first.GetContainer() == &container) {
            const std::vector<Element> copy(first.Get(), last.Get());
            use(copy.begin(), copy.end());
        } else {
            use(first.Get(), last.Get());
        }
    }

    template <IteratorKind K>
    static void InsertRange(C& container, const Iterator& position, const Holder<K>& first, const Holder<K>& last)
    {
        if (!IsOwnPosition(container, position, "insert", false))
            return;
        WithRange(container, first, last, true, "insert", [&](auto begin, auto end) {
            // A random-access container moves its elements to make room.
            if constexpr (HasRandomAccess<C>)
                ElementsGo(container);
            container.insert(position.Get(), begin, end);
        });
    }

    // Scripts may not grow a container past this many bytes of elements: far
    // more than a game script needs and well below the memory of any machine
    // the engine runs on. A wild count is refused as a script error before
    // the standard library sees it, which would throw on the allocation (the
    // engine catches no exceptions) or exhaust the memory first.
    static constexpr size_t kMaxScriptContainerBytes = size_t(256) << 20;
    // List nodes carry two links besides the element.
    static constexpr size_t kElementFootprint =
        HasRandomAccess<C> ? sizeof(Element) : sizeof(Element) + 2 * sizeof(void*);

    static size_t MaxElements(const C& container)
    {
        return std::min<size_t>(container.max_size(), kMaxScriptContainerBytes / kElementFootprint);
    }
    // A count of elements the container can hold; reports others.
    static bool IsHoldable(const C& container, size_t count, const char* who)
    {
        if (count <= MaxElements(container))
            return true;
        ReportTooManyElements(who, static_cast<unsigned long>(count));
        return false;
    }
    // Room for `extra` more elements; reports otherwise.
    static bool HasRoom(const C& container, size_t extra, const char* who)
    {
        const size_t limit = MaxElements(container);
        if (container.size() <= limit && extra <= limit - container.size())
            return true;
        ReportTooManyElements(who, static_cast<unsigned long>(extra));
        return false;
    }
    // Whether `added` elements fit: beside the present ones when they stay,
    // in their place when they go (an assignment).
    static bool Fits(const C& container, size_t added, bool keepsElements, const char* who)
    {
        return keepsElements ? HasRoom(container, added, who) : IsHoldable(container, added, who);
    }
};

// The shared part of a container class: constructors () and an explicit copy,
// begin, _end, rbegin, rend, size, empty, clear, erase, insert of ranges, swap.
template <class C>
CCl<C>& BindBasicSTLContainer(const char* name)
{
    using Ops = ContainerOperations<C>;
    using K = IteratorKind;
    return Class<C>(name)
        .template Constructor<>()
        .template Constructor<const C&>(NoPolicy(), true)
        .Method("begin", &Ops::template BeginOf<K::Forward>)
        .Method("begin", &Ops::template BeginOf<K::ConstForward>)
        .Method("_end", &Ops::template EndOf<K::Forward>)
        .Method("_end", &Ops::template EndOf<K::ConstForward>)
        .Method("rbegin", &Ops::template BeginOf<K::Reverse>)
        .Method("rbegin", &Ops::template BeginOf<K::ConstReverse>)
        .Method("rend", &Ops::template EndOf<K::Reverse>)
        .Method("rend", &Ops::template EndOf<K::ConstReverse>)
        .Method("size", &Ops::Size)
        .Method("empty", &Ops::Empty)
        .Method("clear", &Ops::Clear)
        .Method("erase", &Ops::Erase)
        .Method("erase", &Ops::EraseRange)
        .Method("insert", &Ops::template InsertRange<K::Forward>)
        .Method("insert", &Ops::template InsertRange<K::ConstForward>)
        .Method("insert", &Ops::template InsertRange<K::Reverse>)
        .Method("insert", &Ops::template InsertRange<K::ConstReverse>)
        .Method("swap", &Ops::Swap);
}

template <class C, IteratorKind K>
struct IteratorOperations
{
    using Holder = STLIteratorHolder<C, K>;

    static void Inc(Holder& iterator) { iterator.Increment(); }
    static void Dec(Holder& iterator) { iterator.Decrement(); }

    // The element at the iterator: a view of a class element (nil at the
    // end), a fundamental element by value.
    static ElementView<typename Holder::Reference> Value(const Holder& iterator)
    {
        if (!iterator.Check("iterator.value", true))
            return {};
        return ToElementView<typename Holder::Reference>(*iterator.Get(), iterator.GetContainer());
    }
    static void SetValue(Holder& iterator, const typename Holder::Element& value)
    {
        if (!iterator.Check("iterator.value", true))
            return;
        // An element that is itself a container lets its own elements go.
        LetElementsGo(*iterator.Get());
        *iterator.Get() = value;
    }

    // "__eq": the same position of one container. Iterators the container
    // has let go are refused here too: a position that came back must not
    // meet a new iterator's.
    static bool Equal(const Holder& left, const Holder& right)
    {
        return left.Check("iterator.__eq", false) && right.Check("iterator.__eq", false) && left == right;
    }
};

// An iterator class of one kind: inc, dec and "__eq"; the caller adds `value`.
template <class C, IteratorKind K>
struct BindBasicSTLBidirectionalIterator
{
    static CCl<STLIteratorHolder<C, K>>& Do(const char* name)
    {
        using Ops = IteratorOperations<C, K>;
        return Class<STLIteratorHolder<C, K>>(name)
            .Method("inc", &Ops::Inc)
            .Method("dec", &Ops::Dec)
            .Operator(OperatorEq, &Ops::Equal);
    }
};

// The property `value`: with a setter for the mutable kinds, without for the const ones.
template <class C, IteratorKind K>
CCl<STLIteratorHolder<C, K>>& WithValue(CCl<STLIteratorHolder<C, K>>& klass)
{
    using Ops = IteratorOperations<C, K>;
    if constexpr (IteratorKindTraits<C, K>::isConst)
        return klass.Property("value", &Ops::Value);
    else
        return klass.Property("value", &Ops::Value, &Ops::SetValue);
}

template <class T, class = void>
constexpr bool HasLess = false;
template <class T>
constexpr bool HasLess<T, std::void_t<decltype(std::declval<const T&>() < std::declval<const T&>())>> = true;
template <class T, class = void>
constexpr bool HasEqual = false;
template <class T>
constexpr bool HasEqual<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>> = true;

template <class L>
struct ListOperations : ContainerOperations<L>
{
    using Base = ContainerOperations<L>;
    using Iterator = typename Base::Iterator;
    using Element = typename Base::Element;
    template <IteratorKind K>
    using Holder = typename Base::template Holder<K>;

    static L* MakeWithCount(size_t count)
    {
        return Base::IsHoldable(L(), count, "list") ? new L(count) : nullptr;
    }
    static L* MakeFilled(size_t count, const Element& element)
    {
        return Base::IsHoldable(L(), count, "list") ? new L(count, element) : nullptr;
    }

    static void AssignCount(L& list, size_t count, const Element& element)
    {
        if (!Base::IsHoldable(list, count, "assign"))
            return;
        Base::ElementsGo(list);
        list.assign(count, element);
    }
    template <IteratorKind K>
    static void AssignRange(L& list, const Holder<K>& first, const Holder<K>& last)
    {
        Base::WithRange(list, first, last, false, "assign", [&](auto begin, auto end) {
            Base::ElementsGo(list);
            list.assign(begin, end);
        });
    }

    // The first or last element (`who` names which) of a list that has one.
    template <class Reference>
    static ElementView<Reference> End(const L& list, bool last, const char* who)
    {
        if (list.empty()) {
            ReportEmptyContainer(who);
            return {};
        }
        auto& element = const_cast<L&>(list);
        return ToElementView<Reference>(last ? element.back() : element.front(), &list);
    }
    static ElementView<Element&> Front(L& list) { return End<Element&>(list, false, "front"); }
    static ElementView<const Element&> FrontConst(const L& list) { return End<const Element&>(list, false, "front"); }
    static ElementView<Element&> Back(L& list) { return End<Element&>(list, true, "back"); }
    static ElementView<const Element&> BackConst(const L& list) { return End<const Element&>(list, true, "back"); }

    static void InsertCount(L& list, const Iterator& position, size_t count, const Element& element)
    {
        if (Base::IsOwnPosition(list, position, "insert", false) && Base::HasRoom(list, count, "insert"))
            list.insert(position.Get(), count, element);
    }
    static std::optional<Iterator> InsertOne(L& list, const Iterator& position, const Element& element)
    {
        if (!Base::IsOwnPosition(list, position, "insert", false) || !Base::HasRoom(list, 1, "insert"))
            return std::nullopt;
        return Iterator(list, list.insert(position.Get(), element));
    }

    static size_t MaxSize(const L& list) { return list.max_size(); }
    // The other list's elements move into this one; its views end as an
    // argument handed over to change.
    static void Merge(L& list, L& other) { list.merge(other); }
    static void PopBack(L& list)
    {
        if (list.empty()) {
            ReportEmptyContainer("pop_back");
            return;
        }
        Base::ElementsGo(list);
        list.pop_back();
    }
    static void PopFront(L& list)
    {
        if (list.empty()) {
            ReportEmptyContainer("pop_front");
            return;
        }
        Base::ElementsGo(list);
        list.pop_front();
    }
    static void PushBack(L& list, const Element& element)
    {
        if (Base::HasRoom(list, 1, "push_back"))
            list.push_back(element);
    }
    static void PushFront(L& list, const Element& element)
    {
        if (Base::HasRoom(list, 1, "push_front"))
            list.push_front(element);
    }
    static void Remove(L& list, const Element& element)
    {
        Base::ElementsGo(list);
        list.remove(element);
    }
    static void Reverse(L& list) { list.reverse(); }
    static void ResizeFilled(L& list, size_t count, const Element& element)
    {
        if (!Base::IsHoldable(list, count, "resize"))
            return;
        Shrinks(list, count);
        list.resize(count, element);
    }
    static void Resize(L& list, size_t count)
    {
        if (!Base::IsHoldable(list, count, "resize"))
            return;
        Shrinks(list, count);
        list.resize(count);
    }

private:
    // A resize to fewer elements lets the last ones go.
    static void Shrinks(const L& list, size_t count)
    {
        if (count < list.size())
            Base::ElementsGo(list);
    }
};

} // namespace mluabind::i

namespace mluabind {

// A list type L for scripts: a declaration scope holding the list class
// `name` and, nested under it, its classes "iterator", "const_iterator",
// "reverse_iterator" and "const_reverse_iterator" (each with `value`). The
// list's merge and remove are declared when its elements can be ordered and
// compared.
template <class L>
i::DeclaratorClass& BindList(const char* name)
{
    using i::IteratorKind;
    using Ops = i::ListOperations<L>;
    i::DeclaratorClass& iterators =
        *Declare(name) +
        i::WithValue(i::BindBasicSTLBidirectionalIterator<L, IteratorKind::Forward>::Do("iterator")) +
        i::WithValue(i::BindBasicSTLBidirectionalIterator<L, IteratorKind::ConstForward>::Do("const_iterator")) +
        i::WithValue(i::BindBasicSTLBidirectionalIterator<L, IteratorKind::Reverse>::Do("reverse_iterator")) +
        i::WithValue(
            i::BindBasicSTLBidirectionalIterator<L, IteratorKind::ConstReverse>::Do("const_reverse_iterator"));

    i::CCl<L>& list = i::BindBasicSTLContainer<L>(name)
                          .template ConstructorWith<&Ops::MakeWithCount>()
                          .template ConstructorWith<&Ops::MakeFilled>()
                          .Method("assign", &Ops::AssignCount)
                          .Method("assign", &Ops::template AssignRange<IteratorKind::Forward>)
                          .Method("assign", &Ops::template AssignRange<IteratorKind::ConstForward>)
                          .Method("assign", &Ops::template AssignRange<IteratorKind::Reverse>)
                          .Method("assign", &Ops::template AssignRange<IteratorKind::ConstReverse>)
                          .Method("back", &Ops::Back)
                          .Method("back", &Ops::BackConst)
                          .Method("front", &Ops::Front)
                          .Method("front", &Ops::FrontConst)
                          .Method("insert", &Ops::InsertCount)
                          .Method("insert", &Ops::InsertOne)
                          .Method("max_size", &Ops::MaxSize)
                          .Method("pop_back", &Ops::PopBack)
                          .Method("pop_front", &Ops::PopFront)
                          .Method("push_back", &Ops::PushBack)
                          .Method("push_front", &Ops::PushFront)
                          .Method("reverse", &Ops::Reverse)
                          .Method("resize", &Ops::ResizeFilled)
                          .Method("resize", &Ops::Resize);
    if constexpr (i::HasLess<typename L::value_type>)
        list.Method("merge", &Ops::Merge);
    if constexpr (i::HasEqual<typename L::value_type>)
        list.Method("remove", &Ops::Remove);
    return *Declare("") + list + iterators;
}

} // namespace mluabind
