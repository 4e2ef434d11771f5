#pragma once
// Base of the objects held through boost::intrusive_ptr: widgets, windows,
// effects and quest-engine nodes. The count lives in the object and is not
// atomic, since these objects belong to the main thread. Scripts hold many of
// them without counting them, so each can tell links when it has ended. The
// last release deletes the object, or, while a call into a script runs, ends
// it and leaves its memory to the release gate (ReleaseGate.h).
#include "zu/misc/LifeToken.h"
#include "zu/misc/ReleaseGate.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zu::misc {

class CRefCountedObj;

void intrusive_ptr_add_ref(const CRefCountedObj* object);
// The last holder's release deletes the object through its virtual
// destructor, now or once the release gate opens.
void intrusive_ptr_release(const CRefCountedObj* object);

class CRefCountedObj : public CLifeTracked
{
public:
    CRefCountedObj() = default;
    // A copy is a new object with no holders of its own yet.
    CRefCountedObj(const CRefCountedObj& other) : CLifeTracked(other) {}
    CRefCountedObj& operator=(const CRefCountedObj&) { return *this; }
    virtual ~CRefCountedObj() = default;

    // Whether any holder counts the object. An object nobody counts is owned
    // some other way (a member, a singleton): a holder must not adopt it,
    // since its last release would delete the object under its owner.
    bool IsCounted() const { return m_RefCount != 0; }

protected:
    // The object has ended while its memory waits for the release gate:
    // objects that live on must no longer reach it through the links its
    // destructor will undo (a child's link to its parent, say), so it
    // undoes them now. Nothing here by default.
    virtual void EndLinks() {}

private:
    friend void intrusive_ptr_add_ref(const CRefCountedObj* object);
    friend void intrusive_ptr_release(const CRefCountedObj* object);
    friend class CReleaseGate;

    // 32 bits: a widget or node can have more than 255 holders (children,
    // script references, lists), and a narrower count would wrap and delete a
    // live object.
    mutable uint32_t m_RefCount = 0;
    // When the object was made, for the release gate: in which modal run.
    const uint32_t m_Born = CReleaseGate::BirthMark();
};

// A reference that keeps the object alive through the scripts a call of
// its own runs, taken only while some holder counts it (a parent's child
// list, a script's pointer holder). An object nobody counts belongs to a
// script or a member: a reference taken and dropped here would delete it
// under its owner's feet, or end the script's own value.
template <class Object>
boost::intrusive_ptr<Object> KeepWhileCounted(Object* object)
{
    return boost::intrusive_ptr<Object>(object->IsCounted() ? object : nullptr);
}

inline void intrusive_ptr_add_ref(const CRefCountedObj* object)
{
    ++object->m_RefCount;
}

inline void intrusive_ptr_release(const CRefCountedObj* object)
{
    if (--object->m_RefCount == 0)
        CReleaseGate::LastReleased(object);
}

} // namespace zu::misc
