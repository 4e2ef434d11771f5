/*
 * Wraps each string operation in a static function that checks a script's arguments, reports
 * misuse under the method's name, and only then calls the standard string. Functions that change
 * the string first announce through ElementsGo that its elements go, where offsets kept by
 * iterators would lose their meaning, and then make the change. Results travel as a pointer to the
 * same string, an optional or a plain value, with null or an empty optional after a refusal. The
 * binding functions at the end register these wrappers, several under one script name, and add the
 * four iterator classes beside the string class.
 */
#pragma once
// The standard string classes for scripts (std.string, std.wstring): the
// container vocabulary, the string methods and operators, and four
// random-access iterator classes.
//
// The standard operations throw on a position beyond the length and read past
// a text given with a count longer than it; an exception would end the
// engine, which catches nothing. So every position, count, text and iterator
// a script passes is checked first, and misuse is a script error: the call
// yields nil and changes nothing. An operation that takes characters out or
// moves them to other positions (erase, assign, insert, replace, a shorter
// resize) ends the script's iterators of the string (ElementStorage.h): an
// offset kept over it would name another character.
#include "zu/lua/mluabind/impl/STLContainers.h"

#include <optional>
#include <string>

namespace mluabind::i {

// Stateless: everything is static and works on the string passed in. The size checks, range
// handling and ElementsGo are inherited from the container operations; this struct adds what is
// particular to strings.
template <class S>
struct StringOperations : ContainerOperations<S>
{
    using Base = ContainerOperations<S>;
    using Base::HasRoom;
    using C = typename S::value_type;
    using Text = const C*;
    using Iterator = typename Base::Iterator;
    using Traits = std::char_traits<C>;
    template <IteratorKind K>
    using Holder = typename Base::template Holder<K>;

    // The not-found result of the find methods: the largest size value of
    // the 32-bit build scripts were written for.
    static constexpr double kScriptNpos = 4294967295.0;

    // Must come before whatever reads the text, Traits::length included; the conditions below rely
    // on the short circuit of || and && for that.
    static bool IsText(Text text, const char* who)
    {
        if (!text)
            ReportNilText(who);
        return text != nullptr;
    }
    // A position inside the string or at its end.
    static bool IsPosition(const S& string, size_t position, const char* who)
    {
        // The length itself is accepted: in "abc" positions 0 to 3 pass and 4 is refused.
        if (position <= string.size())
            return true;
        ReportPositionOutOfRange(who, static_cast<unsigned long>(position), string.size());
        return false;
    }
    // A text with at least `count` characters.
    static bool IsTextWithCount(Text text, size_t count, const char* who)
    {
        if (!IsText(text, who))
            return false;
        // The length ends at the first null character, so a count cannot reach characters behind
        // an embedded null. For "abc" a count of 3 passes, while 4 is reported against the length
        // 3.
        const size_t length = Traits::length(text);
        if (count <= length)
            return true;
        ReportPositionOutOfRange(who, static_cast<unsigned long>(count), length);
        return false;
    }
    // Searches answer with a double, which holds 4294967295 exactly whatever the width of size_t.
    // Looking for "x" in "abc" thus gives the same number scripts see as npos, not the build's own
    // S::npos.
    static double Found(size_t position) { return position == S::npos ? kScriptNpos : static_cast<double>(position); }

    // Constructors beyond the container's.
    static S* FromText(Text text) { return IsText(text, "string") ? new S(text) : nullptr; }
    // A count below the length takes only the beginning: "hello" with 2 gives "he".
    static S* FromTextCount(Text text, size_t count)
    {
        return IsTextWithCount(text, count, "string") ? new S(text, count) : nullptr;
    }
    // Takes the rest of other from position on: "abcd" from 3 gives "d", and from 4 an empty
    // string.
    static S* FromPart(const S& other, size_t position)
    {
        return IsPosition(other, position, "string") ? new S(other, position) : nullptr;
    }
    // Only the position is checked, because the standard constructor cuts the count to what is
    // left: "abcd" from 2 with count 10 gives "cd".
    static S* FromPartCount(const S& other, size_t position, size_t count)
    {
        return IsPosition(other, position, "string") ? new S(other, position, count) : nullptr;
    }
    static S* Filled(size_t count, C character)
    {
        // No string exists yet, so the count is judged against an empty one before anything is
        // allocated.
        return Base::IsHoldable(S(), count, "string") ? new S(count, character) : nullptr;
    }

