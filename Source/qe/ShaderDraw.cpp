/*
 * Redirects a frame into an off-screen surface and then draws that surface to the screen through a
 * pixel shader. A shader must be loaded first; StartSurface then checks or remakes the target,
 * switches the renderer to it and blackens it, and FlushSurface switches back and draws the quad.
 * The started flag ties the two together, so a start that was turned down makes the matching flush
 * do nothing. A size that failed is remembered, which keeps the error from being logged each
 * frame. Releasing the surfaces also ends a pass in progress.
 */
#include "qe/ShaderDraw.h"

#include "zu/core/TextureManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Color.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Rect.h"

namespace qe {

using zu::graphics::RENDERVERTEX;

namespace {

constexpr const char* kChannel = "quest";

// A surface keeps its size in 16 bits.
constexpr int kLargestSurfaceSide = 65535;

constexpr uint32_t kOpaqueWhite = zu::graphics::PackVertexColor(255, 255, 255, 255);

constexpr RENDERVERTEX Vertex(float x, float y, float u, float v)
{
    return RENDERVERTEX{x, y, 0.0f, 1.0f, kOpaqueWhite, 0, u, v};
}

} // namespace

// At the source resolution of the game until the first UpdateResolution.
RENDERVERTEX CShaderDraw::m_Verts[6] = {
    Vertex(0, 768, 0, 0),    Vertex(0, 0, 0, 1), Vertex(1024, 768, 1, 0),
    Vertex(1024, 768, 1, 0), Vertex(0, 0, 0, 1), Vertex(1024, 0, 1, 1),
};

// Also ends a pass still in progress, so the renderer it was started on must still exist at that
// point.
CShaderDraw::~CShaderDraw()
{
    ReleaseSurfaces();
}

// The old program is dropped before the new one is tried, so after a failure GetProgram gives 0
// and StartSurface leaves the frame on the screen.
bool CShaderDraw::LoadShader(const char* name)
{
    // A failed load leaves no program behind, not the one loaded before.
    m_PixelShader = zu::graphics::CPixelShader();
    if (m_PixelShader.Load(name))
        return true;
    zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError,
                                     "shader pass: shader \"%s\" did not load; the frame is drawn straight to the "
                                     "screen",
                                     name != nullptr ? name : "");
    return false;
}

void CShaderDraw::SetShaderValue(const char* name, float value)
{
    m_PixelShader.SetConstantValue(name, value);
}

// Has three outcomes: the present target still fits, this size is already known to fail, or the
// surfaces are remade and checked.
bool CShaderDraw::PrepareTarget(zu::graphics::CRenderer& renderer)
{
    const int width = int(renderer.GetWidth());
    const int height = int(renderer.GetHeight());
    const bool sameSize = width == m_Width && height == m_Height;
    // A surface object can outlive its texture, so the texture is checked as well; without one the
    // target is remade even at an unchanged size.
    if (sameSize && m_TargetSurface != nullptr && m_TargetSurface->GetSurface() != 0)
        return true;
    // Reported already: the frame goes to the screen until the size changes.
    if (sameSize && m_TargetFailed)
        return false;

    UpdateResolution(width, height);
    // A surface that came out at another size counts as a failure too, since the quad and the
    // clearing rectangle are computed from the requested size.
    const bool usable = m_TargetSurface != nullptr && int(m_TargetSurface->GetWidth()) == width &&
                        int(m_TargetSurface->GetHeight()) == height &&
                        renderer.GetDevice().IsRenderTargetComplete(m_TargetSurface->GetSurface());
    if (usable)
        return true;
    zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError,
                                     "shader pass: no render target of %i x %i can be made; the frame is drawn "
                                     "straight to the screen",
                                     width, height);
    ReleaseSurfaces();
    // Set after UpdateResolution, which clears it. m_Width and m_Height keep the failed size, so
    // the next frame of that size returns early and logs nothing.
    m_TargetFailed = true;
    return false;
}

