#pragma once
// The render device: the one object that draws through OpenGL.
//
// Callers request state (textures, render target, GLSL program, blend mode);
// requests are only recorded. Vertices of one primitive kind collect in a
// fixed batch, and only when the batch must be drawn is the requested state
// applied and the whole batch drawn with one glDrawArrays from client memory.
// A batch is drawn when the kind changes, when a state change that matters
// arrives with the next vertex list, when it is full, and at Flush/EndScene;
// so the many small quads of a frame cost few OpenGL calls.
//
// Fixed-function OpenGL: vertices arrive in window pixels (the renderer's
// state transforms and clips them) and the projection maps the window with
// the origin at the top left. The context is the application's current view
// (platform/gl/View.h), taken at every Init. Main thread only.
#include "zu/graphics/RenderTypes.h"

#include <cstdint>
#include <list>

namespace zu::graphics {

struct Color;

class CRenderDevice
{
public:
    // The batch: 1000 vertices of 32 bytes.
    static constexpr unsigned long kBatchBytes = 32000;

    CRenderDevice();
    // The framebuffer object and the context belong to the window; nothing is released.
    ~CRenderDevice() = default;
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;
    void Release(bool) {}

    // Binds the device to the current view's context and sets up the fixed
    // OpenGL state. False (logged) when there is no view or its context
    // cannot be made current. Forgets what was applied to the previous
    // context, so the first batch after it sets every state afresh.
    bool Init(unsigned width, unsigned height, bool fullscreen);

    // Requests, applied at the next batch that needs them. Stage is 0 or 1.
    void SetTexture(unsigned stage, unsigned name);
    // A texture name to draw into; 0 for the window's back buffer.
    void SetRenderTarget(unsigned name);
    // A GLSL program name; 0 for fixed function.
    void SetPixelShader(unsigned program);
    void SetBlendMode(BlendModes mode);

    // Appends a vertex list to the batch, drawing earlier batches as needed.
    // Kinds outside PointList..TriangleFan are ignored.
    void Render(RenderPrimitives kind, const RENDERVERTEX* vertices, unsigned long count);
    // Draws the batch, if it holds any vertex, and empties it.
    void Flush();

    // Whether a texture can be drawn into: attached to the device's
    // framebuffer it makes a complete one. False without a context or name.
    // What is batched is drawn first, and the framebuffer bound before is
    // bound again.
    bool IsRenderTargetComplete(unsigned name);

    // Clears whatever framebuffer is bound.
    bool ClearRenderTarget(const Color& colour);
    // False before the first Init; else clears to transparent black.
    bool BeginScene();
    // Flushes, finishes and shows the frame.
    bool EndScene();

    // Appends the 32-bit display modes of the main display.
    bool GetAvailableResolutions(std::list<Resolution>& modes) const;

    // Arms a one-frame render snapshot, begun at the next BeginScene.
    void ToggleHeavyRenderProfile() { m_SnapshotArmed = true; }

    // Batches drawn (glDrawArrays calls) and vertices drawn since the device
    // was made: what a frame costs in OpenGL calls.
    struct Statistics
    {
        unsigned long drawCalls = 0;
        unsigned long vertices = 0;
    };
    const Statistics& GetStatistics() const { return m_Statistics; }

    bool IsStateChanged() const;
    void Apply();

private:
    struct DrawState
    {
        unsigned textures[2];
        unsigned renderTarget;
        unsigned program;
        BlendModes blendMode;
    };

    // Marks every applied value unknown, so the next Apply sets it.
    void ForgetAppliedState();
    void CopyIntoBatch(const RENDERVERTEX* vertices, unsigned long count);
    void ApplyRenderTarget();
    void ApplyTextures();

    bool m_HasContext = false;
    unsigned m_Framebuffer = 0;
    bool m_StateDirty = false;
    bool m_SnapshotArmed = false;
    bool m_SnapshotRunning = false;
    RenderPrimitives m_Kind = RenderPrimitives(0);
    DrawState m_Requested;
    DrawState m_Applied;
    unsigned long m_VertexSize = sizeof(RENDERVERTEX);
    unsigned long m_Count = 0;
    Statistics m_Statistics;
    RENDERVERTEX m_Batch[kBatchBytes / sizeof(RENDERVERTEX)];
};

// The OpenGL primitive of a kind; GL_POINTS for anything else.
unsigned ZUPrimitiveToGLPrimitive(RenderPrimitives kind);

} // namespace zu::graphics
