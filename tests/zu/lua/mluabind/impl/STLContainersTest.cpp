// A list type bound with its iterators, as the renderer's list of screen
// resolutions is, and what a script cannot do to it.
#include "zu/lua/mluabind/impl/STLContainers.h"

#include "ScriptFixture.h"

#include <gtest/gtest.h>
#include <list>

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
using Resolutions = std::list<Resolution>;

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
                         mluabind::BindList<Resolutions>("ResolutionsT") +
                         mluabind::Function("Modes", mluabind::LivesForTheRun<&Modes>) +
                         mluabind::Function("ConstModes", mluabind::LivesForTheRun<&ConstModes>) +
                         mluabind::Function("CountOf", &CountOf));
        });
        m_Lua.Run("modes = r.Modes()");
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

TEST_F(STLContainers, AnIteratorKeepsItsScriptOwnedListAlive)
{
    EXPECT_EQ("7", Eval("local l = r.ResolutionsT(1) l.front().Width = 7 local it = l.begin() l = nil "
                        "collectgarbage() collectgarbage() result = it.value.Width"));
}

} // namespace
