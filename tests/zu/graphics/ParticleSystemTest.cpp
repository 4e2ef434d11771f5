// The particle system on a hand-stepped clock with a seeded generator: how
// many particles live over time, where they are after a step, the emitter
// shapes, the pool limits, size, spin and colour over a life, and the time
// controls.
#include "ParticleTestSupport.h"

#include "zu/core/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace zu::test;
using VectorF = CParticleSystem::VectorF;

constexpr float kHalfPi = 1.5707964f;

// The tolerance absorbs float rounding from the sines and cosines used to turn points.
bool Near(float a, float b)
{
    return std::fabs(a - b) < 1e-3f;
}

class ParticleSystemTest : public ParticleFixture
{
protected:
    // A frame of the clock when the time manager takes it in one step, else
    // one update of that length.
    void Step(CParticleSystem& system, int milliseconds)
    {
        // Going through the clock also covers the timer and Update. A step above the manager's
        // limit would not arrive whole, so it is given to the system directly.
        if (milliseconds <= zu::core::CTimeManager::kMaxFrameStep)
            Frame(system, milliseconds);
        else
            system.DoUpdate(unsigned(milliseconds));
    }
};

// Writes a history as text such as "100ms->1 100ms->2 ", so that one failed comparison shows the
// whole run.
std::string Describe(const std::vector<std::pair<int, unsigned>>& steps)
{
    std::string text;
    for (const auto& step : steps)
        text += std::to_string(step.first) + "ms->" + std::to_string(step.second) + " ";
    return text;
}

