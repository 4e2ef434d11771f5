#pragma once
// A 2D particle emitter: it creates textured sprites at a rate (or in one
// burst) inside or on the outline of an emitter shape, sends each off in a
// random direction with a random speed, life, size, spin and colour taken
// from the ranges of its declaration, moves them every frame under radial,
// tangential, gravity and wind accelerations, interpolates size, spin and
// colour over the two halves of each life, and draws every live particle as
// one textured quad straight into the render device's batch.
//
// The parameters are one declaration record (ParticleStaticParams), loaded
// by id from the particle declarations (ParticlesLoader.h). Time steps come
// from the system's own timer in the timer tree, which it owns.
//
// Units: milliseconds, source pixels (y downwards), pixels per second and per
// second squared, radians (direction 0 points up, toward -y, and turns toward
// +x), particles per second, colour components 0..255.
//
// Random numbers come from zu::misc::GetRandom, drawn in a fixed order per
// particle, so a seed reproduces a run exactly. Main thread only.
#include "zu/core/TimerWrapper.h"
#include "zu/graphics/Color.h"
#include "zu/misc/String.h"
#include "zu/misc/Vector.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Declaration records are read in place from the dump.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "particle declarations are read in place as little-endian");

namespace zu::graphics {

class CRenderer;
class CTexture;

class CParticleSystem
{
public:
    typedef zu::String<char, 88> Id;
    typedef zu::misc::Vector<float> VectorF;

    // Bits of ParticleStaticParams::flags.
    enum Flags : int32_t
    {
        FlagAdditive = 0x200,               // BlendAdditive instead of BlendNormal
        FlagContinuous = 0x800,             // emits regardless of system_life_time, never dead by age
        FlagBurst = 0x1000,                 // `emission` particles once after each reset, no rate
        FlagFollowAngle = 0x2000,           // direction and shape turn with the emitter's movement
        FlagStopEmit = 0x8000,              // rate emission paused
        FlagRandomSpinDirection = 0x20000,  // half of the particles spin the other way
        FlagGravityBySize = 0x40000,        // gravity multiplied by the size...
        FlagGravityDividedBySize = 0x80000, // ...or divided by it
        FlagWind = 0x100000,
        FlagWindBySize = 0x200000,          // wind multiplied by the size...
        FlagWindDividedBySize = 0x400000,   // ...or divided by it
        FlagMoveWithEmitter = 0x800000,     // live particles follow SetLocation
        FlagEmitFromOutline = 0x1000000,    // births on the shape's outline instead of its area
        FlagAccelerateAboutEmitter = 0x2000000, // radial and tangential about the emitter, not the birth point
    };
    // The flag values scripts know by name.
    static constexpr int32_t IsStopEmit = FlagStopEmit;
    static constexpr int32_t IsContinuous = FlagContinuous;

    // ParticleStaticParams::emitterType; any other value emits from a point.
    enum EmitterTypes : int32_t
    {
        EmitterRectangle = 0,
        EmitterEllipse = 1,
    };

    // The most live particles a system keeps after loading and after
    // SetEmission: the pool is sized once to the limit and reused.
    static constexpr int32_t kMaxParticlesLimit = 512;
    // The unread float that every declaration record carries at offset 168.
    static constexpr float kReservedValue = 0.0001f;

    // Start, middle and end of a life, with the spread of the start value
    // (variation, a share of middle - start) and a random offset (base
    // variation) added to start and middle alike.
    struct FloatLifeValues
    {
        float start;
        float middle;
        float end;
        float variation;
        float baseVariation;
    };

    // One declaration, 384 bytes: the layout of a record of the particle
    // dump as well, so it is copied byte for byte.
    struct ParticleStaticParams
    {
        // Every number 0 but the reserved float, every colour opaque white, no ids.
        ParticleStaticParams();

        Id id;                 // its hash is stored
        VectorF pos;           // the emitter's location, also the system's current one
        float direction;       // radians, the middle of the emission cone
        float spread;          // radians, the width of the cone
        float startSpeedMax;   // px/s
        float startSpeedMin;
        float radialAccelerationMax; // px/s², away from the centre when positive
        float radialAccelerationMin;
        float tangentialAccelerationMax;
        float tangentialAccelerationMin;
        float gravityMax;      // px/s², added to the vertical velocity
        float gravityMin;
        float windMax;         // px/s², along the wind direction
        float windMin;
        float lifeTimeMax;     // ms
        float lifeTimeMin;
        int32_t maxLifeParticles;
        float emission;        // particles per second; for a burst, the count
        float reserved;        // kReservedValue; not read
        float systemLifeTime;  // ms a non-continuous system emits
        int32_t flags;         // Flags
        float windDirection;   // radians, 0 blows toward +x, pi/2 down
        int32_t emitterType;   // EmitterTypes
        VectorF emitterSize;   // width, height
        float emitterAngle;    // radians
        FloatLifeValues spin;  // radians
        FloatLifeValues size;  // multiples of the texture's frame size
        Color startColor;
        Color midColor;
        Color endColor;
        Color varColor;        // per channel: spread of the birth colour toward the middle one
        Color baseVarColor;    // per channel: random offset added to all three colours
        float windCos;         // 0 in records; set when a system loads one
        float windSin;
        Id textureId;          // a texture of the texture manager
    };

