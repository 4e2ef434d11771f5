// The inventory box: insertion order, the state that represents a group
// item, switching a group item's state, removal by full id, what the box
// refuses, and items that outlive every other holder.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Cursor.h"
#include "qe/ObjectEffects.h"
#include "qe/ObjectsBox.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/lua/mluabind/impl/GenericFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using qe::test::ProbeObject;
using Ids = std::vector<std::string>;

// The item gets no parent scene, so its full id is the bare id until a test gives it one.
boost::intrusive_ptr<ProbeObject> Item(const char* id)
{
    const boost::intrusive_ptr<ProbeObject> item(new ProbeObject());
    item->SetId(id);
    return item;
}

// A group with states of these ids, front first; those named in `hidden` hidden.
boost::intrusive_ptr<CSceneGroup> Group(const char* id, std::initializer_list<const char*> states,
                                        std::initializer_list<const char*> hidden = {})
{
    const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
    group->SetId(id);
    for (const char* stateId : states) {
        const boost::intrusive_ptr<ProbeObject> state = Item(stateId);
        // The ids are compared as text; comparing the two char pointers would only tell whether
        // they are the same address.
        for (const char* hiddenId : hidden)
            if (std::string(hiddenId) == stateId)
                state->RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
        // Each state goes in after the current last one, which keeps the order of the list; the
        // first has no neighbour and passes null. The link back to the group is then set by hand,
        // as these tests do wherever they build a group.
        group->InsertChild(state, group->EnumChilds() ? group->GetChildList().back().get() : nullptr);
        state->SetParentGroup(group.get());
    }
    return group;
}

// Reads from the front of the box to its end, so the result can be compared with the expected
// order directly.
Ids ItemIds(const CObjectsBox& box)
{
    Ids ids;
    for (auto it = box.GetObjects(); !it.IsEnd(); it.Next())
        ids.push_back(it.Get().Item->GetId().c_str());
    return ids;
}

// The index must be below EnumObjects(), since GetObject returns null past the end and the result
// is used unchecked.
std::string Shown(CObjectsBox& box, unsigned long index)
{
    return box.GetObject(index)->InventState->GetId().c_str();
}

TEST(ObjectsBox, InsertionGoesRightAfterTheGivenItemElseToTheFront)
{
    CObjectsBox box;
    const auto a = Item("a"), b = Item("b"), x = Item("x"), y = Item("y"), z = Item("z"), q = Item("q");
    // Null puts each item in front of those before it, so b, a, x end up as x, a, b. Later y lands
    // right after a, while z names q, which is not in the box, and therefore goes to the front as
    // well.
    box.InsertObject(b, nullptr);
    box.InsertObject(a, nullptr);
    box.InsertObject(x, nullptr);
    EXPECT_EQ(ItemIds(box), (Ids{"x", "a", "b"}));
    box.InsertObject(y, a.get());
    EXPECT_EQ(ItemIds(box), (Ids{"x", "a", "y", "b"}));
    box.InsertObject(z, q.get());
    EXPECT_EQ(ItemIds(box), (Ids{"z", "x", "a", "y", "b"}));
    EXPECT_EQ(box.EnumObjects(), 5u);
    EXPECT_EQ(box.GetObject(2)->Item, a);
    EXPECT_EQ(box.GetObject(box.EnumObjects()), nullptr);
    EXPECT_EQ(Shown(box, 2), "a") << "an ordinary object represents itself";
}

