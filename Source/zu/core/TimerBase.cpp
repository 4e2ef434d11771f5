/*
 * Keeps a timer's counted pause, integer speed factor and clamped time, and advances it one parent
 * step at a time.
 */
#include "zu/core/TimerBase.h"

namespace zu::core {

void CTimerBase::Pause(bool pause)
{
    if (pause) {
        if (m_PauseCount != std::numeric_limits<uint8_t>::max())
            ++m_PauseCount;
    } else if (m_PauseCount != 0) {
        --m_PauseCount;
    }
}

void CTimerBase::SetK(float factor)
{
    m_SpeedFactor = detail::TruncateSaturate<int8_t>(factor);
}

void CTimerBase::Step(int parentDelta)
{
    if (IsPaused()) {
        m_FrameDelta = 0;
        return;
    }
    // The product is formed in 64 bits before clamping: a parent step of 12700 at factor 127 is
    // 1612900, held at 32767.
    m_FrameDelta = detail::Saturate<int16_t>(static_cast<int64_t>(parentDelta) * m_SpeedFactor);
    m_Time = detail::Saturate<int32_t>(static_cast<int64_t>(m_Time) + m_FrameDelta);
}

void CTimerBase::CopyStateFrom(const CTimerBase& other)
{
    m_PauseCount = other.m_PauseCount;
    m_Time = other.m_Time;
    m_FrameDelta = other.m_FrameDelta;
    m_SpeedFactor = other.m_SpeedFactor;
}

} // namespace zu::core