    struct ParticleColor
    {
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t a;
    };

    // One live particle.
    struct Particle
    {
        float angle;
        float angleRate[2]; // per ms, during the first and the second half of the life
        float size;
        float sizeRate[2];
        float gravity;
        float wind;
        float radialAcceleration;
        float tangentialAcceleration;
        uint16_t life; // ms
        // ms. Wider than the life and added without wrapping, so that a step
        // never carries a particle near the end of a long life back to a
        // young age.
        uint32_t age;
        ParticleColor birthColor;
        ParticleColor middleColor;
        ParticleColor endColor;
        VectorF position;
        VectorF velocity; // px/s
        // The point radial and tangential accelerations act about.
        zu::misc::Vector<short> centre;
    };

    // Takes ownership of the timer (null allowed: nothing moves by Update).
    // A timer a script removes while the system holds it stands still.
    explicit CParticleSystem(zu::core::CTimer* timer);
    // Copies the particles, the parameters and the state; the copy gets a
    // copy of the timer and shares the texture.
    CParticleSystem(const CParticleSystem& other);
    CParticleSystem& operator=(const CParticleSystem&) = delete;
    // Destroys the timer.
    ~CParticleSystem();

    // Takes the declaration of that id. False, with the parameters unchanged,
    // for an empty id or one not declared (logged).
    bool LoadById(const Id& id);
    // The texture of the texture manager with that id; false (nothing
    // changes) when there is none.
    bool SetTextureById(const Id& id);

    // One step of the timer's frame delta. Steps of 0 or less (a paused or
    // reversed timer, no timer) do nothing: nothing moves and nothing is born.
    void Update();
    // One step of the given length.
    void DoUpdate(unsigned step);
    // Runs total ms ahead in steps of `step` (the last one shorter), moving
    // the timer along; the timer's pause is not consulted. A step of 0 runs
    // one step of total.
    void MoveTime(unsigned total, unsigned step);

    // No live particle, time 0, the burst pending again.
    void Reset();
    // The burst pending again only.
    void SoftInstReset() { m_BurstPending = true; }
    // Counted pause of the timer.
    void Pause(bool pause);
    bool IsPaused() const;
    // Done emitting and no particle left.
    bool IsDead() const;
    unsigned GetLifeParticlesCount() const { return m_LiveCount; }
    // The live particles, GetLifeParticlesCount of them, in no meaningful order.
    const Particle* GetParticles() const { return m_Particles.data(); }

    void Render(CRenderer* renderer) const;

    // Moves the emitter. Births of the next step are spread along the way
    // from the previous location, unless the old location was dropped.
    void SetLocation(const VectorF& location);
    void SetLocation(float x, float y) { SetLocation(VectorF(x, y)); }
    const VectorF& GetLocation() const { return m_Params.pos; }
    void DropOldPos() { m_OldLocationValid = false; }

    // Destroys the current timer and takes this one.
    void SetTimer(zu::core::CTimer* timer);
    zu::core::CTimer* GetTimer() const { return m_Timer.Get(); }

    // With a positive emission, the particle limit may grow with it (never
    // past kMaxParticlesLimit) when the pool was sized from the declared
    // emission; 0 for anything not positive.
    void SetEmission(float emission);
    float GetEmission() const { return m_Params.emission; }
    void SetEmiterSize(float width, float height) { m_Params.emitterSize = VectorF(width, height); }
    void SetEmiterSize(const VectorF& size) { m_Params.emitterSize = size; }
    const VectorF& GetEmiterSize() const { return m_Params.emitterSize; }
    void SetEmiterAngle(float angle) { m_Params.emitterAngle = angle; }
    void SetFollowAngle(const float& angle) { m_FollowAngle = angle; }
    float GetFollowAngle() const { return m_FollowAngle; }
    int GetFlags() const { return m_Params.flags; }
    void SetFlags(int flags) { m_Params.flags = flags; }
    // Degrees stored as radians (by 6.29 per turn, as the data was made).
    void SetDirectionInDegres(float degrees);
    void SetSpreadInDegres(float degrees);
    // Negative values become 0.
    void SetLifeTimeMax(float milliseconds);
    void SetLifeTimeMin(float milliseconds);
    void SetMaxLifeParticles(int count);
    // Start, middle, end and variation made at least 0.
    void SetSize(FloatLifeValues size);
    void SetColors(const Color& start, const Color& middle, const Color& end);

