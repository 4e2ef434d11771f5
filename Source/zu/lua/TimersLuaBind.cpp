// The clock of zu.core: the time manager, its timers and group timers, and
// the wrappers through which a script owns a timer.
//
// Timers belong to the time manager: scripts get them by pointer and never
// own them, except through a CTimerWrapper or CGroupTimerWrapper, whose
// collection destroys the timer it holds. A script may end a timer others
// hold (remove it, or its group; destroy a wrapped one; wrap one twice): from
// then on every script value of it refuses its use, and its holders keep it
// standing still (see zu/core/TimerWrapper.h).
#include "zu/lua/LuaBindSupport.h"

#include "zu/core/TimeManager.h"
#include "zu/core/Timer.h"
#include "zu/core/TimerGroup.h"
#include "zu/core/TimerWrapper.h"
#include "zu/lua/mluabind/impl/Class.h"

namespace zu::lua {

namespace {

using zu::core::CGroupTimer;
using zu::core::CGroupTimerWrapper;
using zu::core::CTimeManager;
using zu::core::CTimer;
using zu::core::CTimerWrapper;

// What a timer and a group timer share, on the class of either.
template <class T>
mluabind::i::CCl<T>& BindTimerBase(mluabind::i::CCl<T>& klass)
{
    using Base = zu::core::CTimerBase;
    return klass.Method("SetK", &Base::SetK)
        .Method("GetK", &Base::GetK)
        .Method("GetTime", &Base::GetTime)
        .Method("SetTime", &Base::SetTime)
        .Method("GetFrameDelta", &Base::GetFrameDelta)
        .Method("Pause", &Base::Pause)
        .Method("IsPaused", &Base::IsPaused)
        .Method("Destroy", &T::Destroy);
}

// A wrapper's timer: a view, const from a const wrapper; nil once the
// timer was removed (the runtime pushes no ended object).
template <class Wrapper>
auto* WrappedTimer(Wrapper& wrapper)
{
    return wrapper.Get();
}
template <class Wrapper>
const auto* ConstWrappedTimer(const Wrapper& wrapper)
{
    return wrapper.Get();
}

template <class Wrapper, class Timer>
mluabind::i::CCl<Wrapper>& BindWrapper(const char* name)
{
    return mluabind::Class<Wrapper>(name)
        .template Constructor<Timer*>()
        .template Constructor<const Wrapper&>()
        .Method("Get", &WrappedTimer<Wrapper>)
        .Method("Get", &ConstWrappedTimer<Wrapper>);
}

mluabind::i::CCl<CTimeManager>& DeclareTimeManager()
{
    using M = CTimeManager;
    return mluabind::Class<M>("CTimeManager")
        .Method("Pause", &M::Pause)
        .Method("GetTime", &M::GetTime)
        .Method("GetAppTime", &M::GetAppTime)
        .Method("AttachTimer", &M::AttachTimer)
        .Method("AttachGroupTimer", &M::AttachGroupTimer)
        .Method("GetTimer", &M::GetTimer)
        .Method("RemoveTimer", &M::RemoveTimer)
        .Method("RemoveGroupTimer", &M::RemoveGroupTimer);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareTimers()
{
    return *mluabind::Declare("") + BindTimerBase(mluabind::Class<CTimer>("CTimer")) +
           BindTimerBase(mluabind::Class<CGroupTimer>("CGroupTimer")
                             .Method("GetId", &CGroupTimer::GetId)
                             .Method("AttachTimer", &CGroupTimer::AttachTimer)
                             .Method("AttachGroupTimer", &CGroupTimer::AttachGroupTimer)
                             .Method("GetChildGroupTimer", &CGroupTimer::GetChildGroupTimer)) +
           BindWrapper<CTimerWrapper, CTimer>("CTimerWrapper") +
           BindWrapper<CGroupTimerWrapper, CGroupTimer>("CGroupTimerWrapper") + DeclareTimeManager();
}

} // namespace zu::lua
