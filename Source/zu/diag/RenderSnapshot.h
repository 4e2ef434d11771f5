#pragma once
// The render snapshot: a one-frame record of everything the render device
// does, armed by the profiler hot key. The device begins it at BeginScene,
// feeds it through the three hooks while the frame is drawn and finishes it
// at EndScene, which writes the report "render_snapshot_at_<time>" into the
// per-user data folder: the video memory of the frame's textures, texture
// and blend changes, triangles, pixels and texels drawn, a table of the
// surfaces used, and a log of every state change and every vertex.
//
// The frame is slow and takes memory (every vertex becomes a line of text
// kept until the report is written); outside a snapshot the device pays a
// flag test per batch. Main thread only.
#include "zu/graphics/RenderTypes.h"

#include <ctime>
#include <string>
#include <vector>

namespace zu::graphics {
class CSurface;
}

namespace zu::diag {

// The statistics of one snapshot.
struct HeavyProfileContext
{
    // One row of the surfaces table, in order of first appearance.
    struct SurfaceRow
    {
        // Null: untextured drawing (texture name 0), "zero texture".
        zu::graphics::CSurface* surface = nullptr;
        // Vertices drawn before the frame's first texture change, whose
        // texture the snapshot never saw bound: "no texture".
        bool unknown = false;
        uint32_t videoMemory = 0; // when the surface first appeared
        unsigned textureChanges = 0;
        float pixels = 0;
        float texels = 0;
        unsigned vertices = 0;
    };

    std::vector<SurfaceRow> surfaces;
    std::vector<std::string> log;
    unsigned totalTextureChanges = 0;
    unsigned totalBlendChanges = 0;
    unsigned totalVideoMemory = 0;
    unsigned totalTriangles = 0;
    // Changes to a surface bound before in the frame: batches that could
    // have been one.
    unsigned totalSubOptimalChanges = 0;
    float totalPixels = 0;
    float totalTexels = 0;
    zu::graphics::CSurface* current = nullptr;
    // Row of the current surface; -1 before the first texture change.
    int currentIndex = -1;
};

// The running snapshot; null when none runs.
extern HeavyProfileContext* g_Context;

// The folder reports go to: the application's per-user data folder. Until
// the application names its source, reports go to the working folder.
typedef std::wstring (*ReportFolderSource)();
void SetRenderSnapshotFolderSource(ReportFolderSource source);

// "render_snapshot_at_" and the local time as ctime writes it, blanks and
// colons turned into underscores: render_snapshot_at_Sun_Dec_13_11_28_02_2026.
std::string RenderSnapshotFileName(std::time_t when);

void BeginRenderDeviceSnapshot();
// A texture bound on a stage: the surface whose GL name it is (null for 0).
void StateTextureChangeForRenderDevice(zu::graphics::CSurface* surface);
void StateBlendModeChangeForRenderDevice(zu::graphics::BlendModes mode);
// One batch drawn (kinds 1 to 6).
void StateVertexRenderForRenderDevice(zu::graphics::RenderPrimitives kind,
                                      zu::graphics::RENDERVERTEX* vertices, unsigned long count);
// Writes the report (nothing when the file cannot be made) and ends the snapshot.
void FinishRenderDeviceSnapshot();

} // namespace zu::diag
