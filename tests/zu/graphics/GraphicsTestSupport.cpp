/*
 * Builds what the graphics tests draw with and read back. DeviceTestContext makes its window first
 * and initialises the render device on it, so IsReady has to succeed before anything is drawn;
 * FlushAndRead then turns the queued batch into pixels. The free functions and TestDescriptor
 * supply vertices, pooled surfaces and texture records built in memory.
 */
#include "GraphicsTestSupport.h"

#include "platform/gl/GLFunctions.h"
#include "zu/core/TextureManager.h"

#include <new>

namespace zu::test {

using zu::graphics::RENDERVERTEX;

DeviceTestContext::DeviceTestContext(int width, int height)
    : m_Window(width, height)
    , m_Device(new zu::graphics::CRenderDevice())
{
    // Without a window the device is left uninitialised and m_Initialised stays false; IsReady
    // then reports the window's own failure first.
    if (m_Window.IsReady())
        m_Initialised = m_Device->Init(unsigned(width), unsigned(height), false);
}

::testing::AssertionResult DeviceTestContext::IsReady() const
{
    const ::testing::AssertionResult window = m_Window.IsReady();
    if (!window)
        return window;
    if (!m_Initialised)
        return ::testing::AssertionFailure() << "the render device does not initialise";
    return ::testing::AssertionSuccess();
}

std::vector<Rgba> DeviceTestContext::FlushAndRead()
{
    // The order matters: Flush hands the batch to GL, and glFinish waits until it is drawn before
    // the pixels are read.
    m_Device->Flush();
    glFinish();
    return m_Window.ReadPixels();
}

std::vector<RENDERVERTEX> Quad(float left, float top, float right, float bottom, uint32_t colour, float u1, float v1,
                               float u2, float v2)
{
    const auto corner = [&](float x, float y, float u, float v) {
        return RENDERVERTEX{x, y, 0, 1, colour, 0, u, v};
    };
    // Both triangles share the diagonal from bottom left to top right.
    return {corner(left, top, u1, v1),    corner(right, top, u2, v1),    corner(left, bottom, u1, v2),
            corner(left, bottom, u1, v2), corner(right, top, u2, v1),    corner(right, bottom, u2, v2)};
}

zu::graphics::CSurface* MakePoolSurface(unsigned width, unsigned height, zu::graphics::SurfaceInternalFormat format,
                                        int flags)
{
    zu::core::CSurfacesPool& pool = zu::core::g_TextureManager::Instance().GetSurfacesPool();
    zu::graphics::CSurface* const surface = pool.Allocate(width, height, flags);
    // The format is set before CreateSurface so that the GL texture is made in it.
    surface->SetFormat(format);
    pool.CreateSurface(*surface);
    return surface;
}

TestDescriptor::TestDescriptor(unsigned frames, unsigned width, unsigned height, const std::vector<int>& delays,
                               const std::vector<int>& sequence, unsigned animationType)
    : m_Bytes((TextureDesc::SizeWithRects(frames) + 7) / 8, 0)
{
    TextureDesc* const descriptor = Get();
    // The storage is raw zeroed units and no TextureDesc constructor runs, so the string is
    // constructed in place.
    new (&descriptor->id) zu::String<char, 88>("test");
    descriptor->animationType = animationType;
    descriptor->frameWidth = uint16_t(width);
    descriptor->frameHeight = uint16_t(height);
    for (int i = 0; i < TextureDesc::kMaxFrames; ++i) {
        // Delays {100, 100} are stored as 100, 100, -1, 0, 0 and so on; unused sequence slots hold
        // 255.
        descriptor->frameDelays[i] = i < int(delays.size()) ? int16_t(delays[i]) : int16_t(i == int(delays.size()) ? -1 : 0);
        descriptor->frameSequence[i] = i < int(sequence.size()) ? uint8_t(sequence[i]) : 255;
    }
    descriptor->frameCount = uint8_t(delays.size());
    descriptor->sequenceLength = uint8_t(sequence.size());
    unsigned total = 0;
    // Sequence entries index `delays`, so each must be below its size.
    for (int frame : sequence)
        total += unsigned(delays[size_t(frame)]);
    descriptor->totalDuration = uint16_t(total);
    descriptor->uvCount = uint16_t(frames);
    for (unsigned i = 0; i < frames; ++i)
        descriptor->UVRects()[i] = zu::graphics::UVRect{float(i) / frames, 0, float(i + 1) / frames, 1};
}

} // namespace zu::test
