#pragma once
// The render snapshot: a one-frame record of everything the render device
// does, armed by the profiler hot key. The device begins it at BeginScene,
// feeds it through the three hooks while the frame is drawn and finishes it
// at EndScene. The hooks are only called while a snapshot runs.
#include "zu/graphics/RenderTypes.h"

namespace zu::graphics {
class CSurface;
}

namespace zu::diag {

void BeginRenderDeviceSnapshot();
// A texture bound on a stage: the surface whose GL name it is (null for 0).
void StateTextureChangeForRenderDevice(zu::graphics::CSurface* surface);
void StateBlendModeChangeForRenderDevice(zu::graphics::BlendModes mode);
// One batch drawn (kinds 1 to 6).
void StateVertexRenderForRenderDevice(zu::graphics::RenderPrimitives kind,
                                      zu::graphics::RENDERVERTEX* vertices, unsigned long count);
void FinishRenderDeviceSnapshot();

} // namespace zu::diag
