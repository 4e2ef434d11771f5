#pragma once
// The clip object that shows a particle system inside a clip (record type
// 3). Its key points move, turn, scale and tint the emitter, and three bits
// of their custom flags start (1), restart (2) and stop (4) the emission.
//
// Two switches decide how the emitter relates to the object. With a fixed
// emitter the system's location follows the object, so particles stay where
// they were born and draw trails; without it the whole system is drawn in
// the object's frame and moves, turns and scales rigidly with it. With
// scale particles, scaling the object's polygon makes the particles larger
// instead of the emitter wider and busier.
//
// The system runs on a timer of its own under the root group: pausing the
// object's timeline does not freeze particles already in flight.
#include "zu/graphics/ParticleSystem.h"
#include "zu/misc/animation/ClipObject.h"

namespace zu::misc::anim {

// The smallest width and height the object's polygon assumes for an
// emitter: a point emitter still gets a polygon to place and scale.
extern const Vector<float> g_DefaultSize;

class CParticleObject : public CClipObject
{
public:
    // Custom-flag bits of the key points.
    enum EmissionFlags : int
    {
        EmissionStart = 1,
        EmissionRestart = 2,
        EmissionStop = 4,
    };

    // Ahead-runs of the advance time go in steps of this many ms.
    static constexpr unsigned kAdvanceStep = 20;

    // The declaration of that id (none for null or empty), a fixed emitter.
    explicit CParticleObject(const char* particleId);
    // Copies the system with a copy of its timer.
    CParticleObject(const CParticleObject& other) = default;
    CParticleObject& operator=(const CParticleObject&) = delete;

    static const char* GetClassType();

    void Draw(zu::graphics::CRenderer* renderer) const override;
    // One step of the system's own timer.
    void Update() override { m_System.Update(); }
    const Id& GetResourceId() const override { return GetParticleId(); }
    Vector<float> GetPos() const override { return m_Position; }
    // The scale of the polygon against the emitter's size (at least
    // g_DefaultSize) sizes the emitter and its emission, or the particles.
    void SetPoly(const Poly<4>& poly) override;
    // The emitter's size scaled, centred on the origin.
    Poly<4> GetPoly() const override;
    void ResetPoly() override;
    // A fixed emitter turns its emission and shape; a free one is turned when drawn.
    void SetAngle(float angle) override;
    float GetAngle() const override { return m_Angle; }
    void SetColor(const zu::graphics::Color& color) override { m_Color = color; }
    zu::graphics::Color GetColor() const override { return m_Color; }
    void SetAdditiveBlend(bool additive) override;
    bool IsAdditiveBlend() const override;
    int GetFlipFlags() const override { return m_FlipFlags; }
    void SetFlipFlags(int flags) override { m_FlipFlags = flags; }
    int GetCustomFlags() const override { return m_CustomFlags; }
    // Starts, restarts or stops the emission by the bits, while playing.
    void SetCustomFlags(int flags) override;
    // Looks the system's texture up again.
    void Reload() override;
    void Load(const ClipObjectBase* record, const LoadPathHelper& finder) override;
    const char* GetType() const override { return GetClassType(); }
    CClipObject* Clone() const override { return new CParticleObject(*this); }
    // From a stop: the system starts over, or waits empty for the key point
    // that starts it.
    void Play() override;
    void DoSetPos(const Vector<float>& position) override;

    const Id& GetParticleId() const { return m_System.GetId(); }
    // Takes the declaration of that id (kept when null or empty), runs the
    // advance time ahead, and takes the declared emitter size and emission
    // as the base that polygons scale.
    void SetParticle(const char* id);
    void SetAdvanceTime(int milliseconds) { m_AdvanceTime = milliseconds; }
    int GetAdvanceTime() const { return m_AdvanceTime; }
    void SetFixEmitter(bool fix);
    bool IsFixEmitter() const { return m_FixEmitter; }
    void SetScaleParticles(bool scale);
    bool IsScaleParticles() const { return m_ScaleParticles; }

    const zu::graphics::CParticleSystem& GetParticleSystem() const { return m_System; }

private:
    // Runs the system ahead by the advance time; a negative one runs nothing.
    void RunAhead();
    // The pause of the system is on or off, never held twice: its timer's
    // pause is counted, and a second hold would outlast the start that
    // releases one.
    void PauseSystem(bool pause);
    // The declared size, at least g_DefaultSize.
    Vector<float> ScalableSize() const;

    zu::graphics::CParticleSystem m_System;
    float m_Angle = 0;
    zu::graphics::Color m_Color{255, 255, 255, 255};
    int m_AdvanceTime = 0; // ms
    float m_ScaleX = 1;
    float m_ScaleY = 1;
    float m_BaseWidth = 0;
    float m_BaseHeight = 0;
    float m_BaseEmission = 0;
    int m_FlipFlags = 0; // 1 flips x, 2 flips y
    int m_CustomFlags = 0;
    Vector<float> m_Position{0, 0};
    bool m_ScaleParticles = false;
    bool m_FixEmitter = false;
};

} // namespace zu::misc::anim
