// Motion: each step ages the live particles, removes those whose life is
// over (the last live one takes the slot, so the live ones stay packed at the
// front), and moves the others under their accelerations.
#include "zu/graphics/ParticleSystem.h"

#include "zu/misc/Matrix.h"

#include <cmath>
#include <cstdint>

namespace zu::graphics {

namespace {

// Sizes below this neither scale nor divide gravity and wind.
constexpr float kSmallestScalingSize = 0.00001f;

// Adds without wrapping: a counter held at its top still compares as older
// than any life.
uint32_t AddHeld(uint32_t value, unsigned step)
{
    return step > UINT32_MAX - value ? UINT32_MAX : value + step;
}

} // namespace

void CParticleSystem::UpdateParticles(unsigned step)
{
    const ParticleStaticParams& params = m_Params;
    const float seconds = float(step) / 1000;
    const VectorF wind(params.windCos, params.windSin);
    const bool aboutEmitter = (params.flags & FlagAccelerateAboutEmitter) != 0;
    const bool windOn = (params.flags & FlagWind) != 0;
    const bool windBySize = (params.flags & FlagWindBySize) != 0;
    const bool windDivided = (params.flags & FlagWindDividedBySize) != 0;
    const bool gravityBySize = (params.flags & FlagGravityBySize) != 0;
    const bool gravityDivided = (params.flags & FlagGravityDividedBySize) != 0;

    unsigned index = 0;
    while (index < m_LiveCount) {
        Particle& particle = m_Particles[index];
        particle.age = AddHeld(particle.age, step);
        if (particle.age > particle.life) {
            // The last live particle moves here and is stepped in this slot.
            particle = m_Particles[m_LiveCount - 1u];
            --m_LiveCount;
            continue;
        }
        const int half = particle.age < unsigned(particle.life / 2) ? 0 : 1;
        particle.angle += particle.angleRate[half] * float(step);
        particle.size += particle.sizeRate[half] * float(step);
        const float size = particle.size;

        const VectorF centre = aboutEmitter ? params.pos : VectorF(particle.centre.x, particle.centre.y);
        VectorF radius = particle.position - centre;
        if (!IsNegligible(radius))
            radius = radius / zu::misc::CalculateFloatVectorModule(radius);
        VectorF acceleration = radius * particle.radialAcceleration +
                               VectorF(-radius.y, radius.x) * particle.tangentialAcceleration;
        if (windOn) {
            if (!windBySize)
                acceleration = acceleration + wind * particle.wind;
            else if (size > kSmallestScalingSize)
                acceleration = acceleration + (windDivided ? wind * particle.wind / size : wind * particle.wind * size);
        }
        particle.velocity = particle.velocity + acceleration * seconds;

        if (!gravityBySize)
            particle.velocity.y += particle.gravity * seconds;
        else if (size > kSmallestScalingSize)
            particle.velocity.y += gravityDivided ? particle.gravity * seconds / size : particle.gravity * seconds * size;

        particle.position = particle.position + particle.velocity * seconds;
        ++index;
    }

    m_Elapsed = AddHeld(m_Elapsed, step);
    if (m_LiveCount == 0)
        m_Particles.clear();
}

} // namespace zu::graphics
