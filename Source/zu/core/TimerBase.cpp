#include "zu/core/TimerBase.h"

#include <cmath>
#include <limits>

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
    if (std::isnan(factor)) {
        m_SpeedFactor = 0;
        return;
    }
    // Clamp before converting: a float beyond the integer range has no defined conversion.
    const double limited = std::fmax(-128.0, std::fmin(127.0, std::trunc(static_cast<double>(factor))));
    m_SpeedFactor = static_cast<int8_t>(limited);
}

void CTimerBase::Step(int parentDelta)
{
    if (IsPaused()) {
        m_FrameDelta = 0;
        return;
    }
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