    // append and assign: the same overloads; results S& are the string itself.
    struct Append
    {
        static constexpr const char* kName = "append";
        // Appending leaves the present characters at their offsets, so iterators stay usable. The
        // flag is also passed to the size checks of the Add functions.
        static constexpr bool kKeepsElements = true;
        template <class... A>
        static void Do(S& string, A&&... arguments)
        {
            string.append(std::forward<A>(arguments)...);
        }
    };
    // The counterpart of Append for the same Add functions. All present characters are replaced,
    // so the flag is false and Do ends the iterators before the text changes.
    struct Assign
    {
        static constexpr const char* kName = "assign";
        static constexpr bool kKeepsElements = false;
        template <class... A>
        static void Do(S& string, A&&... arguments)
        {
            Base::ElementsGo(string);
            string.assign(std::forward<A>(arguments)...);
        }
    };
    // Op is Append or Assign; it supplies the change, the name for reports and whether the old
    // characters stay. The checks come before Do, so a refused call leaves both the string and its
    // iterators as they were.
    template <class Op>
    static S* AddText(S& string, Text text)
    {
        if (!IsText(text, Op::kName) || !Base::Fits(string, Traits::length(text), Op::kKeepsElements, Op::kName))
            return nullptr;
        Op::Do(string, text);
        return &string;
    }
    template <class Op>
    static S* AddTextCount(S& string, Text text, size_t count)
    {
        // Only the count is measured for size, not the whole text, since no more than that is
        // taken.
        if (!IsTextWithCount(text, count, Op::kName) || !Base::Fits(string, count, Op::kKeepsElements, Op::kName))
            return nullptr;
        Op::Do(string, text, count);
        return &string;
    }
    template <class Op>
    static S* AddPart(S& string, const S& other, size_t position, size_t count)
    {
        if (!IsPosition(other, position, Op::kName))
            return nullptr;
        // The part is cut out before the size check, because its real length is known only then:
        // "hello" from 3 with count 10 adds the 2 characters "lo". Being a copy, it also survives
        // an assign that replaces its source.
        const S part = other.substr(position, count); // other may be the string itself
        if (!Base::Fits(string, part.size(), Op::kKeepsElements, Op::kName))
            return nullptr;
        Op::Do(string, part);
        return &string;
    }
    template <class Op>
    static S* AddString(S& string, const S& other)
    {
        if (!Base::Fits(string, other.size(), Op::kKeepsElements, Op::kName))
            return nullptr;
        // The temporary copy keeps the source apart from the string, which matters when a script
        // passes the same string twice.
        Op::Do(string, S(other));
        return &string;
    }
    // Adds count copies of one character; with Assign they become the whole text, and a count of 0
    // then empties the string.
    template <class Op>
    static S* AddFilled(S& string, size_t count, C character)
    {
        if (!Base::Fits(string, count, Op::kKeepsElements, Op::kName))
            return nullptr;
        Op::Do(string, count, character);
        return &string;
    }
    // One function serves the four iterator kinds, so a reverse range adds its characters back to
    // front. Nothing is returned, unlike the other Add functions, so scripts cannot chain this
    // form.
    template <class Op, IteratorKind K>
    static void AddRange(S& string, const Holder<K>& first, const Holder<K>& last)
    {
        Base::WithRange(string, first, last, Op::kKeepsElements, Op::kName,
                        [&](auto begin, auto end) { Op::Do(string, begin, end); });
    }

    static std::optional<C> At(const S& string, size_t position)
    {
        // Strictly below the length: the end is no character here, although the standard
        // operator[] would give the terminating null there.
        if (position < string.size())
            return string[position];
        ReportPositionOutOfRange("at", static_cast<unsigned long>(position), string.size());
        return std::nullopt;
    }
    // Answers with a copy of the character even for a string that may change, so writing to the
    // result does not alter the string.
    static std::optional<C> AtMutable(S& string, size_t position) { return At(string, position); }
    // The pointer belongs to the string and holds only until the string is changed or destroyed.
    static Text CStr(const S& string) { return string.c_str(); }
    static size_t Capacity(const S& string) { return string.capacity(); }
    static size_t Length(const S& string) { return string.length(); }
    static size_t MaxSize(const S& string) { return string.max_size(); }

