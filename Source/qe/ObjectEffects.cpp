#include "qe/ObjectEffects.h"

#include "qe/BaseSceneObject.h"
#include "zu/core/TimeManager.h"

namespace qe {

CAlphaEffect::CAlphaEffect(const boost::intrusive_ptr<CBaseSceneObject>& object, bool fadeIn, bool keepOpaque,
                           float duration, zu::core::CGroupTimer* timer)
    : m_Object(object)
    , m_Duration(duration)
    , m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(timer))
    , m_FadeIn(fadeIn)
    , m_KeepOpaque(keepOpaque)
{
}

CAlphaEffect::~CAlphaEffect()
{
    m_Timer.Reset(nullptr);
    m_Object.reset();
}

bool CAlphaEffect::Update()
{
    // A script removed the clock (its group, or the timer itself): the fade
    // would never end, so it ends now.
    if (m_Timer->IsRemoved()) {
        Finish();
        return false;
    }
    const float time = float(m_Timer->GetTime());
    if (m_Object && double(m_Duration) > kShortestFade) {
        if (m_KeepOpaque)
            m_Object->SetTransparency(1.0f);
        else
            m_Object->SetTransparency(m_FadeIn ? time / m_Duration : 1.0f - time / m_Duration);
    }
    if (time > m_Duration) {
        if (m_Object)
            m_Object->SetTransparency(CBaseSceneObject::kNoTransparency);
        return false;
    }
    return true;
}

void CAlphaEffect::Finish()
{
    if (m_Object)
        m_Object->SetTransparency(CBaseSceneObject::kNoTransparency);
}

void CEffectsList::AddEffect(const boost::intrusive_ptr<CBaseEffect>& effect)
{
    // A null entry would stop every later frame's update.
    if (effect)
        m_Effects.push_front(effect);
}

void CEffectsList::Update()
{
    for (EffectList::iterator position = m_Effects.begin(); position != m_Effects.end();) {
        if ((*position)->Update())
            ++position;
        else
            position = m_Effects.erase(position);
    }
}

void CEffectsList::Clear()
{
    // Taken out first: what a finished effect releases may end a level,
    // which changes the list again.
    EffectList cleared;
    cleared.swap(m_Effects);
    for (const boost::intrusive_ptr<CBaseEffect>& effect : cleared)
        effect->Finish();
}

void CEffectsList::FinishDriving(const std::unordered_set<const CBaseSceneObject*>& objects)
{
    // Taken out first, as in Clear.
    EffectList finished;
    for (EffectList::iterator position = m_Effects.begin(); position != m_Effects.end();) {
        const CBaseSceneObject* const object = (*position)->GetDrivenObject();
        if (object && objects.count(object) != 0)
            finished.splice(finished.end(), m_Effects, position++);
        else
            ++position;
    }
    for (const boost::intrusive_ptr<CBaseEffect>& effect : finished)
        effect->Finish();
}

} // namespace qe