    // An outside rotation added to the emission direction, the emitter shape
    // and the spin of new particles (a clip object's angle).
    void SetExtraAngle(float angle) { m_ExtraAngle = angle; }
    float GetExtraAngle() const { return m_ExtraAngle; }
    // Multiplies the drawn quads.
    void SetParticleScale(float x, float y) { m_ParticleScale = VectorF(x, y); }
    const VectorF& GetParticleScale() const { return m_ParticleScale; }

    const ParticleStaticParams& GetParams() const { return m_Params; }
    const Id& GetId() const { return m_Params.id; }
    const CTexture* GetTexture() const { return m_Texture; }

private:
    // Below this a movement, an offset or a radius counts as none.
    static constexpr float kNegligible = 0.0001f;
    static bool IsNegligible(const VectorF& v)
    {
        return std::fabs(v.x) <= kNegligible && std::fabs(v.y) <= kNegligible;
    }

    void UpdateParticles(unsigned step);
    void CreateNewParticles(unsigned step);
    // Fills a new particle born `fraction` of the way through a step of `step` ms.
    void EmitParticle(Particle& particle, unsigned step, float fraction) const;
    // The birth offset from the emitter, before its rotation.
    VectorF EmitterOffset() const;
    void SetTimerTime(int64_t time);

    std::vector<Particle> m_Particles;
    ParticleStaticParams m_Params;
    // The system's clock, which a script may remove while the system holds it.
    zu::core::CTimerWrapper m_Timer;
    CTexture* m_Texture = nullptr;
    float m_FollowAngle = 0;
    uint32_t m_Elapsed = 0; // ms since Reset
    VectorF m_OldLocation;
    // How far SetEmission may raise the particle limit; -1: never.
    float m_PoolFactor = -1;
    float m_EmissionAccumulator = 0; // ms
    float m_ExtraAngle = 0;
    VectorF m_ParticleScale = VectorF(1, 1);
    bool m_BurstPending = true;
    bool m_PoolFromEmission = true;
    bool m_InterpolateAlongPath = true;
    bool m_OldLocationValid = false;
    uint16_t m_LiveCount = 0;
};

// The record is the file's: every field sits where the dump has it. The ids
// derive from their header class, which makes the record formally not
// standard-layout; the compilers used lay it out in declaration order all
// the same, and these checks hold them to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CParticleSystem::ParticleStaticParams) == 384, "a particle declaration is 384 bytes");
static_assert(alignof(CParticleSystem::ParticleStaticParams) <= 4, "declarations need at most 4-byte alignment");
static_assert(offsetof(CParticleSystem::ParticleStaticParams, pos) == 96 &&
                  offsetof(CParticleSystem::ParticleStaticParams, direction) == 104 &&
                  offsetof(CParticleSystem::ParticleStaticParams, lifeTimeMin) == 156 &&
                  offsetof(CParticleSystem::ParticleStaticParams, maxLifeParticles) == 160 &&
                  offsetof(CParticleSystem::ParticleStaticParams, reserved) == 168 &&
                  offsetof(CParticleSystem::ParticleStaticParams, flags) == 176 &&
                  offsetof(CParticleSystem::ParticleStaticParams, emitterType) == 184 &&
                  offsetof(CParticleSystem::ParticleStaticParams, emitterSize) == 188 &&
                  offsetof(CParticleSystem::ParticleStaticParams, spin) == 200 &&
                  offsetof(CParticleSystem::ParticleStaticParams, size) == 220 &&
                  offsetof(CParticleSystem::ParticleStaticParams, startColor) == 240 &&
                  offsetof(CParticleSystem::ParticleStaticParams, baseVarColor) == 272 &&
                  offsetof(CParticleSystem::ParticleStaticParams, windCos) == 280 &&
                  offsetof(CParticleSystem::ParticleStaticParams, textureId) == 288,
              "declaration fields sit where the dump has them");
#pragma GCC diagnostic pop

// d / 360 × 6.29: degrees to radians with the turn the data was made with.
float ConvertDegresToDegres(float degrees);
// The z component of the cross product: a.x·b.y − b.x·a.y.
float VectorMultiply(const zu::misc::Vector<float>& a, const zu::misc::Vector<float>& b);
// Cosine of the angle between a and b; 0 when either is (nearly) zero.
float VectorTangleCos(const zu::misc::Vector<float>& a, const zu::misc::Vector<float>& b);

} // namespace zu::graphics