    // The result's sign carries the order: negative when string comes first, 0 when equal,
    // positive when it comes after.
    static int CompareString(const S& string, const S& other) { return string.compare(other); }
    static std::optional<int> ComparePartString(const S& string, size_t position, size_t count, const S& other)
    {
        if (!IsPosition(string, position, "compare"))
            return std::nullopt;
        // The count is cut to the rest of the string, so only the position needed a check. "abcd"
        // from 1 with count 2 against "bc" gives 0.
        return string.compare(position, count, other);
    }
    static std::optional<int> CompareText(const S& string, Text text)
    {
        if (!IsText(text, "compare"))
            return std::nullopt;
        return string.compare(text);
    }
    static std::optional<int> ComparePartText(const S& string, size_t position, size_t count, Text text)
    {
        if (!IsText(text, "compare") || !IsPosition(string, position, "compare"))
            return std::nullopt;
        return string.compare(position, count, text);
    }

    // A count beyond the rest is cut: erasing 10 from position 3 of "hello" leaves "hel". The
    // iterators end even when nothing is left to erase, as with position 5.
    static S* ErasePart(S& string, size_t position, size_t count)
    {
        if (!IsPosition(string, position, "erase"))
            return nullptr;
        Base::ElementsGo(string);
        string.erase(position, count);
        return &string;
    }

    // The find family: Op names one of the standard searches and the method
    // scripts call it by, which its reports carry.
    using SearchFunction = size_t (S::*)(const C*, size_t, size_t) const noexcept;
    // Carries the search and its name as template arguments, so the Find functions below are
    // written once for all six searches. The SearchFunction type picks the overload taking text,
    // position and count out of each overloaded member.
    template <SearchFunction Search, const char* Name>
    struct SearchOperation
    {
        static constexpr SearchFunction kSearch = Search;
        static constexpr const char* kName = Name;
    };
    // Named static arrays are needed because a string literal cannot be a template argument.
    static constexpr char kFindName[] = "find";
    static constexpr char kFindFirstOfName[] = "find_first_of";
    static constexpr char kFindFirstNotOfName[] = "find_first_not_of";
    static constexpr char kFindLastOfName[] = "find_last_of";
    static constexpr char kFindLastNotOfName[] = "find_last_not_of";
    static constexpr char kFindBackwardsName[] = "rfind";
    using Find = SearchOperation<&S::find, kFindName>;
    using FindFirstOf = SearchOperation<&S::find_first_of, kFindFirstOfName>;
    using FindFirstNotOf = SearchOperation<&S::find_first_not_of, kFindFirstNotOfName>;
    using FindLastOf = SearchOperation<&S::find_last_of, kFindLastOfName>;
    using FindLastNotOf = SearchOperation<&S::find_last_not_of, kFindLastNotOfName>;
    using FindBackwards = SearchOperation<&S::rfind, kFindBackwardsName>;
    template <class Op>
    static std::optional<double> FindText(const S& string, Text text, size_t position)
    {
        if (!IsText(text, Op::kName))
            return std::nullopt;
        // The position needs no check: the standard searches accept one beyond the length. The
        // forward ones then find nothing, or the position itself is no match, and the backward
        // ones start from the end.
        return Found((string.*Op::kSearch)(text, position, Traits::length(text)));
    }
    template <class Op>
    static std::optional<double> FindTextCount(const S& string, Text text, size_t position, size_t count)
    {
        // The count must be checked, since the search reads that many characters of the text
        // without looking for a terminator.
        if (!IsTextWithCount(text, count, Op::kName))
            return std::nullopt;
        return Found((string.*Op::kSearch)(text, position, count));
    }
    template <class Op>
    static double FindString(const S& string, const S& other, size_t position)
    {
        // Passing the data with its size lets the sought string contain null characters, which the
        // text forms cannot express.
        return Found((string.*Op::kSearch)(other.data(), position, other.size()));
    }
    // Searches from position towards the beginning: in "abca" the character a is found at 3 from
    // position 3, but at 0 from position 2.
    static double FindCharacterBackwards(const S& string, C character, size_t position)
    {
        return Found(string.rfind(character, position));
    }

