/*
 * Keeps the box's ordered item list and chooses which object stands for each item. Insertion
 * resolves that object first, so an item enters the list only with something to draw. Id-based
 * calls visit the whole list, because several items may share a full id, and pass each match to a
 * per-item step. State switches end in one helper that changes the group and the item's shown
 * object together. Before items are dropped, both of their objects are handed to the script guard.
 */
#include "qe/ObjectsBox.h"

#include "qe/SceneGroup.h"
#include "qe/SceneObject.h"
#include "qe/ScriptRunGuard.h"
#include "zu/diag/Log.h"

#include <algorithm>

namespace qe {

namespace {

bool HasFullId(const BoxItem& item, const IdString& fullId)
{
    return item.Item->GetFullId() == fullId.c_str();
}

// The group's state becomes the shown one, at once, and the item's look.
void ShowState(BoxItem& item, CSceneGroup& group, CBaseSceneObject& state)
{
    // A state that is no CSceneObject cannot be drawn in a cell, so the switch stops before either
    // the group or the item has changed.
    CSceneObject* const drawn = dynamic_cast<CSceneObject*>(&state);
    if (!drawn)
        return;
    group.SetCurrent(state.GetId(), false, 0, nullptr);
    item.InventState = drawn;
}

// An inventory-click script may take its own item out of the box.
void KeepWhileScriptsRun(const BoxItem& item)
{
    ReleaseAfterScripts(item.Item);
    ReleaseAfterScripts(item.InventState);
}

} // namespace

void CObjectsBox::Clear()
{
    // This has to come before the list is cleared, since clearing drops the references the box
    // holds.
    for (const BoxItem& item : m_Items)
        KeepWhileScriptsRun(item);
    m_Items.clear();
}

BoxItem::BoxItem(const boost::intrusive_ptr<CBaseSceneObject>& item,
                 const boost::intrusive_ptr<CSceneObject>& inventState)
    : Item(item), InventState(inventState)
{
}

void CObjectsBox::InsertObject(const boost::intrusive_ptr<CBaseSceneObject>& object, const CBaseSceneObject* after)
{
    BoxItem item(object, nullptr);
    if (!FindInventCondition(item)) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "The inventory box refuses \"%s\": nothing represents it in the box",
                                         object ? object->GetFullId().c_str() : "(null)");
        return;
    }
    // A list inserts in front of the given position, so begin() means the front. With A, B, C and
    // `after` at B, the position becomes C and the result is A, B, new, C; after C it becomes
    // end(), which appends.
    ItemList::iterator position = m_Items.begin();
    if (after) {
        const ItemList::iterator found = std::find_if(m_Items.begin(), m_Items.end(),
                                                      [after](const BoxItem& entry) { return entry.Item == after; });
        if (found != m_Items.end())
            position = std::next(found);
    }
    m_Items.insert(position, item);
}

void CObjectsBox::RemoveObject(const IdString& fullId)
{
    // The predicate also hands each match to the script guard, while the item still holds its
    // references; remove_if erases it only afterwards.
    m_Items.remove_if([&fullId](const BoxItem& item) {
        if (!HasFullId(item, fullId))
            return false;
        KeepWhileScriptsRun(item);
        return true;
    });
}

bool CObjectsBox::FindObjectInBox(const IdString& fullId) const
{
    return std::any_of(m_Items.begin(), m_Items.end(),
                       [&fullId](const BoxItem& item) { return HasFullId(item, fullId); });
}

BoxItem* CObjectsBox::GetObject(unsigned long index)
{
    // Stepping past the end of a list is undefined, so the range is checked first: with three
    // items, index 2 is the last and 3 gives null.
    if (index >= m_Items.size())
        return nullptr;
    return &*std::next(m_Items.begin(), long(index));
}

void CObjectsBox::SetItemStateById(const IdString& fullId, const IdString& stateId)
{
    for (BoxItem& item : m_Items)
        if (HasFullId(item, fullId))
            SetVisibleStateById(item, stateId);
}

void CObjectsBox::SetItemNextState(const IdString& fullId)
{
    for (BoxItem& item : m_Items)
        if (HasFullId(item, fullId))
            SetNextVisibleState(item);
}

bool CObjectsBox::FindInventCondition(BoxItem& item) const
{
    // Null passes through the cast, so a null object, a group without states and an undrawable
    // state all leave by the same return, with the item untouched.
    CSceneObject* const state = dynamic_cast<CSceneObject*>(FindObjectInventCondition(item.Item.get()));
    if (!state)
        return false;
    item.InventState = state;
    return true;
}

CBaseSceneObject* CObjectsBox::FindObjectInventCondition(CBaseSceneObject* object)
{
    const CSceneGroup* const group = dynamic_cast<const CSceneGroup*>(object);
    if (!group)
        return object;
    const GroupStateMarks marks = FindGroupStateMarks(*group);
    return marks.inventory      ? marks.inventory
           : marks.cursor       ? marks.cursor
           : marks.firstVisible ? marks.firstVisible
                                : marks.first;
}

void CObjectsBox::SetVisibleStateById(BoxItem& item, const IdString& stateId)
{
    CSceneGroup* const group = dynamic_cast<CSceneGroup*>(item.Item.get());
    if (!group)
        return;
    if (CBaseSceneObject* const state = group->GetStateById(stateId))
        ShowState(item, *group, *state);
}

void CObjectsBox::SetNextVisibleState(BoxItem& item)
{
    CSceneGroup* const group = dynamic_cast<CSceneGroup*>(item.Item.get());
    if (!group || !item.InventState)
        return;
    const CSceneGroup::ChildList& states = group->GetChildList();
    const IdString& shown = item.InventState->GetId();
    // The shown state is looked up by id, and the first match counts. With states a, b, c, showing
    // b moves on to c; showing c changes nothing, as there is no wrap to a.
    const CSceneGroup::ChildList::const_iterator current =
        std::find_if(states.begin(), states.end(),
                     [&shown](const boost::intrusive_ptr<CBaseSceneObject>& state) { return state->GetId() == shown; });
    if (current == states.end() || std::next(current) == states.end())
        return;
    // Held: switching may change what the group holds.
    const boost::intrusive_ptr<CBaseSceneObject> next = *std::next(current);
    ShowState(item, *group, *next);
}

} // namespace qe
