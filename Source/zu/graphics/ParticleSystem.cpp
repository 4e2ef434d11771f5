// The particle system's life cycle: construction and copies, loading a
// declaration with its texture and pool size, time steps, moving the
// emitter, and the parameter setters.
#include "zu/graphics/ParticleSystem.h"

#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/core/Timer.h"
#include "zu/diag/Log.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/misc/Matrix.h"

#include <algorithm>
#include <cmath>

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "particle";
// A pool sized from the emission holds this many lives' worth of births.
constexpr float kPoolHeadroom = 1.5f;
// The turn the data's degree setters were made with (not quite 2 pi).
constexpr float kDataTurn = 6.29f;

} // namespace

// A default set emits nothing: emission and the particle limit are 0. The colours start opaque
// white.
CParticleSystem::ParticleStaticParams::ParticleStaticParams()
    : pos(0, 0)
    , direction(0)
    , spread(0)
    , startSpeedMax(0)
    , startSpeedMin(0)
    , radialAccelerationMax(0)
    , radialAccelerationMin(0)
    , tangentialAccelerationMax(0)
    , tangentialAccelerationMin(0)
    , gravityMax(0)
    , gravityMin(0)
    , windMax(0)
    , windMin(0)
    , lifeTimeMax(0)
    , lifeTimeMin(0)
    , maxLifeParticles(0)
    , emission(0)
    , reserved(kReservedValue)
    , systemLifeTime(0)
    , flags(0)
    , windDirection(0)
    , emitterType(0)
    , emitterSize(0, 0)
    , emitterAngle(0)
    , spin{0, 0, 0, 0, 0}
    , size{0, 0, 0, 0, 0}
    , startColor(255, 255, 255, 255)
    , midColor(255, 255, 255, 255)
    , endColor(255, 255, 255, 255)
    , varColor(255, 255, 255, 255)
    , baseVarColor(255, 255, 255, 255)
    , windCos(0)
    , windSin(0)
{
}

CParticleSystem::CParticleSystem(zu::core::CTimer* timer) : m_Timer(timer)
{
    m_OldLocation = m_Params.pos;
}

// Every member is listed by hand, so a new one must be added here or the copy gets its default.
// The copy carries on from the same moment, with the same live particles, elapsed time and pending
// burst.
CParticleSystem::CParticleSystem(const CParticleSystem& other)
    : m_Particles(other.m_Particles)
    , m_Params(other.m_Params)
    , m_Timer(other.m_Timer)
    , m_Texture(other.m_Texture)
    , m_FollowAngle(other.m_FollowAngle)
    , m_Elapsed(other.m_Elapsed)
    , m_OldLocation(other.m_OldLocation)
    , m_PoolFactor(other.m_PoolFactor)
    , m_EmissionAccumulator(other.m_EmissionAccumulator)
    , m_ExtraAngle(other.m_ExtraAngle)
    , m_ParticleScale(other.m_ParticleScale)
    , m_BurstPending(other.m_BurstPending)
    , m_PoolFromEmission(other.m_PoolFromEmission)
    , m_InterpolateAlongPath(other.m_InterpolateAlongPath)
    , m_OldLocationValid(other.m_OldLocationValid)
    , m_LiveCount(other.m_LiveCount)
{
}

CParticleSystem::~CParticleSystem() = default;

// An empty or unknown id returns false before any member changes. A missing texture is just
// logged: the load still succeeds and the previous texture stays. Live particles and elapsed time
// are left alone, so starting afresh takes a Reset.
bool CParticleSystem::LoadById(const Id& id)
{
    if (id.empty())
        return false;
    const ParticleStaticParams* record = g_ParticlesLoader::Instance()->Find(id);
    if (record == nullptr) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError, "cannot load particle: %s", id.c_str());
        return false;
    }
    // This replaces the whole parameter set, position included, so setter calls meant to override
    // the declaration must come after loading.
    m_Params = *record;
    m_OldLocationValid = false;
    // UpdateParticles reads the wind as this vector and not as an angle, so it has to be derived
    // again whenever windDirection changes.
    m_Params.windCos = std::cos(m_Params.windDirection);
    m_Params.windSin = std::sin(m_Params.windDirection);

    // A copy, because SetTextureById takes its id by reference and writes m_Params.textureId
    // itself.
    const Id textureId = m_Params.textureId;
    if (!textureId.empty() && !SetTextureById(textureId))
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning, "texture not found: %s", textureId.c_str());

    // The pool: as many particles as live at once at the declared rate, with
    // headroom, unless the declaration asks for fewer.
    int limit = 0;
    m_PoolFactor = 1;
    if (m_PoolFromEmission) {
        // A burst keeps the factor 1, making its pool the emission count itself. Otherwise the
        // factor is seconds of overlap times headroom: a continuous system with lives up to 2000
        // ms gets 2 × 1.5 = 3, and at 100 births a second a limit of 300.
        if ((m_Params.flags & FlagBurst) == 0) {
            const float emittingTime = (m_Params.flags & FlagContinuous) != 0
                                           ? m_Params.lifeTimeMax
                                           : std::min(m_Params.systemLifeTime, m_Params.lifeTimeMax);
            m_PoolFactor = emittingTime / 1000 * kPoolHeadroom;
        }
        limit = zu::misc::TruncateToInt(m_PoolFactor * m_Params.emission);
        if (m_Params.maxLifeParticles < limit) {
            // A factor of -1 marks a limit fixed by the declaration, which SetEmission then leaves
            // as it is.
            m_PoolFactor = -1;
            limit = m_Params.maxLifeParticles;
        }
    } else {
        limit = m_Params.maxLifeParticles;
        m_PoolFactor = -1;
    }
    // A negative limit, taken as unsigned, is beyond the cap as well.
    m_Params.maxLifeParticles = static_cast<unsigned>(limit) <= static_cast<unsigned>(kMaxParticlesLimit)
                                    ? limit
                                    : kMaxParticlesLimit;
    return true;
}

