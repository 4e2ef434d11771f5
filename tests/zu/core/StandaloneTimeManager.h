#pragma once
// A fixture with a time manager of the test's own on a hand-stepped clock:
// each test starts from a freshly built manager (time 0, offset 20), apart
// from the global one and whatever other tests left in it.
#include "zu/core/TimeManager.h"

#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

namespace zu::test {

class StandaloneTimeManagerTest : public testing::Test
{
protected:
    // Moves the clock on and takes one step.
    void Frame(double milliseconds)
    {
        m_Clock.Advance(milliseconds);
        m_Manager.Update();
    }

    ManualTimeClock m_Clock{5000.0};
    zu::core::CTimeManager m_Manager{&m_Clock};
};

} // namespace zu::test
