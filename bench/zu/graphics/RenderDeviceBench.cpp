// CPU cost of the render device per frame: 2,000 sprites (six-vertex quads)
// from 4 textures, submitted in texture order (sorted, 4 batches) and
// alternating textures (interleaved, one batch per sprite), with the draw
// calls per frame as a counter. The floor is one glDrawArrays of the same
// 12,000 vertices from client memory. Every frame ends in glFinish, so the
// rasteriser's share is in all three; the sprites are one pixel in size to
// keep that share small.
#include "platform/gl/GLFunctions.h"
#include "platform/gl/Window.h"
#include "platform/gl/WindowView.h"
#include "zu/graphics/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using zu::graphics::CRenderDevice;
using zu::graphics::RENDERVERTEX;
using zu::platform::gl::CWindow;

constexpr int kSprites = 2000;
constexpr int kTextures = 4;
constexpr int kWindowSize = 64;

struct Scene
{
    zu::platform::gl::CWindowView view;
    std::unique_ptr<CRenderDevice> device;
    GLuint textures[kTextures] = {};
    std::vector<RENDERVERTEX> vertices; // kSprites quads
    bool ready = false;

    Scene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (CWindow::Open("bench", kWindowSize, kWindowSize, false) == nullptr)
            return;
        zu::platform::gl::SetCurrentView(&view);
        device = std::make_unique<CRenderDevice>();
        if (!device->Init(kWindowSize, kWindowSize, false))
            return;
        glGenTextures(kTextures, textures);
        const unsigned char texel[4] = {255, 255, 255, 255};
        for (GLuint texture : textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        for (int i = 0; i < kSprites; ++i) {
            const float x = float(i % kWindowSize);
            const float y = float((i / kWindowSize) % kWindowSize);
            const auto corner = [&](float cx, float cy, float u, float v) {
                return RENDERVERTEX{cx, cy, 0, 1, 0xFFFFFFFF, 0, u, v};
            };
            vertices.insert(vertices.end(), {corner(x, y, 0, 0), corner(x + 1, y, 1, 0), corner(x, y + 1, 0, 1),
                                             corner(x, y + 1, 0, 1), corner(x + 1, y, 1, 0),
                                             corner(x + 1, y + 1, 1, 1)});
        }
        ready = true;
    }
};

Scene& TheScene()
{
    static Scene* const scene = new Scene();
    return *scene;
}

void RunDevice(benchmark::State& state, bool sorted)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    CRenderDevice& device = *scene.device;
    unsigned long drawCalls = 0;
    for (auto _ : state) {
        const unsigned long before = device.GetStatistics().drawCalls;
        for (int i = 0; i < kSprites; ++i) {
            // Sorted: sprites of one texture follow each other.
            const int texture = sorted ? i * kTextures / kSprites : i % kTextures;
            device.SetTexture(0, scene.textures[texture]);
            device.Render(zu::graphics::TriangleList, &scene.vertices[size_t(i) * 6], 6);
        }
        device.Flush();
        glFinish();
        drawCalls = device.GetStatistics().drawCalls - before;
    }
    state.counters["draw_calls"] = double(drawCalls);
}

void BM_DeviceInterleaved(benchmark::State& state)
{
    RunDevice(state, false);
}

void BM_DeviceSorted(benchmark::State& state)
{
    RunDevice(state, true);
}

// The same vertices in one call, one texture bound: what OpenGL alone costs.
void BM_FloorOneDrawArrays(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.device->Flush();
    glBindTexture(GL_TEXTURE_2D, scene.textures[0]);
    const auto* bytes = reinterpret_cast<const char*>(scene.vertices.data());
    for (auto _ : state) {
        glVertexPointer(3, GL_FLOAT, sizeof(RENDERVERTEX), bytes + offsetof(RENDERVERTEX, x));
        glTexCoordPointer(2, GL_FLOAT, sizeof(RENDERVERTEX), bytes + offsetof(RENDERVERTEX, u));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(RENDERVERTEX), bytes + offsetof(RENDERVERTEX, color));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(scene.vertices.size()));
        glFinish();
    }
    state.counters["draw_calls"] = 1;
}

BENCHMARK(BM_FloorOneDrawArrays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeviceSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeviceInterleaved)->Unit(benchmark::kMicrosecond);

} // namespace
