#pragma once
// The inventory box: the ordered list of the items the player collected.
// Each item is a scene object (often a group whose states show the item in
// different conditions) with the object that represents it in the box: the
// object itself, or for a group its "__inv" state, else "__cur", else its
// first visible state, else its first. The list order is the order of the
// box widget's cells. Items are named by their object's full id; several
// may share one. The box holds both objects of an item by counted
// references, so an item lives while it is in the box. Main thread only.
#include "qe/Identifier.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>

#include <list>

namespace qe {

class CBaseSceneObject;
class CSceneObject;

// An item scripts may keep while the box drops it: it tells them when it
// has ended.
struct BoxItem : public zu::misc::CLifeTracked
{
    BoxItem(const boost::intrusive_ptr<CBaseSceneObject>& item, const boost::intrusive_ptr<CSceneObject>& inventState);

    // Declared in this order so that destruction lets the representing
    // object go first, then the item.
    boost::intrusive_ptr<CBaseSceneObject> Item;
    boost::intrusive_ptr<CSceneObject> InventState;
};

class CObjectsBox : public zu::misc::CRefCountedObj
{
public:
    typedef std::list<BoxItem> ItemList;

    CObjectsBox() = default;
    ~CObjectsBox() override = default;

    // Right after the first item whose object is `after`, else at the front.
    // An object without a representing object (null, a group without states
    // or with a state that is not drawn) is refused with a warning.
    void InsertObject(const boost::intrusive_ptr<CBaseSceneObject>& object, const CBaseSceneObject* after);
    // Every item with that full id.
    void RemoveObject(const IdString& fullId);
    bool FindObjectInBox(const IdString& fullId) const;
    void Clear();
    unsigned long EnumObjects() const { return static_cast<unsigned long>(m_Items.size()); }
    // The item at the index from the front; null past the last.
    BoxItem* GetObject(unsigned long index);
    zu::misc::CGenericIterator<ItemList> GetObjects() { return zu::misc::CGenericIterator<ItemList>(m_Items); }
    zu::misc::CConstGenericIterator<ItemList> GetObjects() const
    {
        return zu::misc::CConstGenericIterator<ItemList>(m_Items);
    }

    // Switches every group item with that full id to its state with the id,
    // at once, and shows that state in the box.
    void SetItemStateById(const IdString& fullId, const IdString& stateId);
    // Moves every group item with that full id on to the state after the
    // one shown in the box; nothing after the last.
    void SetItemNextState(const IdString& fullId);

    // The item's representing object from its object; false (item left as
    // it was) when there is none.
    bool FindInventCondition(BoxItem& item) const;
    // The object that represents the given one in the box; null for a null
    // object or a group without states.
    static CBaseSceneObject* FindObjectInventCondition(CBaseSceneObject* object);
    // The per-item steps of SetItemStateById and SetItemNextState.
    void SetVisibleStateById(BoxItem& item, const IdString& stateId);
    void SetNextVisibleState(BoxItem& item);

private:
    ItemList m_Items;
};

} // namespace qe
