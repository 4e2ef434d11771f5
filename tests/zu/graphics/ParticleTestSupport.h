#pragma once
// A work folder for particle tests: the working directory while the test
// runs (declarations are read from its properties folder), the log
// captured, the time manager on a hand-stepped clock, and the random
// generator seeded so every run draws the same numbers.
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/ParticleSystem.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/misc/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zu::test {

using zu::graphics::CParticleSystem;
using zu::graphics::CParticlesLoader;
using zu::graphics::g_ParticlesLoader;
using Particle = CParticleSystem::Particle;

class ParticleFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kSeed = 12345;

    void SetUp() override
    {
        m_SavedSeed = zu::misc::implementation::g_RandomSeed;
        zu::misc::implementation::g_RandomSeed = kSeed;
    }
    void TearDown() override { zu::misc::implementation::g_RandomSeed = m_SavedSeed; }

    // Declaration elements into a document.
    static std::string Document(const std::string& particles)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<particles>" + particles + "</particles>";
    }

    // Writes properties/particle.xml with particle elements of these
    // attributes and loads the declarations.
    void Declare(const std::string& elements)
    {
        m_Dir.Write("properties/particle.xml", Document(elements));
        g_ParticlesLoader::Instance()->LoadParticles();
    }

    // A system with a timer of its own, loaded from a declaration whose
    // attributes are these (the id is "p").
    std::unique_ptr<CParticleSystem> Make(const std::string& attributes)
    {
        Declare("<particle id='p' " + attributes + "/>");
        auto system = std::make_unique<CParticleSystem>(zu::core::g_TimeManager::Instance().AttachTimer(nullptr));
        EXPECT_TRUE(system->LoadById(CParticleSystem::Id("p")));
        return system;
    }

    // One frame of the clock, and the system's update in it.
    void Frame(CParticleSystem& system, int milliseconds)
    {
        m_Clock.Advance(milliseconds);
        zu::core::g_TimeManager::Instance().Update();
        system.Update();
    }

    TempDir m_Dir;
    WorkingDirectory m_Here{m_Dir.Path()};
    LogCapture m_Log;
    ManualTimeClock m_Clock;
    TimeClockGuard m_Guard{m_Clock};
    uint32_t m_SavedSeed = 0;
};

} // namespace zu::test