    static S* InsertText(S& string, size_t position, Text text)
    {
        // IsText stands first because Traits::length reads the text. The position may equal the
        // length, which makes the insertion an append.
        if (!IsText(text, "insert") || !IsPosition(string, position, "insert") ||
            !HasRoom(string, Traits::length(text), "insert"))
            return nullptr;
        // The iterators end only once all checks have passed, and before the characters move. An
        // insertion at 1 shifts what stood at 1 and later, so an offset of 2 would name another
        // character.
        Base::ElementsGo(string);
        string.insert(position, text);
        return &string;
    }
    static S* InsertTextCount(S& string, size_t position, Text text, size_t count)
    {
        if (!IsTextWithCount(text, count, "insert") || !IsPosition(string, position, "insert") ||
            !HasRoom(string, count, "insert"))
            return nullptr;
        Base::ElementsGo(string);
        string.insert(position, text, count);
        return &string;
    }
    static S* InsertString(S& string, size_t position, const S& other)
    {
        if (!IsPosition(string, position, "insert") || !HasRoom(string, other.size(), "insert"))
            return nullptr;
        Base::ElementsGo(string);
        // Inserts from a copy, so a string can be inserted into itself.
        string.insert(position, S(other));
        return &string;
    }
    static S* InsertPart(S& string, size_t position, const S& other, size_t otherPosition, size_t count)
    {
        if (!IsPosition(string, position, "insert") || !IsPosition(other, otherPosition, "insert"))
            return nullptr;
        // Copied out first, since other may be the string that is about to change. The count is
        // cut by substr, and the room is then checked for the part's real length.
        const S part = other.substr(otherPosition, count);
        if (!HasRoom(string, part.size(), "insert"))
            return nullptr;
        Base::ElementsGo(string);
        string.insert(position, part);
        return &string;
    }
    static S* InsertFilled(S& string, size_t position, size_t count, C character)
    {
        if (!IsPosition(string, position, "insert") || !HasRoom(string, count, "insert"))
            return nullptr;
        Base::ElementsGo(string);
        string.insert(position, count, character);
        return &string;
    }
    static void InsertFilledAt(S& string, const Iterator& at, size_t count, C character)
    {
        if (!Base::IsOwnPosition(string, at, "insert", false) || !HasRoom(string, count, "insert"))
            return;
        // Ending the iterators also ends at, yet Get can still be used until the insertion: it
        // computes the place from the stored offset without asking whether the iterator is alive.
        Base::ElementsGo(string);
        string.insert(at.Get(), count, character);
    }
    // Gives the script a fresh iterator at the inserted character, because the one it passed has
    // ended with the others.
    static std::optional<Iterator> InsertCharacterAt(S& string, const Iterator& at, C character)
    {
        if (!Base::IsOwnPosition(string, at, "insert", false) || !HasRoom(string, 1, "insert"))
            return std::nullopt;
        Base::ElementsGo(string);
        return Iterator(string, string.insert(at.Get(), character));
    }

    // No ElementsGo here: a character added at the end moves no other to a different offset, and
    // iterators hold offsets rather than addresses, so a new buffer does them no harm.
    static void PushBack(S& string, C character)
    {
        if (HasRoom(string, 1, "push_back"))
            string.push_back(character);
    }

