// Births: how many particles a step creates (a rate with a carried
// remainder, or one burst), where on the emitter each is born and with what
// motion, life, colours, size and spin. Random numbers are drawn in a fixed
// order per particle so that a seed reproduces the same particles.
#include "zu/graphics/ParticleSystem.h"

#include "zu/core/TimerBase.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zu::graphics {

namespace {

using zu::misc::GetRandom;
using VectorF = CParticleSystem::VectorF;

// Lives are kept in 16 bits; longer ones are held here.
constexpr float kLongestLife = 65500.0f;
// The turn and half turn of the ellipse's angles, as the data was tuned with.
constexpr float kEllipseTurn = 6.29f;
constexpr float kEllipseHalfTurn = 3.145f;
// Tries at a point inside the ellipse before one is taken on its outline.
constexpr int kEllipseTries = 3;
// The live count is 16 bits wide: the pool never holds more.
constexpr int32_t kLiveCountLimit = UINT16_MAX;

// A value between min and max.
float Between(float min, float max)
{
    return GetRandom() * (max - min) + min;
}

// A colour channel as a particle keeps it: above 255 is 255, below 0 is 0.
uint8_t ChannelByte(float value)
{
    if (value > 255)
        return 255;
    if (!(value > 0))
        return 0;
    return static_cast<uint8_t>(value);
}

} // namespace

VectorF CParticleSystem::EmitterOffset() const
{
    const float width = m_Params.emitterSize.x;
    const float height = m_Params.emitterSize.y;
    const bool outline = (m_Params.flags & FlagEmitFromOutline) != 0;
    switch (m_Params.emitterType) {
    case EmitterRectangle:
        if (outline) {
            // A walk round the edges, clockwise from the top right corner.
            const float p = GetRandom() * (2 * width + 2 * height);
            if (p < width)
                return VectorF(width / 2 - p, -height / 2);
            if (p < width + height)
                return VectorF(width / 2, -height / 2 + (width + height - p));
            if (p < 2 * width + height)
                return VectorF(-width / 2 + (p - width - height), height / 2);
            if (p < 2 * width + 2 * height)
                return VectorF(-width / 2, height / 2 - (2 * width + 2 * height - p));
            return VectorF(-width / 2, -height / 2);
        } else {
            const float r1 = GetRandom();
            const float r2 = GetRandom();
            return VectorF(r2 * width - width / 2, r1 * height - height / 2);
        }
    case EmitterEllipse:
        if (outline) {
            const float angle = GetRandom() * kEllipseTurn;
            return VectorF(width / 2 * std::cos(angle), height / 2 * std::sin(angle));
        } else {
            // A point of the bounding box, kept when it is inside.
            for (int attempt = 0; attempt < kEllipseTries; ++attempt) {
                const float r1 = GetRandom();
                const float r2 = GetRandom();
                const VectorF offset(r2 * width - width / 2, r1 * height - height / 2);
                const float x = offset.x / (width / 2);
                const float y = offset.y / (height / 2);
                if (x * x + y * y <= 1)
                    return offset;
            }
            // Then a point of a vertical chord.
            const float angle = GetRandom() * kEllipseHalfTurn;
            const float r3 = GetRandom();
            const float chord = std::fabs(height / 2 * std::sin(angle));
            return VectorF(width / 2 * std::cos(angle), chord - 2 * chord * r3);
        }
    default:
        return VectorF(0, 0);
    }
}