void CShaderDraw::StartSurface(zu::graphics::CRenderer* renderer)
{
    if (!m_ShadersEnabled || m_Started || renderer == nullptr)
        return;
    // Without a shader the pass would only copy the frame: it stays on the screen.
    if (m_PixelShader.GetProgram() == 0)
        return;
    if (!PrepareTarget(*renderer))
        return;

    renderer->SetRenderTarget(m_TargetSurface);
    // The whole target in source coordinates.
    const zu::graphics::CRenderer::VectorF& scale = renderer->GetScale();
    // The renderer scales what it is given, so the pixel size is divided by the scale first: 1280
    // x 960 at a scale of 1.25 gives 1024 x 768.
    const zu::misc::Rect<float> whole(0, 0, float(m_Width) / scale.x, float(m_Height) / scale.y);
    renderer->RenderFilledPoly4(zu::misc::Poly4FromRect(whole), zu::graphics::Color(0, 0, 0, 255));
    // Set last, so that each early return above leaves the pass unstarted.
    m_Started = true;
    m_StartedOn = renderer;
}

void CShaderDraw::FlushSurface(zu::graphics::CRenderer* renderer)
{
    if (!m_ShadersEnabled || !m_Started || renderer == nullptr)
        return;
    m_Started = false;
    m_StartedOn = nullptr;

    zu::graphics::CRenderDevice& device = renderer->GetDevice();
    // Pending drawing is sent out while the off-screen target is still set, so that it lands there
    // and not on the screen.
    device.Flush();
    // The quad must replace what is on the screen; blending would mix the two by the target's
    // alpha.
    device.SetBlendMode(zu::graphics::BlendNone);
    renderer->SetRenderTarget(nullptr);
    device.SetTexture(0, m_TargetSurface != nullptr ? m_TargetSurface->GetSurface() : 0);
    device.SetPixelShader(m_PixelShader.GetProgram());
    device.Render(zu::graphics::TriangleList, m_Verts, 6);
    device.SetPixelShader(0);
    device.Flush();
    // The blend mode was changed on the device directly, so the device is set back to the mode the
    // renderer holds.
    device.SetBlendMode(renderer->GetBlendMode());
}

void CShaderDraw::SetTargetShaderSurface(zu::graphics::CRenderer* renderer, bool keepCurrentTarget)
{
    if (m_ShadersEnabled && m_Started && !keepCurrentTarget && renderer != nullptr)
        renderer->SetRenderTarget(m_TargetSurface);
}

void CShaderDraw::Init() {}

// Starts the new size with a clean failure flag and without the old surfaces, which also stops a
// started pass. For a size outside the limits both surfaces stay null, though the size and the
// quad are still updated.
void CShaderDraw::UpdateResolution(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_TargetFailed = false;
    ReleaseSurfaces();

    if (width > 0 && height > 0 && width <= kLargestSurfaceSide && height <= kLargestSurfaceSide) {
        zu::core::CTextureManager& textures = zu::core::g_TextureManager::Instance();
        m_TargetSurface = textures.CreateRenderTargetSurface(unsigned(width), unsigned(height));
        // Takes this object's own reference, which ReleaseSurfaces gives back; it keeps the
        // texture manager's collection from treating the surface as unused.
        m_TargetSurface->AddReference();
        m_SpareSurface = textures.CreateRenderTargetSurface(unsigned(width), unsigned(height));
        m_SpareSurface->AddReference();
    }

    // Only coordinates on the far edges change; vertices 1 and 4 stay at the origin. For 1280 x
    // 720, vertex 0 becomes (0, 720), 2 and 3 become (1280, 720) and 5 becomes (1280, 0).
    m_Verts[0].y = float(height);
    m_Verts[2].x = m_Verts[3].x = float(width);
    m_Verts[2].y = m_Verts[3].y = float(height);
    m_Verts[5].x = float(width);
}

void CShaderDraw::ReleaseSurfaces()
{
    // Drawing must not go on into a texture that is about to be freed.
    if (m_Started) {
        if (m_StartedOn != nullptr) {
            // Drawing still queued for the target goes out before the renderer is switched back to
            // the screen.
            m_StartedOn->Flush();
            m_StartedOn->SetRenderTarget(nullptr);
        }
        m_Started = false;
        m_StartedOn = nullptr;
    }
    if (m_TargetSurface == nullptr && m_SpareSurface == nullptr)
        return;
    // Goes through the addresses of the members, so that the members themselves become null and a
    // second call finds nothing to release.
    for (zu::graphics::CSurface** surface : {&m_TargetSurface, &m_SpareSurface}) {
        if (*surface != nullptr) {
            (*surface)->RemoveReference();
            *surface = nullptr;
        }
    }
    // Must follow the loop: a surface still referenced here would not count as unused.
    zu::core::g_TextureManager::Instance().CollectUnusedResources();
}

} // namespace qe
