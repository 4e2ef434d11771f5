#pragma once
// The one 2D renderer of the application: widgets, scene objects, clips,
// particles and videos all draw through it.
//
// Drawing is expressed in the source (design) resolution, 1024 × 768 in the
// game, y downwards. The renderer maps it into a window of any size: with
// the aspect kept (letterboxing, the default) the picture is scaled evenly
// and centred between black bars; without it each axis is scaled by itself.
// The window's client size comes from the current view (platform/gl/View.h);
// each new mapping is reported to the widget manager (ViewHook.h).
//
// Every draw builds at most twelve vertices in source coordinates on the
// stack, colours them with the state colour, runs them through the state's
// transform and clip (RendererState.h) and hands them to the render device,
// which batches consecutive draws of one texture, shader and blend mode.
// Draws allocate nothing. Main thread only.
#include "zu/graphics/Color.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace zu::graphics {

class CFont;
class CPixelShader;
class CRenderDevice;
class CRendererState;
class CSurface;
class CTextRender;
class CTexture;

class CRenderer
{
public:
    typedef zu::misc::Rect<float> RectF;
    typedef zu::misc::Rect<short> SourceRect;
    typedef zu::misc::Vector<float> VectorF;
    typedef zu::misc::Poly<4> Quad;

    CRenderer();
    // ReleaseGraphics(false).
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // Window and mapping.
    // Reads the display modes; true.
    bool Init();
    void GetAvailableResolutions(std::list<Resolution>& modes) const { modes = m_Modes; }
    // Runs InitGraphics unless all four equal the values stored last; true.
    bool InitWindow(bool fullscreen, bool bits32, unsigned long width, unsigned long height);
    // Takes the window's client size, recomputes the mapping and initialises
    // the device on the current view; true.
    bool InitGraphics();
    // Releases the GL textures of the render targets only, or of every surface.
    void ReleaseGraphics(bool renderTargetsOnly);
    // Reads the client size of the current view (kept when there is none).
    void UpdateWindowInfo();
    void PreserveAspectRatio(bool on);
    // (0, 0) means no scaling; exactly one size of 0 is a caller error.
    void SetSourceResolution(int width, int height);
    zu::misc::Vector<int> GetSourceResolution() const { return zu::misc::Vector<int>(m_SourceWidth, m_SourceHeight); }
    // Window pixels per source pixel.
    const VectorF& GetScale() const { return m_AspectK; }
    // The letterboxed picture in window pixels.
    RectF GetActiveRect() const;
    unsigned long GetWidth() const { return m_Width; }
    unsigned long GetHeight() const { return m_Height; }
    bool Is32BPP() const { return m_Is32Bit; }
    bool IsFullscreen() const { return m_IsFullscreen; }
    // There is no back-buffer read-back here: true, nothing filled.
    bool GetBackBufferRect(unsigned int*& pixels, unsigned long& width, unsigned long& height,
                           const zu::misc::Rect<int>& area) const;

    // Frame.
    // Clears the frame and resets the state; false before the device has a context.
    bool BeginScene();
    // Draws what is batched and shows the frame; true.
    bool EndScene();
    void Flush();
    // Clears the framebuffer bound now (a new render target is bound at the next draw).
    void ClearRenderTarget(const Color& colour);
    // Null: the window; a render-target surface: its texture; others are ignored.
    void SetRenderTarget(const CSurface* surface);

    // State: the tops of the state's stacks.
    void PushState();
    void PopState();
    void SetColor(const Color& colour);
    void PushColor();
    void PopColor();
    const Color& GetColor() const;
    void PushMatrix();
    void PopMatrix();
    const zu::misc::FloatMatrix& GetMatrix() const;
    // The matrix applies to points before the current transform.
    void ApplyMatrix(const zu::misc::FloatMatrix& matrix);
    void SetBlendMode(BlendModes mode);
    void PushBlendMode();
    void PopBlendMode();
    BlendModes GetBlendMode() const;
    // Null for the fixed-function pipeline.
    void SetPixelShader(const CPixelShader* shader);
    // Narrows the clip to the quad, taken through the current matrix.
    void SetClipPoly(const Quad& quad);

