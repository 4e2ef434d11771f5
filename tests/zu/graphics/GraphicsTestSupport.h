#pragma once
// Shared pieces of the graphics tests: a window with the render device bound
// to it, quads as the renderer builds them, pool surfaces and descriptors.
#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zu::test {

// The test window and a device initialised on it, y downwards, ready to draw.
class DeviceTestContext
{
public:
    explicit DeviceTestContext(int width = 16, int height = 16);
    ::testing::AssertionResult IsReady() const;

    GLTestContext& Window() { return m_Window; }
    zu::graphics::CRenderDevice& Device() { return *m_Device; }
    // Draws the batch and reads the whole window back.
    std::vector<Rgba> FlushAndRead();

private:
    GLTestContext m_Window;
    // The device holds a 32 KB batch: kept off the stack.
    std::unique_ptr<zu::graphics::CRenderDevice> m_Device;
    bool m_Initialised = false;
};

// Six vertices of two triangles covering the rectangle, with texture
// coordinates (u1, v1) at the top left and (u2, v2) at the bottom right.
std::vector<zu::graphics::RENDERVERTEX> Quad(float left, float top, float right, float bottom, uint32_t colour,
                                             float u1 = 0, float v1 = 0, float u2 = 1, float v2 = 1);

// A surface of the texture manager's pool with its GL texture, in the format.
// The pool keeps it until CollectUnusedResources.
zu::graphics::CSurface* MakePoolSurface(unsigned width, unsigned height, zu::graphics::SurfaceInternalFormat format,
                                        int flags = 0);

// A texture descriptor as the catalogue holds one: frames of a grid over the
// surface, the given delays, sequence and animation type.
class TestDescriptor
{
public:
    typedef zu::core::CTextureDeclarationsLoader::TextureDesc TextureDesc;

    // `frames` UV rectangles side by side across the surface, frame size
    // width × height; delays by frame; the play sequence; total duration
    // summed over the sequence.
    TestDescriptor(unsigned frames, unsigned width, unsigned height, const std::vector<int>& delays,
                   const std::vector<int>& sequence, unsigned animationType);
    TextureDesc* Get() { return reinterpret_cast<TextureDesc*>(m_Bytes.data()); }

private:
    std::vector<uint64_t> m_Bytes; // 8-byte units keep the record aligned
};

} // namespace zu::test