// A particle is born at age 0 at the earliest and lives while its age is no more than its life.
// The counts in the table depend on both rules.
TEST_F(ParticleSystemTest, ParticlesAliveOverTime)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        // Steps in ms and the live count after each.
        std::vector<std::pair<int, unsigned>> steps;
    };
    // Flag 2048 is a continuous rate, 4096 a burst; 34816 is 2048 plus the stop flag 32768. At 10
    // a second, 50 ms give half a birth, which waits: the third step adds none and the fourth adds
    // one. The burst is 110 ms old after its third step and 160 after the fourth, past its life of
    // 150.
    const std::vector<Case> cases = {
        {"a rate keeps the remainder of a step for the next",
         "emission='10' flags='2048' life_time_min='10000' life_time_max='10000' max_life_particles='100'",
         {{100, 1}, {100, 2}, {50, 2}, {50, 3}, {250, 5}, {50, 6}}},
        {"a burst comes once after a reset",
         "emission='20' flags='4096' life_time_min='150' life_time_max='150' max_life_particles='100'",
         {{10, 20}, {10, 20}, {100, 20}, {50, 0}, {100, 0}}},
        {"a declared limit of 0 creates nothing",
         "emission='100' flags='2048' life_time_min='1000' life_time_max='1000' max_life_particles='0'",
         {{100, 0}, {100, 0}}},
        {"stop emit holds a rate",
         "emission='100' flags='34816' life_time_min='1000' life_time_max='1000' max_life_particles='100'",
         {{100, 0}, {100, 0}}},
        {"a system life time ends the emission",
         "emission='100' system_life_time='100' life_time_min='50' life_time_max='50' max_life_particles='100'",
         {{50, 5}, {50, 1}, {10, 0}, {100, 0}}},
        {"births older than the longest life are left out of a step",
         "emission='1000' flags='2048' life_time_min='35.5' life_time_max='35.5' max_life_particles='1000'",
         {{100, 36}, {100, 36}}},
        {"births stop at the particle limit",
         "emission='1000' flags='2048' life_time_min='200' life_time_max='200' max_life_particles='120'",
         {{100, 100}, {100, 120}, {100, 120}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto system = Make(test.attributes);
        // The whole history is collected before comparing, so a wrong count does not hide the
        // later ones.
        std::vector<std::pair<int, unsigned>> seen;
        for (const auto& step : test.steps) {
            Step(*system, step.first);
            seen.emplace_back(step.first, system->GetLifeParticlesCount());
        }
        EXPECT_EQ(Describe(seen), Describe(test.steps));
    }
}

// Each case gives birth in one frame, may then move the emitter, and checks the position after one
// or two frames of 0.1 s. Positive y is down.
TEST_F(ParticleSystemTest, PositionsAfterAStep)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        int frames; // of 100 ms after the frame of the birth
        VectorF expected;
        // Where the emitter goes between the birth and the frames that follow; zero leaves it in
        // place.
        VectorF moveAfterBirth = VectorF(0, 0);
    };
    // Speed moves by 100 × 0.1 = 10. Acceleration changes the velocity first and the new velocity
    // moves the particle: gravity of 200 gives 20 a second, then 2 pixels. Size 2 makes that 4 or
    // 1, depending on the flags. In the radial case the first frame moves 10 and the second, at
    // 200 a second, 20 more, hence -30. For the tangential one the second frame adds 10 sideways
    // and 10 up.
    const std::vector<Case> cases = {
        {"direction 0 is up", "start_speed_min='100' start_speed_max='100'", 1, VectorF(0, -10)},
        {"a quarter turn is toward +x", "start_speed_min='100' start_speed_max='100' direction='1.5707964'", 1,
         VectorF(10, 0)},
        {"gravity pulls down", "grav_min='200' grav_max='200'", 1, VectorF(0, 2)},
        {"gravity times the size", "grav_min='200' grav_max='200' size='2 2 2 0 0' flags='266240'", 1,
         VectorF(0, 4)},
        {"gravity over the size", "grav_min='200' grav_max='200' size='2 2 2 0 0' flags='790528'", 1,
         VectorF(0, 1)},
        {"wind needs its flag", "wind_min='100' wind_max='100'", 1, VectorF(0, 0)},
        {"wind blows along its direction", "wind_min='100' wind_max='100' flags='1052672'", 1, VectorF(1, 0)},
        {"a quarter-turn wind blows down", "wind_min='100' wind_max='100' wind_direction='1.5707964' flags='1052672'",
         1, VectorF(0, 1)},
        {"wind over the size", "wind_min='100' wind_max='100' size='2 2 2 0 0' flags='7344128'", 1,
         VectorF(0.5f, 0)},
        // The first step has no radius: the particle is at its own centre.
        {"radial pushes away from the birth point", "start_speed_min='100' start_speed_max='100' rad_acc_min='1000'"
         " rad_acc_max='1000'", 2, VectorF(0, -30)},
        {"tangential turns across the radius", "start_speed_min='100' start_speed_max='100' tang_acc_min='1000'"
         " tang_acc_max='1000'", 2, VectorF(10, -20)},
        {"radial about the emitter", "rad_acc_min='1000' rad_acc_max='1000' flags='33558528'", 1, VectorF(0, -10),
         VectorF(0, 100)},
        {"particles stay where they were born", "", 1, VectorF(0, 0), VectorF(50, 20)},
        {"particles move with the emitter", "flags='8392704'", 1, VectorF(50, 20), VectorF(50, 20)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A burst of one particle, unless the case has flags of its own (they hold the burst's).
        std::string attributes = test.attributes;
        if (attributes.find("flags") == std::string::npos)
            attributes += " flags='4096'";
        auto system = Make("emission='1' max_life_particles='5' life_time_min='5000' life_time_max='5000' " +
                           attributes);
        // The one particle is born at the end of this frame with age 0, so it has not moved yet.
        Frame(*system, 100);
        ASSERT_EQ(system->GetLifeParticlesCount(), 1u);
        EXPECT_EQ(system->GetParticles()[0].position, VectorF(0, 0)) << "born at the emitter";
        // Moving the emitter after the birth tells particles that stay behind from those that are
        // carried along.
        if (!(test.moveAfterBirth == VectorF(0, 0)))
            system->SetLocation(test.moveAfterBirth);
        for (int i = 0; i < test.frames; ++i)
            Frame(*system, 100);
        const VectorF position = system->GetParticles()[0].position;
        EXPECT_NEAR(position.x, test.expected.x, 1e-3);
        EXPECT_NEAR(position.y, test.expected.y, 1e-3);
    }
}

// Births are random, so each position is tested against the shape instead of an expected point.
TEST_F(ParticleSystemTest, BirthsLieOnTheEmitterShape)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        // Whether a birth offset (from the emitter at the origin) is on the shape.
        bool (*onShape)(const VectorF&);
    };
    // A size of 40 × 20 gives half extents of 20 and 10, the limits used in the checks. Flag
    // 16777216, added to the burst's 4096, puts births on the outline. The turned case is a
    // horizontal line of length 40; a quarter turn makes it vertical, with x near 0 and y within
    // 20.
    const std::vector<Case> cases = {
        {"rectangle area", "emiter_type='0' flags='4096'",
         [](const VectorF& p) { return std::fabs(p.x) <= 20.001f && std::fabs(p.y) <= 10.001f; }},
        {"rectangle outline", "emiter_type='0' flags='16781312'",
         [](const VectorF& p) {
             return (Near(std::fabs(p.x), 20) && std::fabs(p.y) <= 10.001f) ||
                    (Near(std::fabs(p.y), 10) && std::fabs(p.x) <= 20.001f);
         }},
        {"ellipse area", "emiter_type='1' flags='4096'",
         [](const VectorF& p) { return (p.x / 20) * (p.x / 20) + (p.y / 10) * (p.y / 10) <= 1.001f; }},
        {"ellipse outline", "emiter_type='1' flags='16781312'",
         [](const VectorF& p) { return Near((p.x / 20) * (p.x / 20) + (p.y / 10) * (p.y / 10), 1); }},
        {"any other type is a point", "emiter_type='7' flags='4096'",
         [](const VectorF& p) { return p.x == 0 && p.y == 0; }},
        {"a turned rectangle", "emiter_type='0' emiter_size='40 0' emiter_angle='1.5707964' flags='4096'",
         [](const VectorF& p) { return std::fabs(p.x) < 1e-3f && std::fabs(p.y) <= 20.001f; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The size goes before the case's attributes, which may replace it.
        auto system = Make(std::string("emiter_size='40 20' emission='200' max_life_particles='200'"
                                       " life_time_min='1000' life_time_max='1000' ") +
                           test.attributes);
        system->DoUpdate(1);
        // All 200 must be alive before the loop reads that many entries.
        ASSERT_EQ(system->GetLifeParticlesCount(), 200u);
        for (unsigned i = 0; i < 200; ++i) {
            const VectorF& p = system->GetParticles()[i].position;
            EXPECT_TRUE(test.onShape(p)) << p.x << ", " << p.y;
        }
    }
}

TEST_F(ParticleSystemTest, BirthsOfAStepAreSpreadAlongTheEmittersPath)
{
    // Four births a 100 ms step, as old as 0, 25, 50 and 75 ms and that far
    // back along the way the emitter came.
    auto system = Make("emission='40' flags='2048' max_life_particles='100' life_time_min='5000' "
                       "life_time_max='5000'");
    // The first call places the emitter and the second gives the step its path, from 0 to 100.
    system->SetLocation(0, 0);
    system->SetLocation(100, 0);
    Frame(*system, 100);
    ASSERT_EQ(system->GetLifeParticlesCount(), 4u);
    // The newest birth comes first. One that is 25 ms old happened a quarter of the step ago, so
    // it lies at 100 - 25 = 75.
    const float expectedX[] = {100, 75, 50, 25};
    const unsigned expectedAge[] = {0, 25, 50, 75};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(system->GetParticles()[i].position.x, expectedX[i]);
        EXPECT_EQ(system->GetParticles()[i].age, expectedAge[i]);
        // The centre is stored in whole numbers, as a short.
        EXPECT_EQ(system->GetParticles()[i].centre.x, short(expectedX[i]));
    }

    // A dropped old location: the next move starts afresh, no streak.
    system->Reset();
    // Reset is followed by DropOldPos so that the jump from 100 to 500 is not taken as a path to
    // spread births along.
    system->DropOldPos();
    system->SetLocation(500, 0);
    Frame(*system, 100);
    for (unsigned i = 0; i < system->GetLifeParticlesCount(); ++i)
        EXPECT_FLOAT_EQ(system->GetParticles()[i].position.x, 500);
}

