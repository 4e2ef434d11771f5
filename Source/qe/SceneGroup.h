#pragma once
// A scene group: the alternative states of one thing in a scene (a door open
// and shut, a drawer empty and full). Each state is an ordinary scene
// object; which states show is held only by their hidden flags, so saving
// the states' flags saves the group's state. SetCurrent switches states,
// cross-fading through alpha effects when given a duration. The scene's
// flattened child list holds the states in place of the group, so hit tests
// meet the states, and each state knows the group as its parent group.
//
// Position 0 is the front: states are drawn from the last to the first. The
// group stores no placement of its own; its position is the mean of its
// visible states'. An invisible group hides its states in editor drawing, a
// hidden one silences their clips. Main thread only.
#include "qe/BaseSceneObject.h"
#include "zu/misc/GenericIterator.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zu::core {
class CGroupTimer;
}

namespace qe {

class CSceneGroup : public CBaseSceneObject
{
public:
    typedef std::vector<boost::intrusive_ptr<CBaseSceneObject>> ChildList;

    // The ids that mark a group item's look in the inventory box and on the
    // game cursor.
    static const IdString kInventoryStateId; // "__inv"
    static const IdString kCursorStateId;    // "__cur"

    // Fades of this many milliseconds or less switch at once.
    static constexpr double kShortestFade = 0.01;

    CSceneGroup() = default;
    // Copies the shared attributes and shares the states; Clone copies them.
    CSceneGroup(const CSceneGroup& other) = default;
    // Releases the states. A state that outlives the group (carried by the
    // cursor, kept by the inventory or a script) stops naming it as its
    // parent group (CNodeLink).
    ~CSceneGroup() override;

    unsigned EnumChilds() const { return unsigned(m_Childs.size()); }
    zu::misc::CGenericIterator<ChildList> GetChilds() { return zu::misc::CGenericIterator<ChildList>(m_Childs); }
    zu::misc::CConstGenericIterator<ChildList> GetChilds() const
    {
        return zu::misc::CConstGenericIterator<ChildList>(m_Childs);
    }
    const ChildList& GetChildList() const { return m_Childs; }

    // Right after `after` when that is a state, else at the front. Sets no
    // parent link. A null state is refused (logged), and so is a state that
    // is this group or holds it (IsWithin), which would make every pass over
    // the states go round for ever.
    void InsertChild(const boost::intrusive_ptr<CBaseSceneObject>& state, const CBaseSceneObject* after);
    // Whether this group is root or lies among the states below root.
    bool IsWithin(const CBaseSceneObject& root) const;
    // The first entry holding the object; its parent links stay.
    void RemoveChild(const CBaseSceneObject& state);

    // Shows every state with the id and hides the others. With a duration
    // above kShortestFade each state that changes fades through an alpha
    // effect under the timer (the root timer when null); keepFirstOpaque
    // holds the rearmost changing state opaque while the other fades over it.
    void SetCurrent(const IdString& id, bool keepFirstOpaque, float duration, zu::core::CGroupTimer* timer);
    // Shows the state at the 1-based position and hides the others at once;
    // a position outside 1 to the count hides them all.
    void SetCurrentByNumber(int position);
    // Whether a state with the id is not hidden.
    bool IsCurrent(const IdString& id) const;
    // Whether any state has the id.
    bool FindState(const IdString& id) const;
    // The first state from the front with the id, or null.
    CBaseSceneObject* GetStateById(const IdString& id) const;
    // The id of the first state that is not hidden; the empty id when none.
    const IdString& GetFirstVisibleState() const;

    // The mean position of the visible states, of all states when none is
    // visible, and (0, 0) without states.
    Vector GetPos() const override;
    // Records the scene and hands it to every state.
    void SetParentScene(CScene* scene) override;
    // Every state, from the last to the first.
    void Update() override;
    // The states that are not hidden, or are still fading, from the last to the first.
    void DoDrawGame(zu::graphics::CRenderer* renderer) const override;
    int GetType() const override { return GroupType; }
    // A "group" element with the shared attributes, holding the states' elements.
    void Save(zu::misc::CXmlElement& element, bool stateMode) override;
    // The shared attributes, then the "object" elements appended as states.
    bool Load(const zu::core::CSettingsGroup* group, bool stateMode) override;
    // A copy with copies of the states, which name it as their group.
    CBaseSceneObject* Clone() override;

private:
    ChildList m_Childs;
};

// What a group offers to represent it: its first state, its first state
// that is not hidden, and its last states with the ids "__inv" and "__cur".
// The cursor and the inventory box choose among them in their own orders.
struct GroupStateMarks
{
    CBaseSceneObject* first = nullptr;
    CBaseSceneObject* firstVisible = nullptr;
    CBaseSceneObject* inventory = nullptr;
    CBaseSceneObject* cursor = nullptr;
};
GroupStateMarks FindGroupStateMarks(const CSceneGroup& group);

} // namespace qe