bool CParticleSystem::SetTextureById(const Id& id)
{
    CTexture* texture = zu::core::g_TextureManager::Instance().GetItem(id.c_str());
    if (texture == nullptr)
        return false;
    m_Texture = texture;
    m_Params.textureId = id;
    m_Params.textureId.Hash(Id::kCharSize);
    return true;
}

void CParticleSystem::Update()
{
    if (m_Timer.Get() == nullptr)
        return;
    const int step = m_Timer->GetFrameDelta();
    // A negative delta must stop here: cast to unsigned it would become a step of billions of
    // milliseconds.
    if (step <= 0)
        return;
    DoUpdate(static_cast<unsigned>(step));
}

// Motion comes first because EmitParticle already gives newborns their age within this step;
// moving them afterwards would count that time twice. It also frees the slots of expired particles
// for the new births.
void CParticleSystem::DoUpdate(unsigned step)
{
    UpdateParticles(step);
    CreateNewParticles(step);
}

void CParticleSystem::SetTimerTime(int64_t time)
{
    if (m_Timer.Get() != nullptr)
        m_Timer->SetTime(zu::core::detail::Saturate<int>(time));
}

// Runs the simulation ahead in slices, setting the timer before each. A total of 100 with a step
// of 30 gives 30, 30, 30 and a last slice of 10; a total of 90 gives three of 30, the last one
// made after the loop.
void CParticleSystem::MoveTime(unsigned total, unsigned step)
{
    if (total == 0)
        return;
    // A step of 0 would never get anywhere.
    if (step == 0)
        step = total;
    const int64_t start = m_Timer.Get() != nullptr ? m_Timer->GetTime() : 0;
    // In 64 bits the sum of done and step cannot wrap, which near the top of unsigned could keep
    // the loop from ending.
    uint64_t done = 0;
    if (step < total) {
        do {
            SetTimerTime(start + int64_t(done) + step);
            DoUpdate(step);
            done += step;
        } while (done + step < total);
    }
    SetTimerTime(start + int64_t(total));
    DoUpdate(static_cast<unsigned>(total - done));
}

void CParticleSystem::Reset()
{
    if (m_Timer.Get() != nullptr)
        m_Timer->SetTime(0);
    m_Elapsed = 0;
    m_BurstPending = true;
    // The storage keeps its size; slots past the live count are ignored and overwritten by later
    // births.
    m_LiveCount = 0;
}

void CParticleSystem::Pause(bool pause)
{
    if (m_Timer.Get() != nullptr)
        m_Timer->Pause(pause);
}

bool CParticleSystem::IsPaused() const
{
    return m_Timer.Get() != nullptr && m_Timer->IsPaused();
}

// A continuous system without the burst flag is never dead, even when empty, since births may
// follow. A timed one must outlast its system life and then lose its last particle.
bool CParticleSystem::IsDead() const
{
    const int32_t flags = m_Params.flags;
    if ((flags & FlagBurst) != 0 || ((flags & FlagContinuous) == 0 && float(m_Elapsed) > m_Params.systemLifeTime))
        return m_LiveCount == 0;
    return false;
}