TEST_F(ParticleSystemTest, TheFollowAngleTurnsEmissionBackAlongTheMovement)
{
    // 12288 is the burst flag 4096 plus 8192, which turns the emission with the movement.
    auto system = Make("emission='1' flags='12288' max_life_particles='5' life_time_min='5000' life_time_max='5000'"
                       " start_speed_min='100' start_speed_max='100'");
    system->SetLocation(0, 0);
    system->SetLocation(10, 0);
    // Direction 0 is up and a quarter turn points to +x, so minus a quarter turn points to -x,
    // against the movement.
    EXPECT_FLOAT_EQ(system->GetFollowAngle(), -kHalfPi);
    // Dropping the old location leaves the follow angle in place: the birth below still uses it.
    system->DropOldPos();
    Frame(*system, 100);
    ASSERT_EQ(system->GetLifeParticlesCount(), 1u);
    EXPECT_NEAR(system->GetParticles()[0].velocity.x, -100, 1e-3) << "emitted backwards";
    EXPECT_NEAR(system->GetParticles()[0].velocity.y, 0, 1e-3);

    system->SetLocation(10, 0);
    EXPECT_EQ(system->GetFollowAngle(), 0.0f) << "no movement, no angle";
    // Against a downward movement is up, which is angle 0; against the upward movement further
    // down it is half a turn.
    system->SetLocation(10, 10);
    EXPECT_NEAR(system->GetFollowAngle(), 0, 1e-6) << "moving down";
    system->SetLocation(10, 0);
    EXPECT_NEAR(system->GetFollowAngle(), 3.1415927f, 1e-6);
    // Without the flag, updates clear it.
    system->SetFlags(0x1000);
    system->DoUpdate(1);
    EXPECT_EQ(system->GetFollowAngle(), 0.0f);
}

