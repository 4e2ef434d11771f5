/*
 * Collects vertices in a client-side batch and draws them through fixed-function OpenGL with as
 * few state changes as it can. The setters write only m_Requested, while m_Applied records what
 * the context was last given. Render compares the two, and on a difference or a new primitive kind
 * it calls Flush for the old vertices and then Apply for the new state. Flush itself does not
 * apply requests, so a batch is drawn with the state in force when it was begun. Init must succeed
 * before anything is drawn; until then Flush discards what was collected.
 */
#include "zu/graphics/RenderDevice.h"

#include "platform/gl/DisplayModes.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gl/Video.h"
#include "platform/gl/View.h"
#include "zu/core/TextureManager.h"
#include "zu/diag/Log.h"
#include "zu/diag/RenderSnapshot.h"
#include "zu/graphics/Color.h"

#include <cstring>
#include <vector>

namespace zu::graphics {

using zu::platform::gl::Gl;

namespace {

constexpr const char* kLogTag = "Mac graphics";

// A GL name no object has: the applied value after Init, so that the first
// Apply sets every state on the new context.
constexpr unsigned kUnknownName = ~0u;

// By kind (index 0: no kind yet): the OpenGL primitive, the vertices of one
// primitive (the unit a split batch is cut at) and the fewest vertices worth drawing.
constexpr unsigned prims[] = {GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP,
                              GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
// Entry 0 would make the modulo in Render divide by zero, so IsValidKind has to turn kind 0 away
// first. For lists, rounding to the unit already leaves zero or enough vertices; the minimum
// matters for strips and fans, whose unit is one vertex.
constexpr unsigned long verts_per_primitive[] = {0, 1, 2, 1, 3, 1, 1};
constexpr unsigned long min_verts_per_primitive[] = {0, 1, 2, 2, 3, 3, 3};

bool IsValidKind(RenderPrimitives kind)
{
    return kind >= PointList && kind <= TriangleFan;
}

CSurface* SurfaceOfTexture(unsigned name)
{
    return name == 0 ? nullptr : zu::core::g_TextureManager::Instance().FindSurfaceByTextureDesriptor(name);
}

} // namespace

unsigned ZUPrimitiveToGLPrimitive(RenderPrimitives kind)
{
    return IsValidKind(kind) ? prims[kind] : GL_POINTS;
}

CRenderDevice::CRenderDevice()
{
    // Requests start as the window, no textures, fixed function and normal blending. Init resets
    // only the applied side, so requests made before it survive and reach the new context.
    m_Requested = DrawState{{0, 0}, 0, 0, BlendNormal};
    m_Applied = DrawState{{0, 0}, 0, 0, BlendModes(0)};
    std::memset(m_Batch, 0, sizeof(m_Batch));
}

bool CRenderDevice::Init(unsigned width, unsigned height, bool fullscreen)
{
    zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogInfo, "CRenderDevice::Init called with w:%u h:%u fs:%i",
                                     width, height, int(fullscreen));

    zu::platform::gl::CView* const view = zu::platform::gl::GetCurrentView();
    // Every OpenGL call below needs a current context, so this comes first. On failure
    // m_HasContext goes false, which also stops drawing to a context that an earlier Init had set
    // up.
    if (view == nullptr || !view->MakeContextCurrent()) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "no OpenGL view to draw into");
        m_HasContext = false;
        return false;
    }
    m_HasContext = true;

    // Show black at once rather than whatever the new surface holds.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    view->SwapBuffers();

    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing height as the bottom and 0 as the top makes y grow downwards. In an 800 by 600
    // window, (0,0) lands at clip position (-1,1) and (800,600) at (1,-1). glOrtho multiplies the
    // current matrix, hence the identity before it.
    glOrtho(0, width, height, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);

    Gl().ActiveTexture(GL_TEXTURE0);
    Gl().ClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // This switch belongs to the active unit, here unit 0. A texture on stage 1 therefore has an
    // effect only through a GLSL program, which samples its units whatever this switch says.
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GLuint framebuffer = 0;
    Gl().GenFramebuffers(1, &framebuffer);
    m_Framebuffer = framebuffer;

    // The context may be new: nothing applied to the old one holds here, and
    // vertices batched for the old one are not drawn.
    ForgetAppliedState();
    m_Count = 0;
    // No valid kind equals 0, so the next Render is sure to take the path that calls Apply.
    m_Kind = RenderPrimitives(0);
    return true;
}

