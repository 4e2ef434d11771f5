// A list type bound with its iterators, as the renderer's list of screen
// resolutions is, and what a script cannot do to it.
#include "zu/lua/mluabind/impl/STLContainers.h"

#include "ScriptFixture.h"
#include "support/RecyclingAllocator.h"

#include <gtest/gtest.h>
#include <list>
#include <string>

namespace {

using zu::test::ScriptFixture;

struct Resolution
{
    Resolution() = default;
    Resolution(int w, int h, bool bpp32) : Width(w), Height(h), Bpp32(bpp32) {}
    int Width = 0;
    int Height = 0;
    bool Bpp32 = false;
};
bool operator==(const Resolution& a, const Resolution& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.Bpp32 == b.Bpp32;
}
bool operator<(const Resolution& a, const Resolution& b)
{
    return a.Width < b.Width;
}
using Resolutions = std::list<Resolution>;
// A list that puts each new element where the last one it let go was.
using Recycled = std::list<Resolution, zu::test::RecyclingAllocator<Resolution>>;

// A list as a member of another object.
struct Shelf
{
    Recycled modes;
};

// A bound call that changes the list it is handed: it lets every element go
// and makes new ones, at the same addresses.
void Refill(Recycled& list)
{
    list.clear();
    list.resize(3);
}

// The list scripts walk, which lives for the whole run.
Resolutions g_Modes;
Resolutions& Modes()
{
    return g_Modes;
}
const Resolutions& ConstModes()
{
    return g_Modes;
}
size_t CountOf(const Resolutions& list)
{
    return list.size();
}

class STLContainers : public ScriptFixture
{
protected:
    STLContainers()
    {
        g_Modes = {Resolution(640, 480, false), Resolution(800, 600, true), Resolution(1024, 768, true)};
        Bind([&] {
            m_Lua.Insert(*mluabind::Declare("r") +
                         mluabind::Class<Resolution>("Resolution")
                             .Constructor<>()
                             .Constructor<int, int, bool>()
                             .Member("Width", &Resolution::Width)
                             .Member("Height", &Resolution::Height)
                             .Member("Bpp32", &Resolution::Bpp32) +
                         mluabind::BindList<Resolutions>("ResolutionsT") + mluabind::BindList<Recycled>("RecycledT") +
                         mluabind::Class<Shelf>("Shelf").Constructor<>().Member("modes", &Shelf::modes) +
                         mluabind::Function("Modes", mluabind::LivesForTheRun<&Modes>) +
                         mluabind::Function("ConstModes", mluabind::LivesForTheRun<&ConstModes>) +
                         mluabind::Function("CountOf", &CountOf) + mluabind::Function("Refill", &Refill));
        });
        m_Lua.Run("modes = r.Modes()");
        // l: widths 1, 2, 3; other: width 8. refill(n) adds n elements to l,
        // which take the addresses of the last n that were let go.
        m_Lua.Run("function fresh() l = r.RecycledT(0) for w = 1, 3 do l.push_back(r.Resolution(w, w, true)) end "
                  "other = r.RecycledT(0) other.push_back(r.Resolution(8, 8, true)) end\n"
                  "function second() local it = l.begin() it.inc() return it end\n"
                  "function last() local it = l._end() it.dec() return it end\n"
                  "function refill(n) for i = 1, n do l.push_back(r.Resolution(10 + i, 10 + i, false)) end end");
    }