// A dying particle's slot is filled from the end of the list. The particle moved there has to be
// stepped too, and not twice.
TEST_F(ParticleSystemTest, ALifeEndingInAStepFreesItsSlotForTheLastParticle)
{
    auto system = Make("emission='40' flags='4096' max_life_particles='40' life_time_min='50' life_time_max='150'"
                       " start_speed_min='100' start_speed_max='100'");
    Frame(*system, 1);
    ASSERT_EQ(system->GetLifeParticlesCount(), 40u);
    // Lives of exactly 100 count as survivors, because a particle as old as its life is still
    // alive.
    unsigned longLives = 0;
    for (unsigned i = 0; i < 40; ++i)
        longLives += system->GetParticles()[i].life >= 100 ? 1 : 0;
    // Both kinds are needed: without deaths no slot would be freed, and without survivors there
    // would be nothing to move.
    ASSERT_GT(longLives, 0u);
    ASSERT_LT(longLives, 40u);
    Frame(*system, 100);
    ASSERT_EQ(system->GetLifeParticlesCount(), longLives);
    // Every survivor was stepped once, including those moved into a freed slot.
    for (unsigned i = 0; i < longLives; ++i) {
        // A particle that was skipped would still have age 0, and one stepped twice would have
        // 200.
        EXPECT_EQ(system->GetParticles()[i].age, 100u);
        EXPECT_NEAR(system->GetParticles()[i].position.y, -10, 1e-3);
    }
}