void CRenderDevice::ForgetAppliedState()
{
    m_Applied = DrawState{{kUnknownName, kUnknownName}, kUnknownName, kUnknownName, BlendModes(0)};
    m_StateDirty = true;
}

void CRenderDevice::SetTexture(unsigned stage, unsigned name)
{
    if (stage > 1)
        return;
    if (m_Requested.textures[stage] != name)
        m_StateDirty = true;
    m_Requested.textures[stage] = name;
}

void CRenderDevice::SetRenderTarget(unsigned name)
{
    if (m_Requested.renderTarget != name)
        m_StateDirty = true;
    m_Requested.renderTarget = name;
}

void CRenderDevice::SetPixelShader(unsigned program)
{
    if (m_Requested.program != program)
        m_StateDirty = true;
    m_Requested.program = program;
}

void CRenderDevice::SetBlendMode(BlendModes mode)
{
    if (m_Requested.blendMode != mode)
        m_StateDirty = true;
    m_Requested.blendMode = mode;
}

// The dirty flag only says that some setter changed a request; this comparison decides whether it
// matters. With texture 7 applied, requesting 9 and then 7 again sets the flag but finds no
// difference, so the batch goes on unbroken.
bool CRenderDevice::IsStateChanged() const
{
    return m_Requested.program != m_Applied.program || m_Requested.blendMode != m_Applied.blendMode ||
           m_Requested.renderTarget != m_Applied.renderTarget ||
           m_Requested.textures[0] != m_Applied.textures[0] || m_Requested.textures[1] != m_Applied.textures[1];
}

void CRenderDevice::ApplyRenderTarget()
{
    if (m_Requested.renderTarget == m_Applied.renderTarget)
        return;
    const auto& gl = Gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // Detaching first means that a return to the window leaves no texture attached to the device's
    // framebuffer, so the former target can be sampled without also being drawn into.
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    if (m_Requested.renderTarget != 0)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Requested.renderTarget, 0);
    else
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_Applied.renderTarget = m_Requested.renderTarget;
}

void CRenderDevice::ApplyTextures()
{
    bool switchedUnit = false;
    for (unsigned stage = 0; stage < 2; ++stage) {
        const unsigned name = m_Requested.textures[stage];
        if (name == m_Applied.textures[stage])
            continue;
        Gl().ActiveTexture(GL_TEXTURE0 + stage);
        switchedUnit = switchedUnit || stage != 0;
        glBindTexture(GL_TEXTURE_2D, name);
        m_Applied.textures[stage] = name;
        if (m_SnapshotRunning)
            zu::diag::StateTextureChangeForRenderDevice(SurfaceOfTexture(name));
    }
    // glBindTexture acts on the active unit, so unit 0 is made active again for code that binds
    // textures without choosing a unit.
    if (switchedUnit)
        Gl().ActiveTexture(GL_TEXTURE0);
}

void CRenderDevice::Apply()
{
    if (!m_HasContext)
        return;
    ApplyRenderTarget();
    ApplyTextures();

    if (m_Requested.program != m_Applied.program) {
        Gl().UseProgram(m_Requested.program);
        m_Applied.program = m_Requested.program;
    }

    if (m_Requested.blendMode != m_Applied.blendMode) {
        switch (m_Requested.blendMode) {
        case BlendNone:
            glBlendFunc(GL_ONE, GL_ZERO);
            break;
        case BlendNormal:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendAdditive:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        default:
            // Not a blend mode: OpenGL keeps the last one set.
            break;
        }
        if (m_SnapshotRunning)
            zu::diag::StateBlendModeChangeForRenderDevice(m_Requested.blendMode);
        // Recorded even for a value outside the three modes; otherwise the request would differ
        // from the applied state for good and break the batch again after each state change.
        m_Applied.blendMode = m_Requested.blendMode;
    }
}

// Does not check for space: the caller must make sure that count fits after m_Count. The early
// return also keeps a null vertices pointer, which Render accepts with a count of 0, away from
// memcpy.
void CRenderDevice::CopyIntoBatch(const RENDERVERTEX* vertices, unsigned long count)
{
    if (count == 0)
        return;
    std::memcpy(m_Batch + m_Count, vertices, count * sizeof(RENDERVERTEX));
    m_Count += count;
}