    // Replaces up to count characters from position; a larger count stops at the end. In "hello",
    // position 1 with count 3 and "ipp" gives "hippo".
    static S* ReplaceText(S& string, size_t position, size_t count, Text text)
    {
        // Room is asked for the whole new text without subtracting the characters it replaces, so
        // the check is stricter than the final length requires.
        if (!IsText(text, "replace") || !IsPosition(string, position, "replace") ||
            !HasRoom(string, Traits::length(text), "replace"))
            return nullptr;
        Base::ElementsGo(string);
        string.replace(position, count, text);
        return &string;
    }
    static S* ReplaceString(S& string, size_t position, size_t count, const S& other)
    {
        if (!IsPosition(string, position, "replace") || !HasRoom(string, other.size(), "replace"))
            return nullptr;
        Base::ElementsGo(string);
        string.replace(position, count, S(other));
        return &string;
    }
    // The first count says how many characters leave the string, textCount how many of the text
    // come in; only the second is bound by the text's length.
    static S* ReplaceTextCount(S& string, size_t position, size_t count, Text text, size_t textCount)
    {
        if (!IsTextWithCount(text, textCount, "replace") || !IsPosition(string, position, "replace") ||
            !HasRoom(string, textCount, "replace"))
            return nullptr;
        Base::ElementsGo(string);
        string.replace(position, count, text, textCount);
        return &string;
    }
    // Here count is what is taken out and fillCount what is put in: "abcd" from 1 with 2, 3 and x
    // gives "axxxd".
    static S* ReplaceFilled(S& string, size_t position, size_t count, size_t fillCount, C character)
    {
        if (!IsPosition(string, position, "replace") || !HasRoom(string, fillCount, "replace"))
            return nullptr;
        Base::ElementsGo(string);
        string.replace(position, count, fillCount, character);
        return &string;
    }

    static void Reserve(S& string, size_t count)
    {
        // Only the capacity is touched. Characters keep their offsets even if the buffer moves, so
        // the iterators are left alone.
        if (Base::IsHoldable(string, count, "reserve"))
            string.reserve(count);
    }
    static void Resize(S& string, size_t count, C character)
    {
        if (!Base::IsHoldable(string, count, "resize"))
            return;
        // Going from 5 to 3 removes characters and ends the iterators; going from 5 to 8 adds
        // three copies of character behind the old ones and keeps them.
        if (count < string.size())
            Base::ElementsGo(string);
        string.resize(count, character);
    }
    // Returns a new string. A position equal to the length gives an empty one, and a count beyond
    // the rest is cut.
    static std::optional<S> Substring(const S& string, size_t position, size_t count)
    {
        if (!IsPosition(string, position, "substr"))
            return std::nullopt;
        return string.substr(position, count);
    }

    // Operators: "__add" and "__concat" join two strings, "__concat" also a
    // string and a text.
    static std::optional<S> Joined(const S& left, const S& right, const char* who)
    {
        // The joined length is checked before the sum is built, since operator+ would throw on a
        // length a string cannot have.
        if (!HasRoom(left, right.size(), who))
            return std::nullopt;
        return left + right;
    }
    static std::optional<S> Added(const S& left, const S& right) { return Joined(left, right, "__add"); }
    static std::optional<S> Concatenated(const S& left, const S& right) { return Joined(left, right, "__concat"); }
    static std::optional<S> ConcatenatedText(const S& left, Text right)
    {
        if (!IsText(right, "__concat") || !HasRoom(left, Traits::length(right), "__concat"))
            return std::nullopt;
        return left + right;
    }
    static std::optional<S> TextConcatenated(Text left, const S& right)
    {
        if (!IsText(left, "__concat") || !HasRoom(right, Traits::length(left), "__concat"))
            return std::nullopt;
        return left + right;
    }
    static bool Equal(const S& left, const S& right) { return left == right; }
    // A null text equals no string, not even an empty one, and is not reported: comparing with nil
    // is an ordinary question. Testing right first keeps the comparison from reading it.
    static bool EqualText(const S& left, Text right) { return right && left == right; }
    static bool TextEqual(Text left, const S& right) { return left && left == right; }
};

// Ordering and stepping for one iterator kind. Both rest on the holder's offset, which counts from
// the kind's own beginning, so for reverse kinds the last character has offset 0 and comes first
// in order.
template <class S, IteratorKind K>
struct RandomAccessIteratorOperations
{
    using Holder = STLIteratorHolder<S, K>;

