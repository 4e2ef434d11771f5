#pragma once
// A full-screen pixel-shader effect over what the game draws, run by
// scripts: between StartSurface and FlushSurface the frame is drawn into an
// off-screen render target of the window's size instead of the back buffer,
// and FlushSurface draws that target to the screen through a GLSL fragment
// shader whose float uniforms scripts set with SetShaderValue. The engine
// never calls it by itself.
//
// When the pass cannot work, the frame goes to the screen as if the pass
// were not there, and the log says why once: a shader that did not load, or
// a render target that OpenGL cannot draw into (a size of 0 or beyond what
// the driver allows). A failed size is not tried again until the window's
// size changes.
//
// Main thread only, with the OpenGL context current, inside the frame's
// drawing pass.
#include "zu/graphics/PixelShader.h"
#include "zu/graphics/RenderTypes.h"

namespace zu::graphics {
class CRenderer;
class CSurface;
} // namespace zu::graphics

namespace qe {

class CShaderDraw
{
public:
    // The two triangles that cover the target, in window pixels; v runs
    // opposite to y, since OpenGL stores the target's rows bottom up. One
    // table for every pass, rewritten by the last UpdateResolution of any.
    static zu::graphics::RENDERVERTEX m_Verts[6];

    CShaderDraw() = default;
    // Gives the surfaces back.
    ~CShaderDraw();
    // The surfaces are counted once per pass: a copy would give them back twice.
    CShaderDraw(const CShaderDraw&) = delete;
    CShaderDraw& operator=(const CShaderDraw&) = delete;

    // Loads "<name>.glsl_fs" from the game pack. A shader that does not load
    // leaves the pass without one (logged), so the frame is drawn straight
    // to the screen.
    bool LoadShader(const char* name);
    // Sets a float uniform of the shader's program; nothing without one.
    void SetShaderValue(const char* name, float value);

    // Sends what is drawn from now on into the target, cleared to opaque
    // black; the target is (re)made at the renderer's screen-mode size when
    // that changed or the target lost its texture. Nothing when disabled,
    // already started, without a shader or when no target can be made.
    void StartSurface(zu::graphics::CRenderer* renderer);
    // Ends StartSurface's redirection and draws the target over the whole
    // back buffer through the shader. Nothing unless started.
    void FlushSurface(zu::graphics::CRenderer* renderer);
    // With false, while started, makes the target the render target again
    // (after something drew elsewhere meanwhile); otherwise nothing.
    void SetTargetShaderSurface(zu::graphics::CRenderer* renderer, bool keepCurrentTarget);
    bool IsShadersEnabled() const { return m_ShadersEnabled; }
    // The surfaces are made by the first StartSurface, at the size of that
    // frame: nothing needs preparing ahead of it.
    void Init();
    // Re-makes both surfaces at that size and fits the quad to it. Sizes a
    // surface cannot hold (up to 65535 pixels a side) make no surfaces.
    void UpdateResolution(int width, int height);
    // Gives the surfaces back to the texture manager, which frees what
    // nobody holds. A pass that is started stops first, sending drawing
    // back to the screen.
    void ReleaseSurfaces();

    bool IsStarted() const { return m_Started; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const zu::graphics::CSurface* GetTargetSurface() const { return m_TargetSurface; }
    const zu::graphics::CSurface* GetSpareSurface() const { return m_SpareSurface; }
    const zu::graphics::CPixelShader& GetPixelShader() const { return m_PixelShader; }

private:
    // Makes the surfaces for the renderer's size when needed; false (logged
    // once per size) when there is no target that can be drawn into.
    bool PrepareTarget(zu::graphics::CRenderer& renderer);

    zu::graphics::CSurface* m_TargetSurface = nullptr;
    // Made and given back with the target; nothing draws into it.
    zu::graphics::CSurface* m_SpareSurface = nullptr;
    zu::graphics::CPixelShader m_PixelShader;
    bool m_Started = false;
    // No operation changes it; the drawing operations act only while it is true.
    bool m_ShadersEnabled = true;
    int m_Width = 0;
    int m_Height = 0;
    // The surfaces at m_Width × m_Height could not be drawn into.
    bool m_TargetFailed = false;
    // The renderer that StartSurface redirected, while started.
    zu::graphics::CRenderer* m_StartedOn = nullptr;
};

} // namespace qe
