#include "zu/diag/RenderSnapshot.h"

// The snapshot's statistics and report are not written yet: a snapshot that
// is armed runs through the frame and records nothing.
namespace zu::diag {

void BeginRenderDeviceSnapshot() {}

void StateTextureChangeForRenderDevice(zu::graphics::CSurface*) {}

void StateBlendModeChangeForRenderDevice(zu::graphics::BlendModes) {}

void StateVertexRenderForRenderDevice(zu::graphics::RenderPrimitives, zu::graphics::RENDERVERTEX*,
                                      unsigned long)
{
}

void FinishRenderDeviceSnapshot() {}

} // namespace zu::diag