TEST_F(ParticleSystemTest, TheLongestLivesEnd)
{
    // A 16-bit age would wrap past 65535 and start over young.
    auto system = Make("emission='1' flags='4096' max_life_particles='1' life_time_min='70000'"
                       " life_time_max='70000'");
    system->DoUpdate(1);
    ASSERT_EQ(system->GetLifeParticlesCount(), 1u);
    EXPECT_EQ(system->GetParticles()[0].life, 65500u) << "longer lives are held at 65500 ms";
    // Steps of 100 ms bring the age to exactly 65500, which still counts as alive.
    system->MoveTime(65500, 100);
    EXPECT_EQ(system->GetLifeParticlesCount(), 1u) << "as old as its life";
    // 65600 does not fit in 16 bits: it would wrap to 65600 - 65536 = 64 and look newly born.
    system->DoUpdate(100);
    EXPECT_EQ(system->GetLifeParticlesCount(), 0u) << "65600 ms old";

    system->Reset();
    system->DoUpdate(1);
    // This step is larger than a signed 32-bit integer can hold, so the age sum must neither turn
    // negative nor wrap to a small value.
    system->DoUpdate(4000000000u);
    EXPECT_EQ(system->GetLifeParticlesCount(), 0u) << "one huge step";
}

TEST_F(ParticleSystemTest, ThePoolFollowsTheDeclaredEmission)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        int limit;
    };
    // The prediction is emission × seconds × 1.5: 100 × 2 × 1.5 = 300, or 100 × 1 × 1.5 = 150 when
    // the system's own life is the shorter. The smaller of prediction and declared limit holds,
    // with 512 as the cap: 100 × 100 × 1.5 = 15000 becomes 512. The negative limit gives 512 and
    // not its prediction of 15.
    const std::vector<Case> cases = {
        {"a continuous rate lives life_time_max", "max_life_particles='1000' life_time_max='2000' emission='100'"
         " flags='2048'", 300},
        {"a limited one the shorter of both", "max_life_particles='1000' life_time_max='2000'"
         " system_life_time='1000' emission='100'", 150},
        {"a declared limit below the prediction stays",
         "max_life_particles='50' life_time_max='2000' emission='100' flags='2048'", 50},
        {"a declared limit of 0 stays", "max_life_particles='0' life_time_max='2000' emission='100' flags='2048'", 0},
        {"a burst is its count", "max_life_particles='100' emission='20' flags='4096'", 20},
        {"never more than 512", "max_life_particles='100000' life_time_max='100000' emission='100' flags='2048'",
         512},
        {"a negative limit counts as beyond it",
         "max_life_particles='-5' life_time_max='1000' emission='10' flags='2048'", 512},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Make(test.attributes)->GetParams().maxLifeParticles, test.limit);
    }

    // A raised emission raises a limit sized from the emission, up to the cap.
    auto sized = Make(cases[0].attributes);
    // 150 × 2 × 1.5 = 450, above the present 300, so the limit grows.
    sized->SetEmission(150);
    EXPECT_EQ(sized->GetParams().maxLifeParticles, 450);
    sized->SetEmission(100);
    EXPECT_EQ(sized->GetParams().maxLifeParticles, 450) << "never lowered";
    // The prediction of 3000 is cut to the cap.
    sized->SetEmission(1000);
    EXPECT_EQ(sized->GetParams().maxLifeParticles, 512);
    // A negative emission is held at 0.
    sized->SetEmission(-3);
    EXPECT_EQ(sized->GetEmission(), 0.0f);
    // This system declared 50, below its prediction of 300, so its limit does not come from the
    // emission and a higher emission leaves it alone.
    auto declared = Make(cases[2].attributes);
    declared->SetEmission(1000);
    EXPECT_EQ(declared->GetParams().maxLifeParticles, 50) << "a declared limit is kept";
    EXPECT_EQ(declared->GetEmission(), 1000.0f);
}

