#include "zu/misc/ReleaseGate.h"

#include "zu/misc/RefCountedObj.h"

#include <cassert>
#include <utility>
#include <vector>

namespace zu::misc {

namespace {

// What waits for the gate: counted objects, each with one reference of the
// gate's, and objects destroyed by a function of their own.
struct Waiting
{
    std::vector<const CRefCountedObj*> counted;
    std::vector<std::pair<void*, void (*)(void*)>> destroyed;
};

Waiting& Waits()
{
    // Never destroyed: calls may still end during static destruction.
    static auto* const waiting = new Waiting();
    return *waiting;
}

// The gate is freeing what waited: what that lets go in turn waits for the
// next round, so that a long chain is freed by a loop, not a recursion.
bool g_Opening = false;

} // namespace

bool CReleaseGate::IsShut()
{
    return s_Calls > 0 || s_Holds > 0 || g_Opening;
}

bool CReleaseGate::IsIdle()
{
    const Waiting& waiting = Waits();
    return !IsShut() && waiting.counted.empty() && waiting.destroyed.empty();
}

void CReleaseGate::KeepWhileBusy(boost::intrusive_ptr<const CRefCountedObj> object)
{
    if (object && IsShut()) {
        Waits().counted.push_back(object.detach());
        s_Waiting = true;
    }
}

void CReleaseGate::DestroyWhenOpen(void* object, void (*destroy)(void* object))
{
    if (!object)
        return;
    if (IsShut()) {
        Waits().destroyed.emplace_back(object, destroy);
        s_Waiting = true;
    } else {
        destroy(object);
    }
}

void CReleaseGate::LastReleased(const CRefCountedObj* object)
{
    // Only a call into a script can have ended what the engine still goes
    // on with; a pass's own releases between its calls are the engine's.
    if (s_Calls == 0 && !g_Opening) {
        delete object;
        return;
    }
    ++object->m_RefCount;
    Waits().counted.push_back(object);
    s_Waiting = true;
    CRefCountedObj* const ending = const_cast<CRefCountedObj*>(object);
    ending->EndLife();
    ending->EndLinks();
}

void CReleaseGate::OpenIfIdle()
{
    assert(s_Calls >= 0 && s_Holds >= 0);
    if (IsShut())
        return;
    Waiting& waiting = Waits();
    g_Opening = true;
    while (!waiting.counted.empty() || !waiting.destroyed.empty()) {
        std::vector<const CRefCountedObj*> counted;
        counted.swap(waiting.counted);
        for (const CRefCountedObj* object : counted)
            if (--object->m_RefCount == 0)
                delete object;
        std::vector<std::pair<void*, void (*)(void*)>> destroyed;
        destroyed.swap(waiting.destroyed);
        for (const auto& [object, destroy] : destroyed)
            destroy(object);
    }
    s_Waiting = false;
    g_Opening = false;
}

} // namespace zu::misc
