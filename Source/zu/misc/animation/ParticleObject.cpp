/*
 * Places, scales, tints and starts or stops a particle system as an object of a clip. SetParticle
 * records the loaded emission and emitter size as a base, and SetPoly multiplies that base by the
 * scales it derives from the polygon, so repeated scaling does not compound. With a fixed emitter,
 * position, angle and scale are passed into the system; with a free one, Draw applies position and
 * angle through a matrix. Play and SetCustomFlags control the emission by pausing and resetting
 * the system.
 */
#include "zu/misc/animation/ParticleObject.h"

#include "zu/core/TimeManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/Matrix.h"

#include <algorithm>
#include <cmath>

namespace zu::misc::anim {

namespace {

const char kClassType[] = "particle";

using zu::graphics::CParticleSystem;

} // namespace

const Vector<float> g_DefaultSize(50, 50);

CParticleObject::CParticleObject(const char* particleId)
    : CClipObject(nullptr), m_System(zu::core::g_TimeManager::Instance().AttachTimer(nullptr))
{
    // The base size and emission are still 0 here, so the SetPoly inside sets a zero emitter;
    // SetParticle comes after it so that what it loads is not overwritten.
    SetFixEmitter(true);
    SetParticle(particleId);
}

const char* CParticleObject::GetClassType()
{
    return kClassType;
}

void CParticleObject::RunAhead()
{
    // A negative time must not reach the cast, where -1 would become a huge unsigned duration.
    if (m_AdvanceTime > 0)
        m_System.MoveTime(static_cast<unsigned>(m_AdvanceTime), kAdvanceStep);
}

void CParticleObject::PauseSystem(bool pause)
{
    if (pause != m_System.IsPaused())
        m_System.Pause(pause);
}

void CParticleObject::SetParticle(const char* id)
{
    m_System.Reset();
    if (id && *id)
        m_System.LoadById(Id(id));
    RunAhead();
    m_BaseEmission = m_System.GetEmission();
    m_BaseWidth = m_System.GetEmiterSize().x;
    m_BaseHeight = m_System.GetEmiterSize().y;
}

void CParticleObject::SetFixEmitter(bool fix)
{
    // Stored first, because DoSetPos, SetAngle and SetPoly below read it to decide what they pass
    // to the system.
    m_FixEmitter = fix;
    DoSetPos(GetPos());
    // The system jumps between where it was and where the object is: births
    // must not be spread along that jump.
    m_System.DropOldPos();
    SetAngle(GetAngle());
    SetPoly(GetPoly());
}

void CParticleObject::SetScaleParticles(bool scale)
{
    m_ScaleParticles = scale;
    SetPoly(GetPoly());
}

void CParticleObject::DoSetPos(const Vector<float>& position)
{
    m_Position = position;
    if (m_FixEmitter)
        m_System.SetLocation(position);
}

void CParticleObject::SetAngle(float angle)
{
    m_Angle = angle;
    m_System.SetExtraAngle(m_FixEmitter ? angle : 0);
}

Vector<float> CParticleObject::ScalableSize() const
{
    // Both sides are at least 50, so SetPoly can divide by them even for a point emitter; a 120 by
    // 10 emitter counts as 120 by 50.
    return Vector<float>(std::max(g_DefaultSize.x, m_BaseWidth), std::max(g_DefaultSize.y, m_BaseHeight));
}

Poly<4> CParticleObject::GetPoly() const
{
    const Vector<float> size = ScalableSize();
    const float halfWidth = size.x * m_ScaleX / 2;
    const float halfHeight = size.y * m_ScaleY / 2;
    const float left = std::min(-halfWidth, halfWidth);
    const float right = std::max(-halfWidth, halfWidth);
    const float top = std::min(-halfHeight, halfHeight);
    const float bottom = std::max(-halfHeight, halfHeight);
    return Poly4FromPoints(Vector<float>(left, top), Vector<float>(right, top), Vector<float>(right, bottom),
                           Vector<float>(left, bottom));
}

void CParticleObject::SetPoly(const Poly<4>& poly)
{
    // Only the diagonal from corner 0 to corner 2 counts. For a 100 by 20 emitter the size is 100
    // by 50, so a 200 by 100 polygon gives scales 2 and 2: without scaled particles the emission
    // becomes four times the base and the emitter 200 by 40.
    const Vector<float> size = ScalableSize();
    m_ScaleX = std::fabs(poly.Points[2].x - poly.Points[0].x) / size.x;
    m_ScaleY = std::fabs(poly.Points[2].y - poly.Points[0].y) / size.y;
    if (!m_ScaleParticles) {
        // A larger emitter emits more.
        m_System.SetEmission(m_BaseEmission * m_ScaleX * m_ScaleY);
        m_System.SetParticleScale(1, 1);
    } else if (m_FixEmitter) {
        m_System.SetParticleScale(m_ScaleX, m_ScaleY);
    } else {
        // The drawing matrix scales a free emitter and its particles.
        m_System.SetEmission(m_BaseEmission);
        m_System.SetParticleScale(1, 1);
        m_System.SetEmiterSize(m_BaseWidth, m_BaseHeight);
    }
    if (m_FixEmitter || !m_ScaleParticles)
        m_System.SetEmiterSize(m_BaseWidth * m_ScaleX, m_BaseHeight * m_ScaleY);
}

void CParticleObject::ResetPoly()
{
    m_ScaleX = 1;
    m_ScaleY = 1;
    SetPoly(GetPoly());
}

void CParticleObject::SetAdditiveBlend(bool additive)
{
    const int flags = m_System.GetFlags();
    m_System.SetFlags(additive ? flags | CParticleSystem::FlagAdditive : flags & ~CParticleSystem::FlagAdditive);
}

bool CParticleObject::IsAdditiveBlend() const
{
    return (m_System.GetFlags() & CParticleSystem::FlagAdditive) != 0;
}

void CParticleObject::Reload()
{
    // A copy: the system overwrites its own id while it takes the texture.
    const Id textureId = m_System.GetParams().textureId;
    m_System.SetTextureById(textureId);
}

void CParticleObject::Load(const ClipObjectBase* record, const LoadPathHelper& finder)
{
    if (record && record->type == CClipsLoader::ObjectTypeParticle) {
        const auto* payload = static_cast<const CClipsLoader::ParticleObject*>(record->GetPayload());
        SetParticle(payload->particleId.c_str());
        m_AdvanceTime = payload->advanceTime;
        SetFixEmitter(payload->fixEmitter != 0);
        m_ScaleParticles = payload->scaleParticles != 0;
        // SetFixEmitter already applied the polygon, but with the old m_ScaleParticles, so it is
        // applied once more.
        SetPoly(GetPoly());
    }
    CClipObject::Load(record, finder);
}

void CParticleObject::Play()
{
    // Tested before the base's Play, so that it sees the state the object was in; from any state
    // but stopped the system is left as it is.
    if (GetAnimationState() == AnimationStateStopped) {
        const KeyPoint* const keys = GetKeyPoints();
        const int count = KeyPointCount();
        const bool waitsForStart =
            std::any_of(keys, keys + count, [](const KeyPoint& key) { return (key.customFlags & EmissionStart) != 0; });
        m_System.Reset();
        if (waitsForStart) {
            PauseSystem(true);
        } else {
            PauseSystem(false);
            RunAhead();
        }
    }
    CClipObject::Play();
}

void CParticleObject::SetCustomFlags(int flags)
{
    if (GetAnimationState() != AnimationStatePlaying) {
        PauseSystem(false);
    } else {
        // The order of the three checks matters, as each sees the pause the one before left. On a
        // paused system flags 3 start and then restart it, while flags 2 alone do nothing; on a
        // running one the stop bit wins over the others and leaves it reset and paused.
        if (m_System.IsPaused() && (flags & EmissionStart) != 0) {
            PauseSystem(false);
            RunAhead();
        }
        if (!m_System.IsPaused() && (flags & EmissionRestart) != 0) {
            m_System.Reset();
            RunAhead();
        }
        if (!m_System.IsPaused() && (flags & EmissionStop) != 0) {
            m_System.Reset();
            PauseSystem(true);
        }
    }
    m_CustomFlags = flags;
}

void CParticleObject::Draw(zu::graphics::CRenderer* renderer) const
{
    if (!renderer || !IsVisible() || m_Color.a == 0)
        return;
    const bool tinted = !(m_Color.r >= 255 && m_Color.g >= 255 && m_Color.b >= 255 && m_Color.a >= 255);
    if (tinted) {
        renderer->PushColor();
        renderer->SetColor(renderer->GetColor() * m_Color);
    }
    const float flipX = (m_FlipFlags & 1) ? -1.0f : 1.0f;
    const float flipY = (m_FlipFlags & 2) ? -1.0f : 1.0f;
    const bool transformed = !m_FixEmitter || (m_FlipFlags & 3) != 0;
    if (transformed) {
        // The system's location onto the object's position, mirrored (and,
        // for a free emitter, turned and scaled) about it.
        const Vector<float>& location = m_System.GetLocation();
        // The factors apply from left to right. With location and position both (100, 50) and x
        // flipped, a fixed emitter's particle at (110, 50) goes to (10, 0), then (-10, 0), then
        // (90, 50).
        FloatMatrix matrix = MatrixTranslation(-location.x, -location.y);
        if (m_FixEmitter) {
            // Angle and scale are left out: SetAngle and SetPoly already gave them to the system,
            // and they would count twice.
            matrix = matrix * MatrixScale(flipX, flipY);
        } else {
            matrix = matrix * MatrixRotation(m_Angle);
            if (m_ScaleParticles)
                matrix = matrix * MatrixScale(flipX * m_ScaleX, flipY * m_ScaleY);
        }
        matrix = matrix * MatrixTranslation(m_Position.x, m_Position.y);
        renderer->PushMatrix();
        renderer->ApplyMatrix(matrix);
    }
    m_System.Render(renderer);
    if (tinted)
        renderer->PopColor();
    if (transformed)
        renderer->PopMatrix();
}

} // namespace zu::misc::anim