void CRenderDevice::Render(RenderPrimitives kind, const RENDERVERTEX* vertices, unsigned long count)
{
    if (!IsValidKind(kind) || (vertices == nullptr && count != 0))
        return;
    if ((m_StateDirty && IsStateChanged()) || kind != m_Kind) {
        // The batched vertices belong to the old state and kind, so they must be drawn before
        // Apply changes the context and before m_Kind is overwritten.
        Flush();
        Apply();
        m_Kind = kind;
        m_VertexSize = sizeof(RENDERVERTEX);
    }

    unsigned long room = kBatchBytes / m_VertexSize - m_Count;
    // The batch holds 32000 / 32 = 1000 vertices. A triangle list of 1200 sent to an empty batch
    // has its room cut from 1000 to 999, draws those and leaves 201 batched. With 998 already
    // batched the room of 2 becomes 0, so the old vertices are drawn and the list starts in an
    // empty batch. The loop ends because room is 1000 again after each Flush.
    while (count > room) {
        // A batch ends on a whole primitive; a room too small for one is left empty.
        room -= room % verts_per_primitive[kind];
        if (room < min_verts_per_primitive[kind])
            room = 0;
        CopyIntoBatch(vertices, room);
        vertices += room;
        count -= room;
        Flush();
        room = kBatchBytes / m_VertexSize - m_Count;
    }
    CopyIntoBatch(vertices, count);
    m_StateDirty = false;
}

void CRenderDevice::Flush()
{
    if (m_Count == 0)
        return;
    if (!m_HasContext) {
        // Nothing can be drawn before Init.
        m_Count = 0;
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(m_Batch);
    // These are addresses in m_Batch, which holds only while no array buffer is bound.
    // glDrawArrays has read the vertices by the time it returns, so the batch can be refilled
    // straight away.
    glVertexPointer(3, GL_FLOAT, GLsizei(m_VertexSize), bytes + offsetof(RENDERVERTEX, x));
    glTexCoordPointer(2, GL_FLOAT, GLsizei(m_VertexSize), bytes + offsetof(RENDERVERTEX, u));
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(m_VertexSize), bytes + offsetof(RENDERVERTEX, color));
    glDrawArrays(ZUPrimitiveToGLPrimitive(m_Kind), 0, GLsizei(m_Count));
    ++m_Statistics.drawCalls;
    m_Statistics.vertices += m_Count;
    if (m_SnapshotRunning)
        zu::diag::StateVertexRenderForRenderDevice(m_Kind, m_Batch, m_Count);
    m_Count = 0;
}

bool CRenderDevice::IsRenderTargetComplete(unsigned name)
{
    if (!m_HasContext || name == 0)
        return false;
    Flush();
    const auto& gl = Gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Restores from the applied target, not the requested one, so m_Applied still describes the
    // context afterwards. The unknown name set by Init is no texture and is treated as the window.
    const unsigned previous = m_Applied.renderTarget;
    if (previous != 0 && previous != kUnknownName)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, previous, 0);
    else
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

bool CRenderDevice::ClearRenderTarget(const Color& colour)
{
    if (!m_HasContext)
        return true;
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool CRenderDevice::BeginScene()
{
    if (!m_HasContext)
        return false;
    ClearRenderTarget(Color(0, 0, 0, 0));
    // A snapshot runs from here to EndScene. Arming again while one is running starts no second
    // one, because EndScene clears both flags.
    if (m_SnapshotArmed && !m_SnapshotRunning) {
        zu::diag::BeginRenderDeviceSnapshot();
        m_SnapshotRunning = true;
    }
    return true;
}

bool CRenderDevice::EndScene()
{
    if (!m_HasContext)
        return true;
    // The last batch has to be drawn before the swap to appear in this frame, and before the
    // snapshot is finished to be recorded in it.
    Flush();
    glFinish();
    if (zu::platform::gl::CView* const view = zu::platform::gl::GetCurrentView())
        view->SwapBuffers();
    if (m_SnapshotRunning) {
        zu::diag::FinishRenderDeviceSnapshot();
        m_SnapshotRunning = false;
        m_SnapshotArmed = false;
    }
    return true;
}

// Entries already in modes stay, and new ones follow in the order the platform lists them, neither
// sorted nor stripped of duplicates.
bool CRenderDevice::GetAvailableResolutions(std::list<Resolution>& modes) const
{
    std::vector<zu::platform::gl::DisplayMode> displayModes;
    if (!zu::platform::gl::ListDisplayModes(displayModes)) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "cannot list the display modes: %s",
                                         zu::platform::gl::LastError().c_str());
        return true;
    }
    for (const auto& mode : displayModes) {
        if (mode.bitsPerPixel == 32)
            modes.push_back(Resolution{mode.width, mode.height, true});
    }
    return true;
}

} // namespace zu::graphics
