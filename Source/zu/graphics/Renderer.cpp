// The renderer's window, mapping, frame and state operations; the draws are
// in RendererDraw.cpp, RendererBox.cpp and RendererText.cpp.
#include "zu/graphics/Renderer.h"

#include "platform/gl/View.h"
#include "zu/core/TextureManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/PixelShader.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/RendererState.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/TextRender.h"
#include "zu/graphics/ViewHook.h"

namespace zu::graphics {

namespace {

constexpr const char* kLogTag = "renderer";

// Aspect ratios closer than this count as equal: no bars.
constexpr float kAspectTolerance = 0.001f;

} // namespace

CRenderer::CRenderer()
    : m_State(new CRendererState())
    , m_TextRender(new CTextRender())
    , m_Device(new CRenderDevice())
{
}

CRenderer::~CRenderer()
{
    m_TextRender.reset();
    // Runs in the destructor body because the device is still alive here; the unique_ptr members
    // are destroyed only after the body ends.
    ReleaseGraphics(false);
}

bool CRenderer::Init()
{
    m_Modes.clear();
    m_Device->GetAvailableResolutions(m_Modes);
    return true;
}

bool CRenderer::InitWindow(bool fullscreen, bool bits32, unsigned long width, unsigned long height)
{
    // The size compared is the one UpdateWindowInfo stored last, not the last request: after
    // asking for 800 × 600 and measuring a 790 × 570 client area, the same request runs
    // InitGraphics again.
    if (fullscreen == m_IsFullscreen && bits32 == m_Is32Bit && width == m_Width && height == m_Height)
        return true;
    m_IsFullscreen = fullscreen;
    m_Is32Bit = bits32;
    m_Width = uint32_t(width);
    m_Height = uint32_t(height);
    return InitGraphics();
}

bool CRenderer::InitGraphics()
{
    ReleaseGraphics(true);
    // The order matters: the size measured here feeds UpdateAspect and then the device. The size
    // given to InitWindow survives only when there is no current view.
    UpdateWindowInfo();
    auto& log = zu::diag::g_Log::Instance();
    log.LogA(kLogTag, zu::diag::LogInfo,
             "CRenderer::InitGraphics called with m_SourceWidth=%i m_SourceHeight=%i m_Width=%i m_Height=%i "
             "m_IsFullscreen=%i",
             m_SourceWidth, m_SourceHeight, int(m_Width), int(m_Height), int(m_IsFullscreen));
    UpdateAspect();
    log.LogA(kLogTag, zu::diag::LogInfo,
             "CRenderer::InitGraphics calculated aspect: m_AspectK.X=%f m_AspectK.Y=%f m_AspectOffset.Y=%f "
             "m_AspectOffset.X=%f",
             double(m_AspectK.x), double(m_AspectK.y), double(m_AspectOffset.y), double(m_AspectOffset.x));
    m_Device->Init(m_Width, m_Height, m_IsFullscreen);
    return true;
}

void CRenderer::ReleaseGraphics(bool renderTargetsOnly)
{
    zu::core::CTextureManager& manager = zu::core::g_TextureManager::Instance();
    if (renderTargetsOnly)
        manager.InvalidateRenderTargets();
    else
        manager.InvalidateSurfaces();
    m_Device->Release(renderTargetsOnly);
}

void CRenderer::UpdateWindowInfo()
{
    const zu::platform::gl::CView* const view = zu::platform::gl::GetCurrentView();
    if (view == nullptr)
        return;
    int width = 0;
    int height = 0;
    view->GetClientSize(width, height);
    // A negative size becomes 0 first, since converting −1 to uint32_t would give 4294967295.
    m_Width = uint32_t(width > 0 ? width : 0);
    m_Height = uint32_t(height > 0 ? height : 0);
}

// Worked example: a 1024 × 768 source in a 1920 × 1080 window with the aspect kept gives usedWidth
// 1080 · 4/3 = 1440, offset.x (1920 − 1440) / 2 = 240 and a scale of 1.40625 on both axes.
void CRenderer::UpdateAspect()
{
    VectorF offset(0, 0);
    VectorF scale(1, 1);
    const float width = float(m_Width);
    const float height = float(m_Height);
    const float sourceWidth = float(m_SourceWidth);
    const float sourceHeight = float(m_SourceHeight);
    const bool hasSource = m_SourceWidth != 0 || m_SourceHeight != 0;
    if (hasSource && (sourceWidth != width || sourceHeight != height)) {
        float usedWidth = width;
        float usedHeight = height;
        if (m_PreserveAspect) {
            // For a 0 × 0 window this is NaN, both comparisons below fail, and the scale comes out
            // as 0 without bars.
            const float windowAspect = width / height;
            const float sourceAspect = sourceWidth / sourceHeight;
            if (windowAspect - sourceAspect > kAspectTolerance) {
                usedWidth = float(zu::misc::TruncateToInt(height * sourceAspect));
                offset.x = (width - usedWidth) * 0.5f;
            } else if (sourceAspect - windowAspect > kAspectTolerance) {
                usedHeight = float(zu::misc::TruncateToInt(width / sourceAspect));
                offset.y = (height - usedHeight) * 0.5f;
            }
        }
        // Uses the truncated sizes, so the picture fills the active rectangle exactly even if the
        // two factors then differ slightly.
        scale = VectorF(usedWidth / sourceWidth, usedHeight / sourceHeight);
    }
    // Stored before the hook is called, because GetActiveRect computes its rectangle from
    // m_AspectOffset.
    m_AspectK = scale;
    m_AspectOffset = offset;
    m_State->SetAspect(scale, offset);
    if (CViewHook* const hook = GetViewHook())
        hook->UpdateView(GetActiveRect(), scale);
}

void CRenderer::PreserveAspectRatio(bool on)
{
    m_PreserveAspect = on;
    UpdateAspect();
}

void CRenderer::SetSourceResolution(int width, int height)
{
    m_SourceWidth = width;
    m_SourceHeight = height;
    UpdateAspect();
}

CRenderer::RectF CRenderer::GetActiveRect() const
{
    // The offset is the bar on one side, so it comes off twice: 1920 − 2 · 240 leaves a picture
    // 1440 wide.
    return RectF(m_AspectOffset.x, m_AspectOffset.y, float(m_Width) - 2 * m_AspectOffset.x,
                 float(m_Height) - 2 * m_AspectOffset.y);
}

bool CRenderer::GetBackBufferRect(unsigned int*&, unsigned long&, unsigned long&, const zu::misc::Rect<int>&) const
{
    return true;
}

bool CRenderer::BeginScene()
{
    if (!m_Device->BeginScene())
        return false;
    // Pushes left open in the last frame do not carry over. The aspect mapping is not part of what
    // Clear resets, so it holds from frame to frame.
    m_State->Clear();
    return true;
}

bool CRenderer::EndScene()
{
    m_Device->EndScene();
    return true;
}

void CRenderer::Flush()
{
    m_Device->Flush();
}

void CRenderer::ClearRenderTarget(const Color& colour)
{
    m_Device->ClearRenderTarget(colour);
}

// Only the device's target changes: the matrix, the clip and the aspect mapping in the state stay
// as they were and still apply to what is drawn next.
void CRenderer::SetRenderTarget(const CSurface* surface)
{
    if (surface == nullptr)
        m_Device->SetRenderTarget(0);
    else if ((surface->GetFlags() & CSurface::FlagRenderTarget) != 0)
        m_Device->SetRenderTarget(surface->GetSurface());
}

void CRenderer::PushState()
{
    m_State->Push();
}

void CRenderer::PopState()
{
    m_State->Pop();
}

void CRenderer::SetColor(const Color& colour)
{
    // Overwrites the top of the colour stack, so a PopColor after an earlier PushColor brings the
    // old colour back.
    m_State->CurrentColor() = colour;
}

void CRenderer::PushColor()
{
    m_State->PushColor();
}

void CRenderer::PopColor()
{
    m_State->PopColor();
}

const Color& CRenderer::GetColor() const
{
    // The reference leads into the state's stack and shows later changes of that level; copy the
    // colour to keep its value.
    return m_State->CurrentColor();
}

void CRenderer::PushMatrix()
{
    m_State->PushMatrix();
}

void CRenderer::PopMatrix()
{
    m_State->PopMatrix();
}

const zu::misc::FloatMatrix& CRenderer::GetMatrix() const
{
    return m_State->Matrix();
}

void CRenderer::ApplyMatrix(const zu::misc::FloatMatrix& matrix)
{
    // Points are row vectors multiplied from the left, so the left factor acts first: with a
    // translation by 100 current, applying a scale of 2 takes x = 10 to 20 and then to 120.
    m_State->Matrix() = matrix * m_State->Matrix();
}

void CRenderer::SetBlendMode(BlendModes mode)
{
    m_State->BlendMode() = mode;
}

void CRenderer::PushBlendMode()
{
    m_State->PushBlendMode();
}

void CRenderer::PopBlendMode()
{
    m_State->PopBlendMode();
}

BlendModes CRenderer::GetBlendMode() const
{
    // A const method still gets a non-const state out of the unique_ptr; the cast selects the
    // const accessor.
    return static_cast<const CRendererState&>(*m_State).BlendMode();
}

void CRenderer::SetPixelShader(const CPixelShader* shader)
{
    // Only the pointer is stored, and Submit asks it for its program at draw time, so the shader
    // must live as long as it is on the stack.
    m_State->PixelShader() = shader;
}

void CRenderer::SetClipPoly(const Quad& quad)
{
    // Among the renderer's own calls, only PopState and BeginScene can widen the clip again.
    m_State->SetClipPoly(quad);
}

} // namespace zu::graphics
