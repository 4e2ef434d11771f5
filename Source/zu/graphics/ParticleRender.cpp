// Drawing: every live particle becomes two triangles of the system's
// texture, coloured by its place in its life and turned by its spin, and goes
// straight into the render device's batch: one texture, one blend mode and
// one shader for the whole system, so a system costs no more draw calls than
// a single sprite.
#include "zu/graphics/ParticleSystem.h"

#include "zu/graphics/PixelShader.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/RendererState.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zu::graphics {

namespace {

using zu::misc::FloatMatrix;
using VectorF = CParticleSystem::VectorF;

// Particles smaller than this are not drawn.
constexpr float kSmallestDrawnSize = 0.1f;
// Spins below this are drawn unturned.
constexpr float kSmallestDrawnAngle = 0.01f;
constexpr unsigned long kVerticesPerParticle = 6;
// Vertices gathered before they go to the device; one particle may need the
// clipper's whole room.
constexpr unsigned long kGatherVertices = 64 * kVerticesPerParticle + CRendererState::kMaxClippedVertices;

// A channel between two colours, t of the way, modulated by the state colour.
uint8_t Blend(uint8_t from, uint8_t to, float t, int16_t state)
{
    const float value = (float(from) + (float(to) - float(from)) * t) * float(state) / 255;
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : static_cast<uint8_t>(value);
}

// The particle's colour: from birth to middle over the first half of the
// life, from middle to end over the second.
uint32_t ParticleColour(const CParticleSystem::Particle& particle, const Color& state)
{
    const unsigned half = particle.life / 2u;
    const CParticleSystem::ParticleColor* from = &particle.birthColor;
    const CParticleSystem::ParticleColor* to = &particle.middleColor;
    float t = 1;
    if (particle.age < half) {
        t = float(particle.age) / float(half);
    } else {
        from = &particle.middleColor;
        to = &particle.endColor;
        // A life under 2 ms has no halves: it shows its end colour. A
        // particle born older than its life (it goes at the next step) does too.
        if (half > 0)
            t = std::min(float(particle.age - half) / float(half), 1.0f);
    }
    return PackVertexColor(Blend(from->r, to->r, t, state.r), Blend(from->g, to->g, t, state.g),
                           Blend(from->b, to->b, t, state.b), Blend(from->a, to->a, t, state.a));
}

RENDERVERTEX Vertex(const VectorF& point, const FloatMatrix& transform, uint32_t colour, float u, float v)
{
    const VectorF moved = point * transform;
    return RENDERVERTEX{moved.x, moved.y, 0, 1, colour, 0, u, v};
}

} // namespace

void CParticleSystem::Render(CRenderer* renderer) const
{
    if (renderer == nullptr || m_Texture == nullptr || m_LiveCount == 0)
        return;
    const Color& stateColour = renderer->GetColor();
    if (stateColour.a == 0)
        return;
    const CSurface* surface = m_Texture->GetSurface();
    // A picture that could not be loaded has no texture name: nothing to draw.
    const unsigned textureName = surface != nullptr ? surface->GetSurface() : 0;
    if (textureName == 0)
        return;

    const CRendererState& state = renderer->GetState();
    const FloatMatrix transform = renderer->GetMatrix() * state.AspectMatrix();
    CRenderDevice& device = renderer->GetDevice();
    device.SetBlendMode((m_Params.flags & FlagAdditive) != 0 ? BlendAdditive : BlendNormal);
    device.SetTexture(0, textureName);
    const CPixelShader* shader = state.PixelShader();
    device.SetPixelShader(shader != nullptr ? shader->GetProgram() : 0);

    const float halfWidth = float(m_Texture->GetWidth()) * m_ParticleScale.x * 0.5f;
    const float halfHeight = float(m_Texture->GetHeight()) * m_ParticleScale.y * 0.5f;
    const bool animated = m_Texture->IsAnimated();
    const unsigned long uvCount = m_Texture->GetUVCount();

    RENDERVERTEX vertices[kGatherVertices];
    unsigned long gathered = 0;
    for (unsigned i = 0; i < m_LiveCount; ++i) {
        const Particle& particle = m_Particles[i];
        // Not-a-number sizes are not drawn either.
        if (!(particle.size >= kSmallestDrawnSize))
            continue;
        // The corners about the particle, turned by its spin (the same as a
        // rotation matrix about its position, for a fraction of the work).
        const float halfW = halfWidth * particle.size;
        const float halfH = halfHeight * particle.size;
        VectorF across(halfW, 0);
        VectorF down(0, halfH);
        if (std::fabs(particle.angle) > kSmallestDrawnAngle) {
            const float cosine = std::cos(particle.angle);
            const float sine = std::sin(particle.angle);
            across = VectorF(halfW * cosine, halfW * sine);
            down = VectorF(-halfH * sine, halfH * cosine);
        }
        const VectorF& centre = particle.position;

        const UVRect* uv = &m_Texture->GetSurfaceRect();
        if (animated) {
            const int frame = m_Texture->GetFrameByTime(static_cast<int>(std::min<uint32_t>(particle.age, INT_MAX)));
            if (frame >= 0 && static_cast<unsigned long>(frame) < uvCount)
                uv = &m_Texture->GetFrameSurfaceRect(static_cast<unsigned long>(frame));
        }
        const uint32_t colour = ParticleColour(particle, stateColour);

        RENDERVERTEX* quad = vertices + gathered;
        const RENDERVERTEX topLeft = Vertex(centre - across - down, transform, colour, uv->u1, uv->v1);
        const RENDERVERTEX topRight = Vertex(centre + across - down, transform, colour, uv->u2, uv->v1);
        const RENDERVERTEX bottomLeft = Vertex(centre - across + down, transform, colour, uv->u1, uv->v2);
        quad[0] = topLeft;
        quad[1] = topRight;
        quad[2] = bottomLeft;
        quad[3] = bottomLeft;
        quad[4] = topRight;
        quad[5] = Vertex(centre + across + down, transform, colour, uv->u2, uv->v2);
        unsigned long count = kVerticesPerParticle;
        state.ClipVerts(quad, count);
        gathered += count;
        if (gathered + CRendererState::kMaxClippedVertices > kGatherVertices) {
            device.Render(TriangleList, vertices, gathered);
            gathered = 0;
        }
    }
    if (gathered != 0)
        device.Render(TriangleList, vertices, gathered);
}

} // namespace zu::graphics