TEST_F(ParticleSystemTest, SizeSpinAndColoursOverALife)
{
    // The size and spin lists begin with the values at birth, at the middle and at the end of the
    // life. The remaining two are variations, set to 0 here so that the results are exact.
    auto system = Make("emission='1' flags='4096' max_life_particles='1' life_time_min='1000' life_time_max='1000'"
                       " size='1 3 0 0 0' spin='0 1 2 0 0' start_color='-16777216' mid_color='-1'"
                       " end_color='16777215' var_color='0' base_var_color='0'");
    system->DoUpdate(1);
    ASSERT_EQ(system->GetLifeParticlesCount(), 1u);
    const Particle& particle = system->GetParticles()[0];
    EXPECT_EQ(particle.size, 1.0f);
    // The rates are per millisecond over half a life of 500 ms: from 1 up to 3, then from 3 down
    // to 0.
    EXPECT_FLOAT_EQ(particle.sizeRate[0], 2.0f / 500);
    EXPECT_FLOAT_EQ(particle.sizeRate[1], -3.0f / 500);
    EXPECT_FLOAT_EQ(particle.angleRate[0], 1.0f / 500);
    EXPECT_FLOAT_EQ(particle.angleRate[1], 1.0f / 500);
    const auto colour = [](const CParticleSystem::ParticleColor& c) {
        return std::vector<int>{c.r, c.g, c.b, c.a};
    };
    // The declared colours are signed decimal forms of ARGB: -16777216 is opaque black, -1 opaque
    // white, and 16777215 white with alpha 0.
    EXPECT_EQ(colour(particle.birthColor), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(colour(particle.middleColor), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(colour(particle.endColor), (std::vector<int>{255, 255, 255, 0}));

    // The half a step ends in decides the rate of the whole step.
    for (int i = 0; i < 5; ++i)
        Frame(*system, 50);
    // Five steps of 50 ms at 2/500 add 1.0 to the size, and at 1/500 add 0.5 to the angle.
    EXPECT_FLOAT_EQ(system->GetParticles()[0].size, 2.0f);
    EXPECT_FLOAT_EQ(system->GetParticles()[0].angle, 0.5f);
    for (int i = 0; i < 5; ++i)
        Frame(*system, 50);
    // The tenth step ends at 500 ms and already counts as the second half: nine steps add 0.2 each
    // and the last takes 0.3 away, which gives 2.5 and not 3.
    EXPECT_FLOAT_EQ(system->GetParticles()[0].size, 1 + 9 * 0.2f - 0.3f);

    // A base variation offsets all three colours alike; a variation moves
    // the birth colour toward the middle one.
    auto varied = Make("emission='50' flags='4096' max_life_particles='50' life_time_min='1000'"
                       " life_time_max='1000' start_color='0' mid_color='-1600085856' end_color='1342177280'"
                       " var_color='-1' base_var_color='336860180'");
    varied->DoUpdate(1);
    for (unsigned i = 0; i < varied->GetLifeParticlesCount(); ++i) {
        const Particle& p = varied->GetParticles()[i];
        // The end colour's red shows the particle's own random offset directly, so the other two
        // colours can be checked against it.
        const int offset = p.endColor.r; // end r is 0 plus the offset
        EXPECT_LE(offset, 20);
        EXPECT_EQ(p.middleColor.r, 0xA0 + offset);
        EXPECT_GE(p.birthColor.r, offset);
        // The full variation of 255 would pass the middle colour; the birth colour stops there, at
        // 0xA0 plus the offset.
        EXPECT_LE(p.birthColor.r, 0xA0 + offset);
    }
}

// One system is carried through the whole test, so each expected count builds on the one before.
// At 100 a second every 10 ms bring one birth.
TEST_F(ParticleSystemTest, TimeControls)
{
    const char* const kRate = "emission='100' flags='2048' max_life_particles='100' life_time_min='5000'"
                              " life_time_max='5000'";
    auto system = Make(kRate);
    // Steps of 20, 20 and 10: births as old as 0 to 40 ms, the timer at 50.
    system->MoveTime(50, 20);
    EXPECT_EQ(system->GetLifeParticlesCount(), 5u);
    EXPECT_EQ(system->GetTimer()->GetTime(), 50);
    std::vector<unsigned> ages;
    for (unsigned i = 0; i < 5; ++i)
        ages.push_back(system->GetParticles()[i].age);
    // Each step adds its births youngest first. The first step's 0 and 10 become 30 and 40, the
    // second step's become 10 and 20, and the last step of 10 ms adds a single 0.
    EXPECT_EQ(ages, (std::vector<unsigned>{30, 40, 10, 20, 0}));
    // Moving by no time takes no step at all.
    system->MoveTime(0, 20);
    EXPECT_EQ(system->GetLifeParticlesCount(), 5u);
    // The 30 ms pass in one step and add three births.
    system->MoveTime(30, 0); // no endless loop: one step
    EXPECT_EQ(system->GetLifeParticlesCount(), 8u);
    EXPECT_EQ(system->GetTimer()->GetTime(), 80);

    // A paused timer: Update does nothing, MoveTime still runs.
    system->Pause(true);
    EXPECT_TRUE(system->IsPaused());
    // The clock moves on, but the paused timer does not, so there is no step to take.
    Frame(*system, 100);
    EXPECT_EQ(system->GetLifeParticlesCount(), 8u);
    // MoveTime does not depend on the timer running: 10 ms add one birth.
    system->MoveTime(10, 20);
    EXPECT_EQ(system->GetLifeParticlesCount(), 9u);
    system->Pause(false);

    // A timer running backwards gives no steps either.
    system->GetTimer()->SetK(-1);
    Frame(*system, 100);
    EXPECT_EQ(system->GetLifeParticlesCount(), 9u);
    system->GetTimer()->SetK(1);

    // Reset removes the particles and also sets the timer back to 0.
    system->Reset();
    EXPECT_EQ(system->GetLifeParticlesCount(), 0u);
    EXPECT_EQ(system->GetTimer()->GetTime(), 0);
    EXPECT_FALSE(system->IsDead()) << "a continuous system never dies";

    // A burst: dead once its particles are gone; a soft reset brings one more.
    auto burst = Make("emission='3' flags='4096' max_life_particles='3' life_time_min='50' life_time_max='50'");
    // Before its first update the burst has no particles and already counts as dead, so a caller
    // must update it once before acting on IsDead.
    EXPECT_TRUE(burst->IsDead());
    Frame(*burst, 10);
    EXPECT_FALSE(burst->IsDead());
    // The particles were born at age 0 in the frame before, so they are now exactly 50 ms old and
    // still alive.
    Frame(*burst, 50);
    EXPECT_FALSE(burst->IsDead()) << "as old as their life";
    Frame(*burst, 10);
    EXPECT_TRUE(burst->IsDead());
    // The soft reset arms the burst again, and the next frame gives birth to another three.
    burst->SoftInstReset();
    Frame(*burst, 10);
    EXPECT_EQ(burst->GetLifeParticlesCount(), 3u);
}

TEST_F(ParticleSystemTest, CopiesAndTimers)
{
    zu::core::CTimeManager& manager = zu::core::g_TimeManager::Instance();
    // The baseline for all counts below. The inner block ends every system's life before the last
    // check, which shows that no timer is left attached.
    const size_t timers = manager.GetTimersCount();
    {
        auto system = Make("emission='5' flags='4096' max_life_particles='5' life_time_min='500' life_time_max='500'");
        Frame(*system, 20);
        const CParticleSystem copy(*system);
        // One timer for the original and one for the copy: a copy attaches its own, set to the
        // same time.
        EXPECT_EQ(manager.GetTimersCount(), timers + 2);
        EXPECT_NE(copy.GetTimer(), system->GetTimer());
        EXPECT_EQ(copy.GetTimer()->GetTime(), system->GetTimer()->GetTime());
        EXPECT_EQ(copy.GetLifeParticlesCount(), 5u);
        EXPECT_EQ(copy.GetParticles()[4].position, system->GetParticles()[4].position);
        EXPECT_STREQ(copy.GetId().c_str(), "p");

        // Setting the timer the system already has must not release it, as the next frame runs on
        // it.
        system->SetTimer(system->GetTimer()); // keeps it
        Frame(*system, 20);
        // The system releases its old timer when it takes the new one, so the total stays the
        // same.
        system->SetTimer(manager.AttachTimer(nullptr));
        EXPECT_EQ(manager.GetTimersCount(), timers + 2);
        // Setting null releases the system's timer, which leaves only the copy's.
        system->SetTimer(nullptr);
        EXPECT_EQ(manager.GetTimersCount(), timers + 1);
        system->Update(); // no timer: nothing
        // Copying a system without a timer does not attach one.
        const CParticleSystem timerless(*system);
        EXPECT_EQ(timerless.GetTimer(), nullptr);
    }
    EXPECT_EQ(manager.GetTimersCount(), timers);
}

TEST_F(ParticleSystemTest, LoadingByIdAndTheSetters)
{
    Declare("<particle id='a' wind_direction='1.5707964' tex_id='no_such_texture'/>");
    CParticleSystem system(nullptr);
    // Both an empty id and an undeclared one fail; the second is also logged.
    EXPECT_FALSE(system.LoadById(CParticleSystem::Id("")));
    EXPECT_FALSE(system.LoadById(CParticleSystem::Id("b")));
    EXPECT_TRUE(m_Log.Contains("[particle][3]: cannot load particle: b"));
    // A missing texture does not stop the loading: it is logged and the texture stays null.
    ASSERT_TRUE(system.LoadById(CParticleSystem::Id("a")));
    EXPECT_TRUE(m_Log.Contains("[particle][2]: texture not found: no_such_texture"));
    EXPECT_EQ(system.GetTexture(), nullptr);
    // Loading works out the cosine and sine of the wind direction; for a quarter turn they are 0
    // and 1.
    EXPECT_NEAR(system.GetParams().windCos, 0, 1e-6);
    EXPECT_NEAR(system.GetParams().windSin, 1, 1e-6);
    EXPECT_FALSE(system.IsPaused()) << "no timer";

    system.SetDirectionInDegres(90);
    // The conversion takes a full circle as 6.29, so 90 degrees give 1.5725. Comparing with half
    // of pi would fail here.
    EXPECT_FLOAT_EQ(system.GetParams().direction, 90.0f / 360 * 6.29f);
    system.SetSpreadInDegres(360);
    EXPECT_FLOAT_EQ(system.GetParams().spread, 6.29f);
    // Negative lives and limits are held at 0.
    system.SetLifeTimeMax(-1);
    system.SetLifeTimeMin(-1);
    system.SetMaxLifeParticles(-1);
    EXPECT_EQ(system.GetParams().lifeTimeMax, 0.0f);
    EXPECT_EQ(system.GetParams().lifeTimeMin, 0.0f);
    EXPECT_EQ(system.GetParams().maxLifeParticles, 0);
    // The end size and the variation are raised to 0, but the base variation keeps its sign.
    system.SetSize({-1, -2, -3, -4, -5});
    EXPECT_EQ(system.GetParams().size.end, 0.0f);
    EXPECT_EQ(system.GetParams().size.variation, 0.0f);
    EXPECT_EQ(system.GetParams().size.baseVariation, -5.0f);

    // The product of the two vectors is the scalar 1 × 4 - 2 × 3 = -2, so its sign depends on
    // their order.
    EXPECT_FLOAT_EQ(zu::graphics::VectorMultiply(VectorF(1, 2), VectorF(3, 4)), -2);
    // The cosine between two directions does not depend on their lengths: 0 at a right angle and
    // -1 when opposite. A zero vector has no direction, and the result for it is 0.
    EXPECT_FLOAT_EQ(zu::graphics::VectorTangleCos(VectorF(1, 0), VectorF(0, 2)), 0);
    EXPECT_FLOAT_EQ(zu::graphics::VectorTangleCos(VectorF(2, 0), VectorF(-3, 0)), -1);
    EXPECT_EQ(zu::graphics::VectorTangleCos(VectorF(0, 0), VectorF(1, 0)), 0.0f);
}

} // namespace