    // Like "__eq", the orderings refuse iterators the string has let go.
    static bool AreComparable(const Holder& left, const Holder& right, const char* who)
    {
        // The end may be compared, hence the false. Iterators of different strings are not
        // reported but simply have no order: both a < b and b < a give false.
        return left.Check(who, false) && right.Check(who, false) && left.GetContainer() == right.GetContainer();
    }
    static bool Less(const Holder& left, const Holder& right)
    {
        return AreComparable(left, right, "iterator.__lt") && left.Offset() < right.Offset();
    }
    static bool LessOrEqual(const Holder& left, const Holder& right)
    {
        return AreComparable(left, right, "iterator.__le") && left.Offset() <= right.Offset();
    }
    // Leaves the given iterator alone and returns a moved copy. In a string of 5 characters,
    // offset 3 plus 2 reaches the end, while plus 3 is reported and yields nothing.
    static std::optional<Holder> Plus(const Holder& iterator, long steps)
    {
        return iterator.MovedBy(steps, "iterator.__add");
    }
    static std::optional<Holder> Minus(const Holder& iterator, long steps)
    {
        // Stepping back is a move by the negated count: offset 3 minus 2 gives 1, and minus 4
        // would fall before the beginning and is refused.
        return iterator.MovedBy(-steps, "iterator.__sub");
    }
};

// A random-access iterator class of a string: the bidirectional one with
// "__lt", "__le", "__add" and "__sub" (a number of steps) and `value`.
template <class S, IteratorKind K>
CCl<STLIteratorHolder<S, K>>& BindRandomAccessIterator(const char* name)
{
    using Ops = RandomAccessIteratorOperations<S, K>;
    // The operators are added to the bidirectional class before WithValue receives it, and the
    // same class declaration is what callers get back to put in their scope.
    return WithValue(BindBasicSTLBidirectionalIterator<S, K>::Do(name)
                         .Operator(OperatorLt, &Ops::Less)
                         .Operator(OperatorLe, &Ops::LessOrEqual)
                         .Operator(OperatorAdd, &Ops::Plus)
                         .Operator(OperatorSub, &Ops::Minus));
}

} // namespace mluabind::i

