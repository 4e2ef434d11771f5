// The framework's binding templates: intrusive pointers, the generic
// iterators over engine containers, and pairs.
#include "zu/lua/BindingTemplates.h"

#include "mluabind/impl/ScriptFixture.h"

#include <gtest/gtest.h>
#include <list>
#include <vector>

namespace {

using zu::test::ScriptFixture;

struct Item : zu::misc::CRefCountedObj
{
    explicit Item(int v = 0) : value(v) {}
    int value;
};
using ItemPtr = boost::intrusive_ptr<Item>;
using ItemList = std::list<Item>;
using ItemPtrs = std::vector<ItemPtr>;

struct Box
{
    zu::misc::CGenericIterator<ItemList> Items() { return zu::misc::CGenericIterator<ItemList>(items); }
    zu::misc::CConstGenericIterator<ItemList> ConstItems() const
    {
        return zu::misc::CConstGenericIterator<ItemList>(items);
    }
    zu::misc::CGenericIterator<ItemPtrs> Pointers() { return zu::misc::CGenericIterator<ItemPtrs>(pointers); }
    ItemList items;
    ItemPtrs pointers;
};

class BindingTemplates : public ScriptFixture
{
protected:
    BindingTemplates()
    {
        Bind([&] {
            m_Lua.Insert(*mluabind::Declare("t") +
                         mluabind::Class<Item>("Item").Constructor<int>().Member("value", &Item::value) +
                         zu::lua::BindBoostIntrusivePtr<Item>("ItemPtrT") +
                         mluabind::Class<Box>("Box")
                             .Constructor<>()
                             .Method("Items", &Box::Items)
                             .Method("ConstItems", &Box::ConstItems)
                             .Method("Pointers", &Box::Pointers) +
                         (*mluabind::Declare("Box") +
                          zu::lua::BindGenericIterator<ItemList>(zu::misc::CConstGenericIterator<ItemList>(),
                                                                 "ConstItemIteratorT") +
                          zu::lua::BindGenericIterator<ItemList>(zu::misc::CGenericIterator<ItemList>(),
                                                                 "ItemIteratorT") +
                          zu::lua::BindGenericIterator<ItemPtrs>(zu::misc::CGenericIterator<ItemPtrs>(),
                                                                 "PointerIteratorT")) +
                         zu::lua::BindPair<bool, float>("BoolFloatPair"));
            lua_pushlightuserdata(L(), &m_Box);
            lua_setglobal(L(), "raw_box");
        });
        m_Box.items = {Item(1), Item(2), Item(3)};
        m_Box.pointers = {ItemPtr(new Item(10)), ItemPtr(new Item(20))};
        m_Lua.Run("box = __cast_unsafe(raw_box, t.Box)");
    }

    Box m_Box;
};

TEST_F(BindingTemplates, IteratorsWalkTheContainer)
{
    EXPECT_EQ("6", Eval("local it = box.Items() local sum = 0 while not it.IsEnd() do sum = sum + it.Get().value "
                        "it.Next() end result = sum"));
    EXPECT_EQ("t.Box.ItemIteratorT own", Eval("result = __get_typeex(box.Items())"));
    EXPECT_EQ("t.Item", Eval("result = __get_typeex(box.Items().Get())")) << "a mutable view";
    EXPECT_EQ("t.Item const", Eval("result = __get_typeex(box.ConstItems().Get())"));
    EXPECT_EQ("t.Item const", Eval("result = __get_typeex(__const(box.Items()).Get())"));
    EXPECT_EQ("40", Eval("local it = box.Pointers() it.Next() result = it.Get().get().value + it.Get().value"))
        << "elements that are pointers are copies of the holder, which lead to the object";
    EXPECT_EQ("t.ItemPtrT own", Eval("result = __get_typeex(box.Pointers().Get())"));
    Eval("box.Items().Get().value = 5");
    EXPECT_EQ(5, m_Box.items.front().value);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(BindingTemplates, IteratorsRefuseToGoPastTheEnd)
{
    m_Box.items.clear();
    EXPECT_EQ("true", Eval("it = box.Items() result = it.IsEnd()"));
    EXPECT_EQ("nil", Eval("result = it.Get()"));
    Eval("it.Next()");
    EXPECT_EQ("nil", Eval("result = box.ConstItems().Get()"));
    EXPECT_EQ((std::vector<std::string>{"Lua Error: CGenericIterator::Get: error - the iterator is at its end.\n",
                                        "Lua Error: CGenericIterator::Next: error - the iterator is at its end.\n",
                                        "Lua Error: CGenericIterator::Get: error - the iterator is at its end.\n"}),
              ErrorTexts());
}

TEST_F(BindingTemplates, AConstViewCannotBeChanged)
{
    Eval("box.ConstItems().Get().value = 9");
    EXPECT_EQ(1, m_Box.items.front().value);
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_NE(std::string::npos, ErrorTexts()[0].find("of a const object"));
}

TEST_F(BindingTemplates, AnIteratorKeepsAScriptOwnedContainerAlive)
{
    EXPECT_EQ("4", Eval("local it = t.Box().Items() collectgarbage() collectgarbage() result = tostring(it.IsEnd()) "
                        "and 4"));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(BindingTemplates, PairsHaveFirstAndSecond)
{
    EXPECT_EQ("false 0", Eval("p = t.BoolFloatPair() result = tostring(p.first) .. ' ' .. p.second"));
    EXPECT_EQ("2.5", Eval("p.second = 2.5 result = p.second"));
    EXPECT_EQ("true", Eval("p.first = true result = p.first"));
}

TEST_F(BindingTemplates, PointersGetTheirObjectAndSwap)
{
    EXPECT_EQ("nil", Eval("result = t.ItemPtrT(nil).get()"));
    EXPECT_EQ("1 2", Eval("a = t.ItemPtrT(t.Item(2)) b = t.ItemPtrT(t.Item(1)) a.swap(b) "
                          "result = a.get().value .. ' ' .. b.value"));
    EXPECT_EQ("nil", Eval("result = __const(a).swap(b)")) << "swap needs a mutable pointer";
}

} // namespace
