#pragma once
// Timed animations of scene objects that the engine advances once per frame.
// The one kind here, CAlphaEffect, fades an object in or out by writing its
// transparency: scene groups cross-fade their states with it and scripts
// start it directly. Running effects sit in the engine-wide CEffectsList,
// which the game's frame update advances; a level's end drops the effects
// of its own objects. An effect cut short is finished at its final value,
// so no object stays half-transparent.
//
// Order matters when two effects drive one object: the list is updated from
// the front and new effects go to the front, so the effect added first
// writes last in a frame and its value is the one drawn. Main thread only.
#include "zu/core/TimerWrapper.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>
#include <loki/Singleton.h>

#include <list>
#include <unordered_set>

namespace qe {

class CBaseSceneObject;

class CBaseEffect : public zu::misc::CRefCountedObj
{
public:
    CBaseEffect() = default;

    // One frame; false once the effect is finished. A plain base effect is
    // finished at its first update.
    virtual bool Update() { return false; }
    // Leaves what the effect drives as its last update would: called when
    // the effect is dropped before it has run its course.
    virtual void Finish() {}
    // The object the effect drives; null for none.
    virtual const CBaseSceneObject* GetDrivenObject() const { return nullptr; }
};

class CAlphaEffect : public CBaseEffect
{
public:
    // Shorter fades than this do not write a transparency before their end:
    // a ratio over so small a duration would only flicker.
    static constexpr double kShortestFade = 0.1;

    // The effect's clock starts at 0 under the group timer (the time
    // manager's root when null) and follows its steps, speed and pauses.
    // Nothing is written to the object before the first Update. A clock
    // removed by a script (with its group) ends the fade at the next Update.
    CAlphaEffect(const boost::intrusive_ptr<CBaseSceneObject>& object, bool fadeIn, bool keepOpaque, float duration,
                 zu::core::CGroupTimer* timer);
    // Destroys the clock, then lets the object go.
    ~CAlphaEffect() override;
    CAlphaEffect(const CAlphaEffect&) = delete;
    CAlphaEffect& operator=(const CAlphaEffect&) = delete;

    // Writes t / d (fading in), 1 - t / d (fading out) or 1 (kept opaque);
    // past the duration writes -1, so the object draws normally again (and a
    // hidden one stops being drawn), and answers false. An effect without
    // an object writes nothing and ends the same way.
    bool Update() override;
    // Writes -1, the value the fade ends with.
    void Finish() override;
    const CBaseSceneObject* GetDrivenObject() const override { return m_Object.get(); }

private:
    boost::intrusive_ptr<CBaseSceneObject> m_Object;
    float m_Duration;
    zu::core::CTimerWrapper m_Timer;
    bool m_FadeIn;
    bool m_KeepOpaque;
};

class CEffectsList
{
public:
    typedef std::list<boost::intrusive_ptr<CBaseEffect>> EffectList;

    // At the front; the list holds a reference.
    void AddEffect(const boost::intrusive_ptr<CBaseEffect>& effect);
    // Updates every effect once, front first, and drops each as it finishes.
    void Update();
    // Drops every effect, each finished at its final value.
    void Clear();
    // Drops every effect that drives one of the objects, each finished at
    // its final value; the others run on.
    void FinishDriving(const std::unordered_set<const CBaseSceneObject*>& objects);

    const EffectList& GetEffects() const { return m_Effects; }

private:
    EffectList m_Effects;
};

// The engine's list, created on first use and never destroyed.
typedef Loki::SingletonHolder<CEffectsList, Loki::CreateUsingNew, Loki::NoDestroy> g_EffectsList;

} // namespace qe