void CParticleSystem::EmitParticle(Particle& particle, unsigned step, float fraction) const
{
    const ParticleStaticParams& params = m_Params;
    particle.age = static_cast<uint32_t>(float(step) * fraction);

    // Position: the offset turned with the emitter, and the birth moved back
    // along the emitter's path by the share of the step it came early.
    const VectorF offset = EmitterOffset();
    const float length = zu::misc::CalculateFloatVectorModule(offset);
    const VectorF unit = IsNegligible(offset) ? offset : offset / length;
    const float theta = params.emitterAngle - m_FollowAngle - m_ExtraAngle;
    const float cosine = std::cos(theta);
    const float sine = std::sin(theta);
    const VectorF turned(unit.x * cosine + unit.y * sine, -unit.x * sine + unit.y * cosine);
    particle.position = params.pos + turned * length;
    if (m_OldLocationValid && m_InterpolateAlongPath)
        particle.position = particle.position + (m_OldLocation - params.pos) * fraction;
    particle.centre.x = zu::core::detail::TruncateSaturate<short>(particle.position.x);
    particle.centre.y = zu::core::detail::TruncateSaturate<short>(particle.position.y);

    particle.radialAcceleration = Between(params.radialAccelerationMin, params.radialAccelerationMax);
    particle.gravity = Between(params.gravityMin, params.gravityMax);
    particle.wind = (params.flags & FlagWind) != 0 ? Between(params.windMin, params.windMax) : 0;
    particle.tangentialAcceleration = Between(params.tangentialAccelerationMin, params.tangentialAccelerationMax);

    const float direction = params.direction + m_FollowAngle + m_ExtraAngle - params.spread / 2 +
                            GetRandom() * params.spread;
    const float speed = Between(params.startSpeedMin, params.startSpeedMax);
    particle.velocity = VectorF(speed * std::sin(direction), -speed * std::cos(direction));

    // A negative life (a damaged declaration) is no life rather than a
    // wrapped long one.
    const float life = Between(params.lifeTimeMin, params.lifeTimeMax);
    float half = 0;
    if (life < kLongestLife) {
        particle.life = life > 0 ? static_cast<uint16_t>(life) : 0;
        half = particle.life / 2.0f;
    } else {
        particle.life = static_cast<uint16_t>(kLongestLife);
        half = kLongestLife / 2;
    }
    // Lives of 0 ms end at the next step; their rates only need to be finite.
    const float rateDivisor = half > 0 ? half : 1;

    float draws[8];
    for (float& draw : draws)
        draw = GetRandom();
    const Color& start = params.startColor;
    const Color& middle = params.midColor;
    const Color& end = params.endColor;
    const Color& variation = params.varColor;
    const Color& base = params.baseVarColor;
    const auto channel = [&](int16_t s, int16_t m, int16_t e, int16_t v, int16_t b, float offsetDraw,
                             float birthDraw, uint8_t& birthOut, uint8_t& middleOut, uint8_t& endOut) {
        const float offset = float(b) * offsetDraw;
        birthOut = ChannelByte(float(s) + float(m - s) * float(v) / 255 * birthDraw + offset);
        middleOut = ChannelByte(float(m) + offset);
        endOut = ChannelByte(float(e) + offset);
    };
    channel(start.r, middle.r, end.r, variation.r, base.r, draws[1], draws[5], particle.birthColor.r,
            particle.middleColor.r, particle.endColor.r);
    channel(start.g, middle.g, end.g, variation.g, base.g, draws[2], draws[6], particle.birthColor.g,
            particle.middleColor.g, particle.endColor.g);
    channel(start.b, middle.b, end.b, variation.b, base.b, draws[3], draws[7], particle.birthColor.b,
            particle.middleColor.b, particle.endColor.b);
    channel(start.a, middle.a, end.a, variation.a, base.a, draws[0], draws[4], particle.birthColor.a,
            particle.middleColor.a, particle.endColor.a);

    const FloatLifeValues& size = params.size;
    {
        const float r1 = GetRandom();
        const float r2 = GetRandom();
        particle.size = size.start + r2 * (size.middle - size.start) * size.variation + r1 * size.baseVariation;
        particle.sizeRate[0] = (r1 * size.baseVariation + size.middle - particle.size) / rateDivisor;
        particle.sizeRate[1] = (size.end - size.middle) / rateDivisor;
    }

    const FloatLifeValues& spin = params.spin;
    {
        const float r1 = GetRandom();
        const float r2 = GetRandom();
        const float turn = m_FollowAngle + m_ExtraAngle;
        particle.angle = turn + spin.start + r2 * (spin.middle - spin.start) * spin.variation + r1 * spin.baseVariation;
        particle.angleRate[0] = (r1 * spin.baseVariation + spin.middle + turn - particle.angle) / rateDivisor;
        particle.angleRate[1] = (spin.end - spin.middle) / rateDivisor;
        if ((params.flags & FlagRandomSpinDirection) != 0 && GetRandom() > 0.5f) {
            particle.angleRate[0] = -particle.angleRate[0];
            particle.angleRate[1] = -particle.angleRate[1];
        }
    }
}

void CParticleSystem::CreateNewParticles(unsigned step)
{
    if ((m_Params.flags & FlagFollowAngle) == 0)
        m_FollowAngle = 0;

    int count = 0;
    if ((m_Params.flags & FlagBurst) != 0) {
        if (m_BurstPending) {
            m_BurstPending = false;
            count = zu::misc::TruncateToInt(m_Params.emission);
        }
    } else if ((m_Params.flags & FlagContinuous) != 0 || m_Params.systemLifeTime > float(m_Elapsed)) {
        m_EmissionAccumulator += float(step);
        if (m_Params.emission > 0 && (m_Params.flags & FlagStopEmit) == 0) {
            // Whole births of the time gathered; the remainder waits for the next step.
            const float period = 1000 / m_Params.emission;
            count = zu::misc::TruncateToInt(m_EmissionAccumulator / period);
            m_EmissionAccumulator -= float(count) * period;
        } else {
            m_EmissionAccumulator = 0;
        }
    }
    if (count <= 0)
        return;

    const int32_t limit = std::min(std::max(m_Params.maxLifeParticles, 0), kLiveCountLimit);
    if (m_Particles.size() < size_t(limit))
        m_Particles.resize(size_t(limit));
    // Births spread over the step: the i-th of n is as old as step × i / n.
    for (int i = 0; i < count; ++i) {
        const float fraction = float(i) / float(count);
        // Later births are older still, so the first one that would have died
        // already ends the step's births.
        if (float(step) * fraction > m_Params.lifeTimeMax)
            break;
        if (m_LiveCount >= limit)
            break;
        EmitParticle(m_Particles[m_LiveCount], step, fraction);
        ++m_LiveCount;
    }
}

} // namespace zu::graphics