TEST(ObjectsBox, AGroupItemIsRepresentedByItsInventoryState)
{
    // The same group is shown differently in the two places: the box prefers a state called
    // "__inv" and the cursor one called "__cur".
    struct Case
    {
        const char* name;
        boost::intrusive_ptr<CSceneGroup> group;
        size_t box;    // the position of the box's choice
        size_t cursor; // the position of the cursor's choice
    };
    // The box takes "__inv", else "__cur", and only then the first visible state: in the second
    // row it picks position 1 although the visible "a" stands at 0. If everything is hidden,
    // position 0 is used. Where a mark occurs twice the later one wins, so the last row gives 2
    // for the box and 3 for the cursor.
    const Case cases[] = {
        {"both marks", Group("g", {"a", "__cur", "__inv"}), 2, 1},
        {"only the cursor's", Group("g", {"a", "__cur"}), 1, 1},
        {"the first visible", Group("g", {"a", "b"}, {"a"}), 1, 1},
        {"all hidden", Group("g", {"a", "b"}, {"a", "b"}), 0, 0},
        {"the last of a mark", Group("g", {"__inv", "__cur", "__inv", "__cur"}), 2, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const CSceneGroup::ChildList& states = row.group->GetChildList();
        CObjectsBox box;
        box.InsertObject(row.group, nullptr);
        ASSERT_EQ(box.EnumObjects(), 1u);
        EXPECT_EQ(box.GetObject(0)->InventState, states[row.box]);
        // The static search must agree with the state the box stored when the item was inserted.
        EXPECT_EQ(CObjectsBox::FindObjectInventCondition(row.group.get()), states[row.box]);
        CCursor cursor;
        cursor.SetCursorObject(row.group.get());
        EXPECT_EQ(cursor.GetShownObject(), states[row.cursor]);
    }
}

TEST(ObjectsBox, SwitchingTheStateOfAGroupItem)
{
    CObjectsBox box;
    const auto group = Group("g", {"s1", "s2", "s3"}, {"s1", "s3"});
    box.InsertObject(group, nullptr);
    // A plain item with the same id "g" goes to the front and moves the group to index 1.
    // Switching by id has to pass over it, as it has no states.
    box.InsertObject(Item("g"), nullptr);
    EXPECT_EQ(Shown(box, 1), "s2");

    // Goes from the visible s2 to s3 and hides s2. Called again on the last state it changes
    // nothing.
    box.SetItemNextState("g");
    EXPECT_EQ(Shown(box, 1), "s3");
    EXPECT_STREQ(group->GetFirstVisibleState().c_str(), "s3");
    EXPECT_FALSE(group->IsCurrent("s2"));
    box.SetItemNextState("g");
    EXPECT_EQ(Shown(box, 1), "s3") << "no wrap-around";

    box.SetItemStateById("g", "s1");
    EXPECT_EQ(Shown(box, 1), "s1");
    EXPECT_TRUE(group->IsCurrent("s1"));
    EXPECT_FALSE(group->IsCurrent("s3"));
    EXPECT_TRUE(g_EffectsList::Instance().GetEffects().empty()) << "at once, no fade";
    // An id that no state has leaves the current state showing, so the item does not end up with
    // nothing visible.
    box.SetItemStateById("g", "none");
    EXPECT_EQ(Shown(box, 1), "s1");
    EXPECT_EQ(Shown(box, 0), "g") << "the plain item is left alone";
}

TEST(ObjectsBox, ItemsAreFoundAndRemovedByFullId)
{
    // Declared before the box and the items, so the scene outlives the objects that have it as
    // their parent.
    CScene hall;
    hall.SetId("hall");
    CObjectsBox box;
    const auto key = Item("key"), sameKey = Item("key"), lamp = Item("lamp");
    key->SetParentScene(&hall);
    sameKey->SetParentScene(&hall);
    // Inserted at the front one by one, they stand as key, lamp, key. The two to be removed are
    // not neighbours, so removal must go on past its first find and over an item that stays.
    for (const auto& item : {key, lamp, sameKey})
        box.InsertObject(item, nullptr);
    EXPECT_TRUE(box.FindObjectInBox("hall/key"));
    // Once an item has a parent scene its bare id no longer finds it. The lamp has none and is
    // found by its id alone.
    EXPECT_FALSE(box.FindObjectInBox("key"));
    EXPECT_TRUE(box.FindObjectInBox("lamp"));
    box.RemoveObject("hall/key");
    EXPECT_EQ(ItemIds(box), Ids{"lamp"}) << "every item with the full id";
    box.RemoveObject("nothing");
    box.Clear();
    EXPECT_EQ(box.EnumObjects(), 0u);
}

// Null and a group without states both have nothing that could be shown, so InsertObject logs and
// leaves the box as it was. Code that inserts can thus rely on InventState being set for what it
// finds in the box.
TEST(ObjectsBox, AnItemWithoutARepresentingObjectIsRefused)
{
    zu::test::LogCapture log;
    CObjectsBox box;
    box.InsertObject(nullptr, nullptr);
    box.InsertObject(new CSceneGroup(), nullptr);
    EXPECT_EQ(box.EnumObjects(), 0u);
    EXPECT_EQ(log.Count("nothing represents it in the box"), 2u);
    EXPECT_EQ(CObjectsBox::FindObjectInventCondition(nullptr), nullptr);
}

// What scripts do: carry an object and put it into a box they keep.
CObjectsBox g_ScriptBox;
// Gets a bare pointer from the script and hands it to two holders, each of which must take a
// reference of its own, because the script's may vanish right afterwards.
void Collect(CBaseSceneObject* object)
{
    g_ScriptBox.InsertObject(object, nullptr);
    g_Cursor::Instance().SetCursorObject(object);
}

TEST(ObjectsBox, ItemsAScriptLetsGoLiveOnInTheBoxAndOnTheCursor)
{
    qe::test::RecordingState state("inventory");
    state.Lua().StartBinding();
    // Naming CBaseSceneObject as the base lets a Probe made in Lua be passed to Collect, which
    // takes a pointer to that base.
    state.Lua().Insert(*mluabind::Declare("t") +
                       mluabind::Class<ProbeObject>("Probe").Constructor<>().Base<CBaseSceneObject>() +
                       mluabind::Function("Collect", &Collect));
    mluabind::CHost::FinishBinding();
    // Setting item to nil drops the script's only reference. The collector runs twice because Lua
    // calls an object's finaliser in one cycle and frees its memory in a later one.
    state.Run("local item = t.Probe() t.Collect(item) item = nil collectgarbage('collect') collectgarbage('collect')");
    ASSERT_EQ(g_ScriptBox.EnumObjects(), 1u);
    CBaseSceneObject* const item = g_ScriptBox.GetObject(0)->Item.get();
    EXPECT_EQ(g_Cursor::Instance().GetCursorObject(), item);
    // Writing an id through the box's pointer and reading it back through the cursor shows that
    // both hold the same, still living object.
    item->SetId("still here");
    EXPECT_STREQ(g_Cursor::Instance().GetShownObject()->GetId().c_str(), "still here");
    // The box and the cursor are global and outlast this test, so both let go of the item while
    // the state whose script made it is still open.
    g_ScriptBox.Clear();
    g_Cursor::Instance().ClearCursor(true);
    EXPECT_TRUE(state.Reports().empty());
}

} // namespace
} // namespace qe
