/*
 * Steps a clock by the seconds given; those given while paused are dropped.
 */
#include "platform/video/ClipTimer.h"

namespace zu::platform::video {

void CClipTimer::Update(float seconds)
{
    if (!m_Paused)
        m_Time += seconds;
}

} // namespace zu::platform::video