    // Drawing, in source coordinates. Nothing is drawn for a null texture or
    // surface, a transparent colour or state colour, or vertices all clipped
    // away. Frames beyond a texture's frames draw frame 0; a source rectangle
    // of zero width or height stands for frame 0.
    void RenderTexture(const CTexture* texture, const RectF& dst, const UVRect& uv, const Color& colour) const;
    void RenderTexture(const CTexture* texture, const RectF& dst, unsigned long frame, const Color& colour) const;
    void RenderTexture(const CTexture* texture, float x, float y, unsigned long frame, const Color& colour) const;
    void RenderTexture(const CTexture* texture, const RectF& dst, const SourceRect& src, const Color& colour) const;
    void RenderTexture(const CTexture* texture, float x, float y, const SourceRect& src, const Color& colour) const;
    void RenderTexture(const CTexture* texture, const Quad& quad, const UVRect& uv, const Color& colour) const;
    void RenderTexture(const CTexture* texture, const Quad& quad, unsigned long frame, const Color& colour) const;
    void RenderTexture(const CTexture* texture, const Quad& quad, const SourceRect& src, const Color& colour) const;
    void RenderTexturePrimitive(const CTexture* texture, float positions[3][2], float uvs[3][2],
                                const Color& colour) const;
    // A 3×3 tiled box: corners keep their size, edges repeat along their
    // edge, the centre repeats both ways; nothing is stretched.
    void RenderTextureBox(const CTexture* texture, const RectF& dst, unsigned long frame, const Color& colour) const;
    void RenderTextureBox(const CTexture* texture, const RectF& dst, const SourceRect& src, const Color& colour) const;
    void RenderTextureBoxRectByUVs(const CTexture* texture, const RectF& dst, const UVRect& uv,
                                   const Color& colour) const;
    void RenderFilledPoly4(const Quad& quad, const Color& colour) const;
    void RenderLine(const VectorF& from, const VectorF& to, const Color& colour) const;
    void RenderRect(const RectF& rect, const Color& colour) const;

    // One string anchored at (x, y), laid out in a 1000 × 1000 box.
    // horizontal: 0 centres it on x, 1 puts its right end at x, anything else
    // starts it at x; vertical: 0 centres it on y, 1 puts its bottom at y,
    // anything else its top. The background fills behind each line when it
    // is not all zero. Nothing for a null font or an empty text; the float
    // argument is not used.
    void RenderString(const CFont* font, const wchar_t* text, float x, float y, int horizontal, int vertical, float,
                      const Color& colour, const Color& background) const;
    void RenderString(const CFont* font, const std::wstring& text, float x, float y, int horizontal, int vertical,
                      float unused, const Color& colour, const Color& background) const;
    // Multi-line text through the text walker (TextRender.h gives the flags,
    // the length and the colours); false when the walker refuses the arguments.
    bool RenderText(const CFont& font, const wchar_t* text, const zu::misc::Rect<int>& area, unsigned flags,
                    unsigned length, const Color& textColor, const Color& lineBackgroundColor,
                    const Color& selectedTextColor, const Color& selectionBackgroundColor, int selectionFirst,
                    int selectionLast) const;
    bool RenderText(const CFont& font, const std::wstring& text, const zu::misc::Rect<int>& area, unsigned flags,
                    unsigned length, const Color& textColor, const Color& lineBackgroundColor,
                    const Color& selectedTextColor, const Color& selectionBackgroundColor, int selectionFirst,
                    int selectionLast) const;

    CRendererState& GetState() { return *m_State; }
    const CRendererState& GetState() const { return *m_State; }
    // Draws of the renderer and of the text walker's glyphs go to it.
    CRenderDevice& GetDevice() const { return *m_Device; }
    // The text walker the renderer lays its text out with; one walk at a time.
    CTextRender& GetTextRender() const { return *m_TextRender; }

private:
    // The mapping from source to window pixels, handed to the state and
    // reported to the view hook.
    void UpdateAspect();
    // The packed vertex colour of a draw; false when nothing is to be drawn.
    bool VertexColor(const Color& colour, bool textured, uint32_t& packed) const;
    // The same for a textured draw, which also needs a texture with a surface.
    bool TexturedColor(const CTexture* texture, const Color& colour, uint32_t& packed) const;
    // Transforms, clips and submits; texture is null for untextured draws.
    void Submit(RenderPrimitives kind, const CTexture* texture, RENDERVERTEX* vertices, unsigned long count) const;

    bool m_PreserveAspect = true;
    bool m_IsFullscreen = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    bool m_Is32Bit = false;
    std::list<Resolution> m_Modes;
    std::unique_ptr<CRendererState> m_State;
    std::unique_ptr<CTextRender> m_TextRender;
    // The device holds a 32 KB batch: kept off the stack.
    std::unique_ptr<CRenderDevice> m_Device;
    int32_t m_SourceWidth = 0;
    int32_t m_SourceHeight = 0;
    VectorF m_AspectK = VectorF(1, 1);
    VectorF m_AspectOffset = VectorF(0, 0);
};

} // namespace zu::graphics