void CParticleSystem::SetLocation(const VectorF& location)
{
    const VectorF shift = location - m_Params.pos;
    const bool moveParticles = (m_Params.flags & FlagMoveWithEmitter) != 0;
    // This walks the whole pool, including slots past the live count; that does no harm, as
    // EmitParticle sets position and centre anew.
    for (Particle& particle : m_Particles) {
        particle.centre.x = zu::core::detail::TruncateSaturate<short>(particle.centre.x + shift.x);
        particle.centre.y = zu::core::detail::TruncateSaturate<short>(particle.centre.y + shift.y);
        if (moveParticles)
            particle.position = particle.position + shift;
    }

    // Emission points back along the movement: direction 0 (up) turns to
    // face away from where the emitter is heading.
    m_FollowAngle = 0;
    if ((m_Params.flags & FlagFollowAngle) != 0 && !IsNegligible(shift)) {
        const float length = zu::misc::CalculateFloatVectorModule(shift);
        // Rounding can push the ratio just past 1, where acos would return not-a-number.
        const float cosine = std::clamp(shift.y / length, -1.0f, 1.0f);
        m_FollowAngle = std::acos(cosine);
        // acos covers just half a turn, so the sign comes from x. Moving right by (10, 0) gives
        // -pi/2, and EmitParticle then sends particles left.
        if (shift.x / length > 0)
            m_FollowAngle = -m_FollowAngle;
    }

    // The first placement after a load has no path behind it: old and new location coincide, so
    // births are not strewn from the declared position.
    if (!m_OldLocationValid) {
        m_OldLocation = location;
        m_OldLocationValid = true;
    } else {
        // Must run before the position is overwritten. Going from x 0 to 100, a birth at fraction
        // 0.25 is put back to 75 when path interpolation is on.
        m_OldLocation = m_Params.pos;
    }
    m_Params.pos = location;
}

void CParticleSystem::SetTimer(zu::core::CTimer* timer)
{
    // Taking the timer it holds again keeps it.
    m_Timer.Reset(timer);
}

void CParticleSystem::SetEmission(float emission)
{
    // Written this way round, the test also turns not-a-number into 0.
    if (!(emission > 0)) {
        m_Params.emission = 0;
        return;
    }
    // The limit grows with the rate but never shrinks here: with factor 3, going from 100 to 200
    // raises it from 300 to 600, subject to the cap.
    if (m_PoolFactor > 0) {
        const int limit = zu::misc::TruncateToInt(m_PoolFactor * emission);
        if (m_Params.maxLifeParticles < limit)
            m_Params.maxLifeParticles = std::min(limit, kMaxParticlesLimit);
    }
    m_Params.emission = emission;
}

void CParticleSystem::SetDirectionInDegres(float degrees)
{
    m_Params.direction = ConvertDegresToDegres(degrees);
}

void CParticleSystem::SetSpreadInDegres(float degrees)
{
    m_Params.spread = ConvertDegresToDegres(degrees);
}

void CParticleSystem::SetLifeTimeMax(float milliseconds)
{
    m_Params.lifeTimeMax = milliseconds < 0 ? 0 : milliseconds;
}

void CParticleSystem::SetLifeTimeMin(float milliseconds)
{
    m_Params.lifeTimeMin = milliseconds < 0 ? 0 : milliseconds;
}

// Lowering the limit removes no live particles; CreateNewParticles just holds back births until
// the count has dropped below it.
void CParticleSystem::SetMaxLifeParticles(int count)
{
    m_Params.maxLifeParticles = count < 0 ? 0 : count;
}

// The base variation may stay negative, being an offset added at birth. Particles already born
// keep their size and rates.
void CParticleSystem::SetSize(FloatLifeValues size)
{
    m_Params.size.start = std::max(size.start, 0.0f);
    m_Params.size.middle = std::max(size.middle, 0.0f);
    m_Params.size.end = std::max(size.end, 0.0f);
    m_Params.size.variation = std::max(size.variation, 0.0f);
    m_Params.size.baseVariation = size.baseVariation;
}

void CParticleSystem::SetColors(const Color& start, const Color& middle, const Color& end)
{
    m_Params.startColor = start;
    m_Params.midColor = middle;
    m_Params.endColor = end;
}

// The result is an angle for sin and cos, not degrees: 180 becomes 3.145.
float ConvertDegresToDegres(float degrees)
{
    return degrees / 360 * kDataTurn;
}

// The sign tells the side b lies on: (1, 0) with (0, 1) gives 1, swapped it gives -1, and parallel
// vectors give 0.
float VectorMultiply(const zu::misc::Vector<float>& a, const zu::misc::Vector<float>& b)
{
    return a.x * b.y - b.x * a.y;
}

float VectorTangleCos(const zu::misc::Vector<float>& a, const zu::misc::Vector<float>& b)
{
    // Vectors this short have no direction to speak of.
    constexpr float kShortest = 0.0001f;
    const float lengths = zu::misc::CalculateFloatVectorModule(a) * zu::misc::CalculateFloatVectorModule(b);
    // The product of the lengths is tested, which also keeps a zero vector from dividing by 0. The
    // 0 returned reads the same as a right angle.
    if (lengths < kShortest)
        return 0;
    return a.Dot(b) / lengths;
}

} // namespace zu::graphics