    // The report the use of a kept iterator gives as `who`.
    static std::string Refused(const std::string& who)
    {
        return "Lua Error: " + who + ": error - the iterator is not at a position of its container.\n";
    }
    // The widths in l and in other.
    std::string Contents()
    {
        return Eval("local seen = {} for _, list in ipairs({l, other}) do local it = list.begin() "
                    "while not (it == list._end()) do seen[#seen + 1] = it.value.Width it.inc() end "
                    "seen[#seen + 1] = '|' end result = table.concat(seen, ' ')");
    }
    ~STLContainers() override { g_Modes.clear(); }
};

TEST_F(STLContainers, IteratorsWalkTheListBothWays)
{
    EXPECT_EQ("3", Eval("result = modes.size()"));
    EXPECT_EQ("640 800 1024 true", Eval("local it, seen = modes.begin(), {} for i = 1, 3 do seen[i] = it.value.Width "
                                        "it.inc() end result = table.concat(seen, ' ') .. ' ' .. tostring(it == "
                                        "modes._end())"));
    EXPECT_EQ("1024 800 640", Eval("local it, seen = modes.rbegin(), {} while not (it == modes.rend()) do "
                                   "seen[#seen + 1] = it.value.Width it.inc() end result = table.concat(seen, ' ')"));
    EXPECT_EQ("r.ResolutionsT.iterator own", Eval("result = __get_typeex(modes.begin())"));
    Eval("modes.begin().value.Width = 320");
    EXPECT_EQ(320, g_Modes.front().Width) << "the value is a view into the list";
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(STLContainers, AConstListGivesConstIterators)
{
    EXPECT_EQ("r.ResolutionsT.const_iterator", Eval("c = r.ConstModes() result = __get_type(c.begin())"));
    EXPECT_EQ("r.ResolutionsT.const_reverse_iterator", Eval("result = __get_type(c.rbegin())"));
    EXPECT_EQ("r.ResolutionsT.iterator", Eval("result = __get_type(modes.begin())"));
    Eval("c.begin().value = r.Resolution()");
    EXPECT_EQ(640, g_Modes.front().Width);
    EXPECT_EQ(std::vector<std::string>{"Lua Error: FreePropertyClass::PerformNewIndexOperator: can't assign - no "
                                       "setter available.\n"},
              ErrorTexts());
}

TEST_F(STLContainers, ListOperationsActAsTheStandardOnes)
{
    EXPECT_EQ("4 1920", Eval("modes.push_back(r.Resolution(1920, 1080, true)) result = modes.size() .. ' ' .. "
                             "modes.back().Width"));
    EXPECT_EQ("800", Eval("result = modes.erase(modes.begin()).value.Width"));
    EXPECT_EQ("2", Eval("result = r.ResolutionsT(2).size()"));
    EXPECT_EQ("0 0", Eval("local l = r.ResolutionsT(2) result = l.front().Width .. ' ' .. l.back().Height"));
    EXPECT_EQ("5", Eval("result = r.CountOf(5)")) << "a number builds a temporary list of that many elements";
    EXPECT_EQ("1", Eval("modes.remove(r.Resolution(800, 600, true)) modes.pop_back() result = modes.size()"));
    EXPECT_EQ("1", Eval("modes.push_front(r.Resolution(1, 1, true)) modes.reverse() result = modes.back().Width"));
    EXPECT_EQ("4", Eval("local copy = r.ResolutionsT(0) copy.insert(copy.begin(), modes.begin(), modes._end()) "
                        "copy.insert(copy._end(), copy.begin(), copy._end()) result = copy.size()"))
        << "a range of the list itself is copied first";
    EXPECT_EQ("3 3", Eval("local l = r.ResolutionsT(1) l.resize(3, r.Resolution(7, 7, false)) "
                          "result = l.size() .. ' ' .. tostring(l.back().Width - 4)"));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(STLContainers, MisuseIsReportedAndChangesNothing)
{
    struct Row
    {
        const char* code;
        const char* report;
    };
    const Row rows[] = {
        {"local l = r.ResolutionsT(0) l.pop_back()", "pop_back: error - the container is empty.\n"},
        {"local l = r.ResolutionsT(0) l.pop_front()", "pop_front: error - the container is empty.\n"},
        {"local l = r.ResolutionsT(0) result = l.front()", "front: error - the container is empty.\n"},
        {"local l = r.ResolutionsT(0) result = __const(l).back()", "back: error - the container is empty.\n"},
        {"result = modes._end().value", "iterator.value: error - the iterator is at its end.\n"},
        {"local it = modes._end() it.inc()", "iterator.inc: error - the iterator is at its end.\n"},
        {"local it = modes.begin() it.dec()", "iterator.dec: error - the iterator is at its beginning.\n"},
        {"modes.erase(r.ResolutionsT(1).begin())", "erase: error - the iterator belongs to another container.\n"},
        {"modes.erase(modes._end())", "erase: error - the iterator is at its end.\n"},
        {"modes.erase(modes._end(), modes.begin())",
         "erase: error - the iterator is not at a position of its container.\n"},
        {"local it = modes.begin() modes.erase(modes.begin()) result = it.value",
         "iterator.value: error - the iterator is not at a position of its container.\n"},
        {"modes.resize(-1)", "resize: error - 18446744073709551615 elements are more than the container can hold.\n"},
        {"result = r.ResolutionsT(-1)", "list: error - 18446744073709551615 elements are more than the container "
                                        "can hold.\n"},
        // Counts far beyond the memory are refused before anything is allocated.
        {"result = r.ResolutionsT(1e15)",
         "list: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"result = r.ResolutionsT(1e15, r.Resolution())",
         "list: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"modes.resize(1e15)", "resize: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"modes.resize(1e15, r.Resolution())",
         "resize: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"modes.assign(1e15, r.Resolution())",
         "assign: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"modes.insert(modes.begin(), 1e15, r.Resolution())",
         "insert: error - 1000000000000000 elements are more than the container can hold.\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string("Lua Error: ") + row.report, FirstReportOf(row.code)) << row.code;
    EXPECT_EQ(2u, g_Modes.size()) << "only the one erase that was right took place";
}

// What lets a kept iterator's element go, and what then uses the iterator.
struct Operation
{
    const char* name;
    const char* keep;
    const char* change;
};
const Operation kOperations[] = {
    {"erase", "kept = second()", "l.erase(kept) refill(1)"},
    {"erase of a range", "kept = second()", "l.erase(l.begin(), l._end()) refill(3)"},
    {"remove", "kept = second()", "l.remove(r.Resolution(2, 2, true)) refill(1)"},
    {"pop_front", "kept = l.begin()", "l.pop_front() refill(1)"},
    {"pop_back", "kept = last()", "l.pop_back() refill(1)"},
    {"clear", "kept = second()", "l.clear() refill(3)"},
    {"resize to fewer", "kept = last()", "l.resize(2) refill(1)"},
    {"resize to fewer with a filler", "kept = last()", "l.resize(2, r.Resolution()) refill(1)"},
    {"assign of copies", "kept = last()", "l.assign(2, r.Resolution(5, 5, false)) refill(1)"},
    {"assign of a range", "kept = last()", "l.assign(other.begin(), other._end()) refill(2)"},
    {"swap", "kept = second()", "l.swap(other) other.clear() refill(3)"},
    {"swap into another list", "kept = second()", "other.swap(l) other.clear() refill(3)"},
    {"merge into another list", "kept = second()", "other.merge(l) other.clear() refill(3)"},
    {"a bound call handed the list to change", "kept = second()", "r.Refill(l)"},
    {"an assignment to the list as a member",
     "shelf = r.Shelf() shelf.modes = l l = shelf.modes kept = second()", "shelf.modes = other refill(2)"},
};
struct Use
{
    const char* code;
    const char* who;
    const char* result; // what the refused use gives
};
const Use kUses[] = {
    {"result = kept.value", "iterator.value", "nil"},
    {"kept.value = r.Resolution(6, 6, true)", "iterator.value", "0"},
    {"kept.inc()", "iterator.inc", "0"},
    {"kept.dec()", "iterator.dec", "0"},
    {"result = kept == l.begin()", "iterator.__eq", "false"},
    {"result = l.begin() == kept", "iterator.__eq", "false"},
    {"result = l.erase(kept)", "erase", "nil"},
    {"result = l.erase(kept, l._end())", "erase", "nil"},
    {"result = l.insert(kept, r.Resolution(6, 6, true))", "insert", "nil"},
    {"l.insert(kept, 2, r.Resolution(6, 6, true))", "insert", "0"},
    {"l.insert(kept, other.begin(), other._end())", "insert", "0"},
    {"other.insert(other.begin(), kept, l._end())", "insert", "0"},
    {"other.assign(kept, l._end())", "assign", "0"},
};

// Each operation lets go the element the kept iterator stands at (or all of
// them), and new elements take the freed addresses; every use of the kept
// iterator after that is refused and changes nothing, although the old
// position is again one of the list's.
TEST_F(STLContainers, AnIteratorKeptOverItsElementGoingRefusesEveryUse)
{
    for (const Operation& operation : kOperations) {
        for (const Use& use : kUses) {
            SCOPED_TRACE(std::string(operation.name) + ", then " + use.code);
            ASSERT_TRUE(m_Lua.Run(std::string("fresh() ") + operation.keep));
            ASSERT_TRUE(m_Lua.Run(operation.change));
            const std::string contents = Contents();
            EXPECT_EQ(Refused(use.who), FirstReportOf(std::string("result = 0 ") + use.code));
            EXPECT_EQ(use.result, Global("result"));
            EXPECT_EQ(contents, Contents());
            m_Lua.Run("kept, l, other, shelf = nil collectgarbage()");
        }
    }
}

// The same, with the element let go by a finaliser in the middle of the use,
// at each point where Lua may collect in turn: the use goes on as if nothing
// went, or is refused (the iterator, or the element as it is pushed).
TEST_F(STLContainers, AnIteratorWhoseElementGoesDuringItsUseIsRefusedAtEveryStep)
{
    for (const Operation& operation : kOperations) {
        for (const Use& use : kUses) {
            SCOPED_TRACE(std::string(operation.name) + ", then " + use.code);
            ASSERT_TRUE(m_Lua.Run(std::string("fresh() ") + operation.keep));
            m_Lua.Run(std::string("result = 0 ") + use.code);
            const std::string untouched = Global("result");
            for (int step = 1;; ++step) {
                SCOPED_TRACE("let go at step " + std::to_string(step));
                ASSERT_LT(step, 500) << "the use never ends";
                ASSERT_TRUE(m_Lua.Run(std::string("kept, l, other, shelf = nil fresh() ") + operation.keep));
                const StepRun run = RunEndingAtStep(std::string("result = 0 ") + use.code, operation.change, step);
                if (!run.ended)
                    break;
                const std::string result = Global("result");
                if (result != untouched) {
                    EXPECT_EQ(use.result, result);
                    EXPECT_FALSE(run.reports.empty()) << "a use refused is a script error";
                }
            }
            m_Lua.Run("kept, l, other, shelf = nil collectgarbage()");
        }
    }
}

// A walk whose iterator the list let go ends: the refused step takes the
// iterator to the list's end.
TEST_F(STLContainers, AWalkWhoseIteratorWentEnds)
{
    EXPECT_EQ("1", Eval("fresh() local it, steps = l.begin(), 0 while not (it == l._end()) and steps < 10 do "
                        "steps = steps + 1 l.pop_front() refill(1) it.inc() end result = steps"));
    EXPECT_EQ((std::vector<std::string>{Refused("iterator.inc")}), ErrorTexts());
    EXPECT_EQ("true", Eval("fresh() local it = l.rbegin() l.clear() it.dec() result = it == l.rend()"));
}

// The same for each kind of iterator, kept over the erase of the element it
// stands at (a reverse iterator stands at the element before its base).
TEST_F(STLContainers, EveryIteratorKindIsRefusedOnceItsElementWent)
{
    struct Kind
    {
        const char* name;
        const char* keep;
        const char* fresh; // a new iterator of the same kind
    };
    const Kind kinds[] = {
        {"iterator", "kept = second()", "l.begin()"},
        {"const_iterator", "kept = __const(shelf.modes).begin() kept.inc()", "__const(shelf.modes).begin()"},
        {"reverse_iterator", "kept = l.rbegin() kept.inc()", "l.rbegin()"},
        {"const_reverse_iterator", "kept = __const(shelf.modes).rbegin() kept.inc()", "__const(shelf.modes).rbegin()"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::pair<std::string, std::string> uses[] = {
            {"result = kept.value", "iterator.value"},
            {"kept.inc()", "iterator.inc"},
            {"kept.dec()", "iterator.dec"},
            {std::string("result = kept == ") + kind.fresh, "iterator.__eq"},
        };
        for (const auto& [use, who] : uses) {
            // The list is a member of another object, whose const views leave the list itself as it is.
            ASSERT_TRUE(
                m_Lua.Run(std::string("fresh() shelf = r.Shelf() shelf.modes = l l = shelf.modes ") + kind.keep));
            ASSERT_TRUE(m_Lua.Run("l.erase(second()) refill(1)"));
            EXPECT_EQ("r.RecycledT." + std::string(kind.name), Eval("result = __get_type(kept)"));
            EXPECT_EQ(Refused(who), FirstReportOf("result = nil " + use)) << use;
            EXPECT_NE("true", Global("result")) << use;
        }
    }
}

// Iterators of a list that let no element go work on as before: each stays
// at its element and walks on from there; and a list's end, which is no
// element's, stays its end whatever elements go.
TEST_F(STLContainers, AnIteratorOfAListThatLetNothingGoKeepsWorking)
{
    struct Row
    {
        const char* change;
        const char* walk; // the widths from the kept iterator to the end
    };
    const Row rows[] = {
        {"l.push_back(r.Resolution(4, 4, true))", "2 3 4"},
        {"l.push_front(r.Resolution(0, 0, true))", "2 3"},
        {"l.insert(kept, r.Resolution(9, 9, true))", "2 3"},
        {"l.insert(l._end(), 2, r.Resolution(9, 9, true))", "2 3 9 9"},
        {"l.insert(l.begin(), other.begin(), other._end())", "2 3"},
        {"l.reverse()", "2 1"},
        {"l.merge(other)", "2 3 8"},
        {"local copy = r.RecycledT(l) copy.clear() l.front().Width = 7", "2 3"},
        {"result = __const(l).size() + __const(l).front().Width", "2 3"},
        {"other.clear()", "2 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(m_Lua.Run("fresh() kept = second() e = l._end()"));
        ASSERT_TRUE(m_Lua.Run(row.change));
        EXPECT_EQ(row.walk, Eval("local seen = {} while not (kept == e) do seen[#seen + 1] = kept.value.Width "
                                 "kept.inc() end result = table.concat(seen, ' ')"));
    }
    EXPECT_TRUE(ErrorTexts().empty());

    // The end kept over erases: a walk that erases as it goes, and a step back from the end.
    EXPECT_EQ("2 3", Eval("fresh() local e, it = l._end(), l.begin() while it ~= e do if it.value.Width == 1 then "
                          "it = l.erase(it) else it.inc() end end local seen = {} it = l.begin() "
                          "while it ~= e do seen[#seen + 1] = it.value.Width it.inc() end "
                          "result = table.concat(seen, ' ')"));
    EXPECT_EQ("2", Eval("fresh() local e = l._end() l.pop_back() refill(0) e.dec() result = e.value.Width"));
    EXPECT_EQ("true", Eval("fresh() local e = l._end() l.clear() refill(2) result = e == l._end()"));
    EXPECT_TRUE(ErrorTexts().empty());
}

// A list assigned over as another object's member lets its elements go:
// the views of them end.
TEST_F(STLContainers, AListAssignedOverAsAMemberEndsTheViewsOfItsElements)
{
    EXPECT_NE(std::string::npos, FirstReportOf("fresh() shelf = r.Shelf() shelf.modes = l local kept = "
                                               "shelf.modes.back() shelf.modes = other result = kept.Width")
                                     .find("was destroyed"));
    EXPECT_EQ("nil", Global("result"));
}

TEST_F(STLContainers, AnIteratorKeepsItsScriptOwnedListAlive)
{
    EXPECT_EQ("7", Eval("local l = r.ResolutionsT(1) l.front().Width = 7 local it = l.begin() l = nil "
                        "collectgarbage() collectgarbage() result = it.value.Width"));
}

} // namespace
