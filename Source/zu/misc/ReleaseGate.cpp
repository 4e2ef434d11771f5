#include "zu/misc/ReleaseGate.h"

#include "zu/misc/RefCountedObj.h"

#include <cassert>
#include <utility>
#include <vector>

namespace zu::misc {

// What waits for the gate: counted objects, each with one reference of the
// gate's, and objects destroyed by a function of their own.
struct CReleaseGate::Waiting
{
    std::vector<const CRefCountedObj*> counted;
    std::vector<std::pair<void*, void (*)(void*)>> destroyed;

    bool empty() const { return counted.empty() && destroyed.empty(); }
};

namespace {

using Waiting = CReleaseGate::Waiting;

// The main loop (the first level), then each modal run in progress, the
// innermost last. What an object's release waits for is the level it was
// made in: the innermost one begun at or before its birth mark.
struct Level
{
    // The first birth mark of objects made in the level.
    uint32_t born;
    // The calls and holds of the level below, in progress while this one runs.
    int outerCalls;
    int outerHolds;
    Waiting waiting;
};

std::vector<Level>& Levels()
{
    // Never destroyed: calls may still end during static destruction.
    static auto* const levels = new std::vector<Level>(1, Level{0, 0, 0, {}});
    return *levels;
}

size_t LevelOf(uint32_t born)
{
    const std::vector<Level>& levels = Levels();
    size_t level = levels.size() - 1;
    while (born < levels[level].born)
        --level;
    return level;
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
    const std::vector<Level>& levels = Levels();
    return levels.size() == 1 && !IsShut() && levels.front().waiting.empty();
}

size_t CReleaseGate::CountWaiting()
{
    size_t count = 0;
    for (const Level& level : Levels())
        count += level.waiting.counted.size() + level.waiting.destroyed.size();
    return count;
}

Waiting* CReleaseGate::WaitingFor(uint32_t born)
{
    std::vector<Level>& levels = Levels();
    const size_t level = LevelOf(born);
    const bool innermost = level + 1 == levels.size();
    // Older than the innermost run: a call suspended below the run may still go on with it.
    if (innermost && !IsShut())
        return nullptr;
    s_Waiting = s_Waiting || innermost;
    return &levels[level].waiting;
}

void CReleaseGate::EnterRun()
{
    std::vector<Level>& levels = Levels();
    levels.push_back(Level{++s_Runs, s_Calls, s_Holds, {}});
    s_Calls = 0;
    s_Holds = 0;
    s_Waiting = false;
}

void CReleaseGate::LeaveRun()
{
    std::vector<Level>& levels = Levels();
    assert(levels.size() > 1 && s_Calls == 0 && s_Holds == 0);
    if (levels.size() < 2)
        return;
    Level ended = std::move(levels.back());
    levels.pop_back();
    Level& outer = levels.back();
    // Made in the run, so made in the level below as well.
    outer.waiting.counted.insert(outer.waiting.counted.end(), ended.waiting.counted.begin(),
                                 ended.waiting.counted.end());
    outer.waiting.destroyed.insert(outer.waiting.destroyed.end(), ended.waiting.destroyed.begin(),
                                   ended.waiting.destroyed.end());
    s_Calls += ended.outerCalls;
    s_Holds += ended.outerHolds;
    s_Waiting = !outer.waiting.empty();
    if (s_Calls == 0 && s_Holds == 0 && s_Waiting)
        OpenIfIdle();
}

void CReleaseGate::KeepWhileBusy(boost::intrusive_ptr<const CRefCountedObj> object)
{
    if (!object)
        return;
    if (Waiting* const waiting = WaitingFor(object->m_Born))
        waiting->counted.push_back(object.detach());
}

void CReleaseGate::DestroyWhenOpen(void* object, void (*destroy)(void* object), uint32_t born)
{
    if (!object)
        return;
    if (Waiting* const waiting = WaitingFor(born))
        waiting->destroyed.emplace_back(object, destroy);
    else
        destroy(object);
}

void CReleaseGate::LastReleased(const CRefCountedObj* object)
{
    // Only a call into a script can have ended what the engine still goes
    // on with; a pass's own releases between its calls are the engine's.
    // What is older than the innermost run may be in the hands of a call
    // suspended below it.
    std::vector<Level>& levels = Levels();
    const size_t level = LevelOf(object->m_Born);
    const bool innermost = level + 1 == levels.size();
    if (innermost && s_Calls == 0 && !g_Opening) {
        delete object;
        return;
    }
    ++object->m_RefCount;
    levels[level].waiting.counted.push_back(object);
    s_Waiting = s_Waiting || innermost;
    CRefCountedObj* const ending = const_cast<CRefCountedObj*>(object);
    ending->EndLife();
    ending->EndLinks();
}

void CReleaseGate::OpenIfIdle()
{
    assert(s_Calls >= 0 && s_Holds >= 0);
    if (IsShut())
        return;
    g_Opening = true;
    // What is freed may end a run's older objects, which go to their own
    // level; the innermost level stays where it is while this runs.
    Waiting& waiting = Levels().back().waiting;
    while (!waiting.empty()) {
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
