// The framework's binding templates: intrusive pointers, the generic
// iterators over engine containers, and pairs.
#include "zu/lua/BindingTemplates.h"

#include "mluabind/impl/ScriptFixture.h"
#include "support/RecyclingAllocator.h"

#include <gtest/gtest.h>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using zu::test::ScriptFixture;

// Serves both kinds of container: held by value in the lists of items, and through a counted
// pointer in the others.
struct Item : zu::misc::CRefCountedObj
{
    explicit Item(int v = 0) : value(v) {}
    int value;
};
using ItemPtr = boost::intrusive_ptr<Item>;
using ItemList = std::list<Item>;
using ItemPtrs = std::vector<ItemPtr>;
// Lists that put each new element where the last one they let go was.
using RecycledItems = std::list<Item, zu::test::RecyclingAllocator<Item>>;
using RecycledPtrs = std::list<ItemPtr, zu::test::RecyclingAllocator<ItemPtr>>;

// Hands scripts an iterator over each container, in a mutable and a const form. The iterators
// refer to the members themselves and not to copies, so what a test does to a container from C++
// is seen by an iterator that a script already holds.
struct Box
{
    zu::misc::CGenericIterator<ItemList> Items() { return zu::misc::CGenericIterator<ItemList>(items); }
    zu::misc::CConstGenericIterator<ItemList> ConstItems() const
    {
        return zu::misc::CConstGenericIterator<ItemList>(items);
    }
    zu::misc::CGenericIterator<ItemPtrs> Pointers() { return zu::misc::CGenericIterator<ItemPtrs>(pointers); }
    zu::misc::CConstGenericIterator<ItemPtrs> ConstPointers() const
    {
        return zu::misc::CConstGenericIterator<ItemPtrs>(pointers);
    }
    zu::misc::CGenericIterator<RecycledItems> Tracked() { return zu::misc::CGenericIterator<RecycledItems>(tracked); }
    zu::misc::CConstGenericIterator<RecycledItems> ConstTracked() const
    {
        return zu::misc::CConstGenericIterator<RecycledItems>(tracked);
    }
    zu::misc::CGenericIterator<RecycledPtrs> Counted() { return zu::misc::CGenericIterator<RecycledPtrs>(counted); }
    zu::misc::CConstGenericIterator<RecycledPtrs> ConstCounted() const
    {
        return zu::misc::CConstGenericIterator<RecycledPtrs>(counted);
    }
    ItemList items;
    ItemPtrs pointers;
    // These two lists reuse the address of an element they let go, so a new element can stand
    // exactly where an iterator's old one was. Comparing addresses alone would then take the new
    // element for the old.
    RecycledItems tracked;
    RecycledPtrs counted;
};

// Binds the item, box, iterator and pair types under the name t and gives scripts the fixture's
// own box. Scripts and C++ thus work on the same containers, which lets a test change them between
// two script calls.
class BindingTemplates : public ScriptFixture
{
protected:
    BindingTemplates()
    {
        Bind([&] {
            // The iterator classes are declared inside the scope of Box, so their full names read
            // like t.Box.ItemIteratorT, which the type checks below compare.
            m_Lua.Insert(*mluabind::Declare("t") +
                         mluabind::Class<Item>("Item").Constructor<int>().Member("value", &Item::value) +
                         zu::lua::BindBoostIntrusivePtr<Item>("ItemPtrT") +
                         mluabind::Class<Box>("Box")
                             .Constructor<>()
                             .Method("Items", &Box::Items)
                             .Method("ConstItems", &Box::ConstItems)
                             .Method("Pointers", &Box::Pointers)
                             .Method("ConstPointers", &Box::ConstPointers)
                             .Method("Tracked", &Box::Tracked)
                             .Method("ConstTracked", &Box::ConstTracked)
                             .Method("Counted", &Box::Counted)
                             .Method("ConstCounted", &Box::ConstCounted) +
                         (*mluabind::Declare("Box") +
                          zu::lua::BindGenericIterator<ItemList>(zu::misc::CConstGenericIterator<ItemList>(),
                                                                 "ConstItemIteratorT") +
                          zu::lua::BindGenericIterator<ItemList>(zu::misc::CGenericIterator<ItemList>(),
                                                                 "ItemIteratorT") +
                          zu::lua::BindGenericIterator<ItemPtrs>(zu::misc::CGenericIterator<ItemPtrs>(),
                                                                 "PointerIteratorT") +
                          zu::lua::BindGenericIterator(zu::misc::CConstGenericIterator<ItemPtrs>(),
                                                       "ConstPointerIteratorT") +
                          zu::lua::BindGenericIterator(zu::misc::CGenericIterator<RecycledItems>(), "TrackedT") +
                          zu::lua::BindGenericIterator(zu::misc::CConstGenericIterator<RecycledItems>(),
                                                       "ConstTrackedT") +
                          zu::lua::BindGenericIterator(zu::misc::CGenericIterator<RecycledPtrs>(), "CountedT") +
                          zu::lua::BindGenericIterator(zu::misc::CConstGenericIterator<RecycledPtrs>(),
                                                       "ConstCountedT")) +
                         zu::lua::BindPair<bool, float>("BoolFloatPair"));
            // A light userdata is a bare address, with neither a type nor ownership. The cast at
            // the end of the constructor gives it the type Box, and the box stays the property of
            // the fixture.
            lua_pushlightuserdata(L(), &m_Box);
            lua_setglobal(L(), "raw_box");
        });
        m_Box.items = {Item(1), Item(2), Item(3)};
        m_Box.pointers = {ItemPtr(new Item(10)), ItemPtr(new Item(20))};
        m_Box.tracked = {Item(1), Item(2), Item(3)};
        m_Box.counted = {ItemPtr(new Item(1)), ItemPtr(new Item(2)), ItemPtr(new Item(3))};
        m_Lua.Run("box = __cast_unsafe(raw_box, t.Box)");
    }