namespace mluabind {

// This and the next three functions fix the iterator kind, so callers outside the inner namespace
// choose only the string type and the script name.
template <class S>
i::CCl<i::STLIteratorHolder<S, i::IteratorKind::Forward>>& BindIterator(const char* name)
{
    return i::BindRandomAccessIterator<S, i::IteratorKind::Forward>(name);
}
template <class S>
i::CCl<i::STLIteratorHolder<S, i::IteratorKind::ConstForward>>& BindConstIterator(const char* name)
{
    return i::BindRandomAccessIterator<S, i::IteratorKind::ConstForward>(name);
}
template <class S>
i::CCl<i::STLIteratorHolder<S, i::IteratorKind::Reverse>>& BindReverseIterator(const char* name)
{
    return i::BindRandomAccessIterator<S, i::IteratorKind::Reverse>(name);
}
template <class S>
i::CCl<i::STLIteratorHolder<S, i::IteratorKind::ConstReverse>>& BindConstReverseIterator(const char* name)
{
    return i::BindRandomAccessIterator<S, i::IteratorKind::ConstReverse>(name);
}

// A string type S for scripts: a declaration scope holding the class `name`
// and, nested under it, its four iterator classes.
template <class S>
i::DeclaratorClass& BindBasicString(const char* name)
{
    using Ops = i::StringOperations<S>;
    using K = i::IteratorKind;
    using Append = typename Ops::Append;
    using Assign = typename Ops::Assign;

    // Declares the class with the container's common methods first, then adds the string
    // constructors; each of these is a function that may refuse by returning null.
    i::CCl<S>& klass = i::BindBasicSTLContainer<S>(name)
                           .template ConstructorWith<&Ops::FromText>()
                           .template ConstructorWith<&Ops::FromTextCount>()
                           .template ConstructorWith<&Ops::FromPart>()
                           .template ConstructorWith<&Ops::FromPartCount>()
                           .template ConstructorWith<&Ops::Filled>();
    // The op argument is an empty object passed for its type alone; decltype turns it back into
    // the Op of the Add functions. One call registers nine overloads under one method name.
    auto addFamily = [&klass](auto op, const char* methodName) {
        using Op = decltype(op);
        klass.Method(methodName, &Ops::template AddText<Op>)
            .Method(methodName, &Ops::template AddTextCount<Op>)
            .Method(methodName, &Ops::template AddPart<Op>)
            .Method(methodName, &Ops::template AddString<Op>)
            .Method(methodName, &Ops::template AddFilled<Op>)
            .Method(methodName, &Ops::template AddRange<Op, K::Forward>)
            .Method(methodName, &Ops::template AddRange<Op, K::ConstForward>)
            .Method(methodName, &Ops::template AddRange<Op, K::Reverse>)
            .Method(methodName, &Ops::template AddRange<Op, K::ConstReverse>);
    };
    addFamily(Append(), "append");
    addFamily(Assign(), "assign");

    // Takes the script name from Op itself, so the registered name and the one in error reports
    // cannot differ.
    auto addFind = [&klass](auto op) {
        using Op = decltype(op);
        klass.Method(Op::kName, &Ops::template FindText<Op>)
            .Method(Op::kName, &Ops::template FindTextCount<Op>)
            .Method(Op::kName, &Ops::template FindString<Op>);
    };
    addFind(typename Ops::Find());
    addFind(typename Ops::FindFirstOf());
    addFind(typename Ops::FindFirstNotOf());
    addFind(typename Ops::FindLastOf());
    addFind(typename Ops::FindLastNotOf());
    // The single-character form does not fit the shared search signature, so it is registered
    // separately, under the same name as the text forms of rfind.
    klass.Method("rfind", &Ops::FindCharacterBackwards);
    addFind(typename Ops::FindBackwards());

    // Repeated names are overloads told apart by their parameters. A new wrapper must be listed
    // here to reach scripts, and npos must stay the value that Found returns.
    klass.Method("at", &Ops::AtMutable)
        .Method("at", &Ops::At)
        .Method("c_str", &Ops::CStr)
        .Method("capacity", &Ops::Capacity)
        .Method("length", &Ops::Length)
        .Method("max_size", &Ops::MaxSize)
        .Method("compare", &Ops::CompareString)
        .Method("compare", &Ops::ComparePartString)
        .Method("compare", &Ops::CompareText)
        .Method("compare", &Ops::ComparePartText)
        .Method("erase", &Ops::ErasePart)
        .Method("insert", &Ops::InsertText)
        .Method("insert", &Ops::InsertTextCount)
        .Method("insert", &Ops::InsertString)
        .Method("insert", &Ops::InsertPart)
        .Method("insert", &Ops::InsertFilled)
        .Method("insert", &Ops::InsertFilledAt)
        .Method("insert", &Ops::InsertCharacterAt)
        .Method("push_back", &Ops::PushBack)
        .Method("replace", &Ops::ReplaceText)
        .Method("replace", &Ops::ReplaceString)
        .Method("replace", &Ops::ReplaceTextCount)
        .Method("replace", &Ops::ReplaceFilled)
        .Method("reserve", &Ops::Reserve)
        .Method("resize", &Ops::Resize)
        .Method("substr", &Ops::Substring)
        .Operator(i::OperatorToString, &Ops::CStr)
        .Operator(i::OperatorAdd, &Ops::Added)
        .Operator(i::OperatorEq, &Ops::Equal)
        .Operator(i::OperatorEq, &Ops::EqualText)
        .Operator(i::OperatorEq, &Ops::TextEqual)
        .Operator(i::OperatorConcat, &Ops::Concatenated)
        .Operator(i::OperatorConcat, &Ops::ConcatenatedText)
        .Operator(i::OperatorConcat, &Ops::TextConcatenated)
        .Constant("npos", Ops::kScriptNpos);

    // The outer scope has no name of its own. It holds the class and a second scope of the same
    // name, so that for "string" the iterators are declared as string.iterator and so on.
    return *Declare("") + klass +
           (*Declare(name) + BindIterator<S>("iterator") + BindConstIterator<S>("const_iterator") +
            BindReverseIterator<S>("reverse_iterator") + BindConstReverseIterator<S>("const_reverse_iterator"));
}

// The namespace std: the string classes and the C library's mathematical and
// conversion functions. Runs inside a binding phase of the host; true.
bool BindStdLibrary(CHost* host);

} // namespace mluabind