    Box m_Box;
};

TEST_F(BindingTemplates, IteratorsWalkTheContainer)
{
    // The walk adds 1 + 2 + 3.
    EXPECT_EQ("6", Eval("local it = box.Items() local sum = 0 while not it.IsEnd() do sum = sum + it.Get().value "
                        "it.Next() end result = sum"));
    EXPECT_EQ("t.Box.ItemIteratorT own", Eval("result = __get_typeex(box.Items())"));
    EXPECT_EQ("t.Item", Eval("result = __get_typeex(box.Items().Get())")) << "a mutable view";
    EXPECT_EQ("t.Item const", Eval("result = __get_typeex(box.ConstItems().Get())"));
    // Constness comes from the iterator's type or from a const view of the iterator object; both
    // give a const element.
    EXPECT_EQ("t.Item const", Eval("result = __get_typeex(__const(box.Items()).Get())"));
    // One step leads to the second pointer, whose item holds 20. It is read once through get() and
    // once straight through the holder, so 20 + 20 = 40.
    EXPECT_EQ("40", Eval("local it = box.Pointers() it.Next() result = it.Get().get().value + it.Get().value"))
        << "elements that are pointers are copies of the holder, which lead to the object";
    EXPECT_EQ("t.ItemPtrT own", Eval("result = __get_typeex(box.Pointers().Get())"));
    // The element is a view into the list, so the assignment has to reach the item in C++.
    Eval("box.Items().Get().value = 5");
    EXPECT_EQ(5, m_Box.items.front().value);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(BindingTemplates, IteratorsRefuseToGoPastTheEnd)
{
    m_Box.items.clear();
    // The iterator is kept in a global so that the calls below can use it again; a local would end
    // with this piece of script.
    EXPECT_EQ("true", Eval("it = box.Items() result = it.IsEnd()"));
    EXPECT_EQ("nil", Eval("result = it.Get()"));
    Eval("it.Next()");
    EXPECT_EQ("nil", Eval("result = box.ConstItems().Get()"));
    // Get and Next at the end log an error and Get gives nil; neither touches the container. The
    // const iterator reports under the same name as the mutable one, so the first and third texts
    // are equal.
    EXPECT_EQ((std::vector<std::string>{"Lua Error: CGenericIterator::Get: error - the iterator is at its end.\n",
                                        "Lua Error: CGenericIterator::Next: error - the iterator is at its end.\n",
                                        "Lua Error: CGenericIterator::Get: error - the iterator is at its end.\n"}),
              ErrorTexts());
}

TEST_F(BindingTemplates, AConstViewCannotBeChanged)
{
    // The write fails in the script with one error, and the list keeps its value.
    Eval("box.ConstItems().Get().value = 9");
    EXPECT_EQ(1, m_Box.items.front().value);
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_NE(std::string::npos, ErrorTexts()[0].find("of a const object"));
}

TEST_F(BindingTemplates, AnIteratorKeepsAScriptOwnedContainerAlive)
{
    // The box is a temporary that nothing but the iterator refers to, so two full collections
    // would free it if the iterator did not hold it. A string counts as true in Lua, so the result
    // is 4 whenever IsEnd returns at all; what matters is that the call still works without an
    // error.
    EXPECT_EQ("4", Eval("local it = t.Box().Items() collectgarbage() collectgarbage() result = tostring(it.IsEnd()) "
                        "and 4"));
    EXPECT_TRUE(ErrorTexts().empty());
}

// The engine changes a list a script walks: an iterator whose element has
// gone is refused, although the position it kept is the list's again (a new
// element came to the same address, or moved into the same place of a
// vector); its step takes it to the end, where the walk ends.
TEST_F(BindingTemplates, AnIteratorWhoseElementTheEngineLetGoIsRefused)
{
    struct Container
    {
        const char* name;
        const char* walk; // how the script gets an iterator, of each kind
        const char* constWalk;
    };
    const Container containers[] = {
        {"a list of tracked elements", "box.Tracked()", "box.ConstTracked()"},
        {"a list of counted pointers", "box.Counted()", "box.ConstCounted()"},
        {"a vector of counted pointers", "box.Pointers()", "box.ConstPointers()"},
    };
    // Each change takes out the second element, or every one, and puts new
    // ones where they were.
    struct Change
    {
        const char* name;
        // Changes all the containers at once, so that one change serves each kind of iterator; the
        // test looks only at the container its iterator walks.
        std::function<void(Box&)> apply;
    };
    const Change changes[] = {
        {"its element erased, one added",
         [](Box& box) {
             // The list goes from 1, 2, 3 to 1, 3, 7, with the 7 at the address the 2 had. The
             // vector becomes 1, 7, 3, so the kept index holds a different pointer.
             box.tracked.erase(std::next(box.tracked.begin()));
             box.tracked.emplace_back(7);
             box.counted.erase(std::next(box.counted.begin()));
             box.counted.push_back(new Item(7));
             box.pointers.erase(box.pointers.begin() + 1);
             box.pointers.insert(box.pointers.begin() + 1, new Item(7));
         }},
        {"every element let go, as many added",
         [](Box& box) {
             // Clearing first is needed: assigning to a filled list may write into the elements it
             // has, which would then change their values and not be let go. The vector gets two
             // elements back, so the kept second place exists again.
             box.tracked.clear();
             box.tracked = {Item(7), Item(8), Item(9)};
             box.counted.clear();
             box.counted = {ItemPtr(new Item(7)), ItemPtr(new Item(8)), ItemPtr(new Item(9))};
             box.pointers.clear();
             box.pointers = {ItemPtr(new Item(7)), ItemPtr(new Item(8))};
         }},
        {"the element before it erased",
         [](Box& box) {
             box.tracked.pop_front();
             box.tracked.emplace_back(7);
             box.counted.pop_front();
             box.counted.push_back(new Item(7));
             // The vector goes from 1, 2, 3 to 2, 3, 7. The item with 2 is still in it but has
             // moved to the first place, and the kept place now holds the 3, so the iterator must
             // be refused although its element lives.
             box.pointers.erase(box.pointers.begin());
             box.pointers.push_back(new Item(7));
         }},
    };
    // Each use is paired with the method name its error must carry. Both assign result, so the
    // script's outcome can be checked after the error.
    const std::pair<const char*, const char*> uses[] = {
        {"result = kept.Get()", "CGenericIterator::Get"},
        {"kept.Next() result = kept.IsEnd()", "CGenericIterator::Next"},
    };
    for (const Container& container : containers) {
        for (const char* walk : {container.walk, container.constWalk}) {
            for (const Change& change : changes) {
                // The element before the kept one stays in a list: only a vector moves it.
                if (std::string(change.name) == "the element before it erased" &&
                    std::string(container.name) != "a vector of counted pointers")
                    continue;
                // A refused Next moves the iterator to the end, so each use starts again with
                // fresh containers and a new iterator.
                for (const auto& [use, who] : uses) {
                    SCOPED_TRACE(std::string(container.name) + ", " + walk + ", " + change.name + ", " + use);
                    m_Box.tracked = {Item(1), Item(2), Item(3)};
                    m_Box.counted = {ItemPtr(new Item(1)), ItemPtr(new Item(2)), ItemPtr(new Item(3))};
                    m_Box.pointers = {ItemPtr(new Item(1)), ItemPtr(new Item(2)), ItemPtr(new Item(3))};
                    // One step puts the iterator on the second element, the one the changes are
                    // aimed at. It is a global so that it outlives this script and is still there
                    // after the change.
                    ASSERT_TRUE(m_Lua.Run(std::string("kept = ") + walk + " kept.Next()"));
                    change.apply(m_Box);
                    EXPECT_EQ(std::string("Lua Error: ") + who +
                                  ": error - the iterator is not at a position of its container.\n",
                              FirstReportOf(std::string("result = 0 ") + use));
                    // The result was set to 0 beforehand, so any other value shows that the
                    // statement ran to its end: the error is logged but does not stop the script.
                    EXPECT_NE("0", Global("result"));
                    EXPECT_NE("false", Global("result")) << "the refused step took the iterator to the end";
                }
            }
        }
    }
}

// An iterator whose element is still in the list works on, whatever else
// the engine took out or added.
TEST_F(BindingTemplates, AnIteratorWhoseElementStaysWorksOn)
{
    // The first and third changes leave the vector alone, because erasing or inserting at its
    // front would move the kept element to another place. Those rounds still run for the vector's
    // iterators, on unchanged contents.
    const std::pair<const char*, std::function<void(Box&)>> changes[] = {
        {"the first element erased",
         [](Box& box) {
             box.tracked.pop_front();
             box.counted.pop_front();
         }},
        {"the last element erased, another added",
         [](Box& box) {
             // The new last element may take the address of the old one. That concerns the third
             // place only; the iterator stands on the second, and its next step must find the 4.
             box.tracked.pop_back();
             box.tracked.emplace_back(4);
             box.counted.pop_back();
             box.counted.push_back(new Item(4));
             box.pointers.pop_back();
             box.pointers.push_back(new Item(4));
         }},
        {"elements added before and after",
         [](Box& box) {
             box.tracked.emplace_front(0);
             box.tracked.emplace_back(4);
             box.counted.push_front(new Item(0));
             box.counted.push_back(new Item(4));
         }},
    };
    for (const char* walk : {"box.Tracked()", "box.ConstTracked()", "box.Counted()", "box.ConstCounted()",
                             "box.Pointers()", "box.ConstPointers()"}) {
        for (const auto& [name, apply] : changes) {
            SCOPED_TRACE(std::string(walk) + ", " + name);
            m_Box.tracked = {Item(1), Item(2), Item(3)};
            m_Box.counted = {ItemPtr(new Item(1)), ItemPtr(new Item(2)), ItemPtr(new Item(3))};
            // With room for eight, adding an element does not move the vector's storage, so the
            // kept position stays where it was.
            m_Box.pointers.reserve(8);
            m_Box.pointers = {ItemPtr(new Item(1)), ItemPtr(new Item(2)), ItemPtr(new Item(3))};
            ASSERT_TRUE(m_Lua.Run(std::string("kept = ") + walk + " kept.Next()"));
            apply(m_Box);
            EXPECT_EQ("2", Eval("result = kept.Get().value"));
            // One step further there is still an element, 3 or the 4 that replaced it, so the walk
            // has not ended.
            EXPECT_EQ("false", Eval("kept.Next() result = kept.IsEnd()"));
        }
    }
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(BindingTemplates, PairsHaveFirstAndSecond)
{
    // A new pair starts with false and 0 and not with undefined contents. It is kept in a global
    // for the two checks that follow.
    EXPECT_EQ("false 0", Eval("p = t.BoolFloatPair() result = tostring(p.first) .. ' ' .. p.second"));
    // The value 2.5 is exact in a float, so it comes back without a rounding error in its text.
    EXPECT_EQ("2.5", Eval("p.second = 2.5 result = p.second"));
    EXPECT_EQ("true", Eval("p.first = true result = p.first"));
}

TEST_F(BindingTemplates, PointersGetTheirObjectAndSwap)
{
    // A holder made from nil is valid, and its get() gives nil again.
    EXPECT_EQ("nil", Eval("result = t.ItemPtrT(nil).get()"));
    // The holders start with 2 and 1 and have traded items after the swap. The second value is
    // read without get(), as a holder also gives direct access to the members of its item.
    EXPECT_EQ("1 2", Eval("a = t.ItemPtrT(t.Item(2)) b = t.ItemPtrT(t.Item(1)) a.swap(b) "
                          "result = a.get().value .. ' ' .. b.value"));
    EXPECT_EQ("nil", Eval("result = __const(a).swap(b)")) << "swap needs a mutable pointer";
}

} // namespace
