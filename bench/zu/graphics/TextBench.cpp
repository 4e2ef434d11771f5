// CPU cost of text per frame: 1,000 characters of wrapped, kerned text laid
// out and drawn through the renderer's text walker, against the floor of
// drawing the same number of textured quads one by one through the
// renderer. Both are timed up to the flush that hands the batch to OpenGL;
// the rasteriser's glFinish after it is left out of the time.
#include "platform/gl/GLFunctions.h"
#include "platform/gl/Window.h"
#include "platform/gl/WindowView.h"
#include "zu/core/FontManager.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TextRender.h"
#include "zu/graphics/TransitionFont.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using zu::graphics::Color;
using zu::graphics::CRenderer;

constexpr int kCharacters = 1000;
constexpr int kWindowSize = 64;
// Lines wrap at this width: about forty characters each.
constexpr int kWrapWidth = 40;

struct Scene;
void DrawText(Scene& scene);
void DrawQuads(Scene& scene);

struct Scene
{
    zu::platform::gl::CWindowView view;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<zu::graphics::CTexture> atlas;
    std::vector<unsigned char> blob;
    zu::graphics::CFont font;
    std::wstring text;
    bool ready = false;

    Scene()
    {
        // The software rasteriser frees a large block at the top of the heap
        // every frame; trimming and growing the heap again then costs ten
        // times the drawing. Keeping the heap lets the measure see the drawing.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_TOP_PAD, 64 << 20);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (zu::platform::gl::CWindow::Open("bench", kWindowSize, kWindowSize, false) == nullptr)
            return;
        zu::platform::gl::SetCurrentView(&view);
        renderer = std::make_unique<CRenderer>();
        renderer->SetSourceResolution(kWindowSize, kWindowSize);
        renderer->InitWindow(false, true, kWindowSize, kWindowSize);
        if (!renderer->BeginScene())
            return;

        zu::graphics::CSurface* const surface = zu::core::g_TextureManager::Instance().CreateSurface(1, 1);
        const uint32_t white = 0xFFFFFFFFu;
        surface->CommitExternalBuffer(&white);
        atlas = std::make_unique<zu::graphics::CTexture>(surface);

        // Letters one pixel wide and high, with a kerning pair so the walk
        // pays for the lookups it makes in the game.
        zu::graphics::CTransitionFont transition;
        transition.m_Texture = atlas.get();
        transition.m_Metrics[zu::graphics::FontPixHeight] = 1;
        transition.m_Metrics[zu::graphics::FontSpaceWidth] = 1;
        for (wchar_t letter = L'a'; letter <= L'z'; ++letter) {
            zu::graphics::CTransitionFont::CharInfo& info = transition.m_Chars[letter];
            info.advance = 1;
            info.width = 1;
            info.height = 1;
        }
        transition.m_Chars[L'v'].kerning[L'a'] = -1;
        if (!transition.Prepare())
            return;
        blob = zu::core::CFontManager::BuildGlyphBlob(transition, 1);
        if (!font.SetBlob(blob.data(), blob.size()))
            return;
        font.SetTexture(atlas.get());

        // Words of 1 to 9 letters.
        for (int word = 0; int(text.size()) < kCharacters; ++word) {
            if (!text.empty())
                text.push_back(L' ');
            for (int letter = 0; letter < 1 + word * 7 % 9 && int(text.size()) < kCharacters; ++letter)
                text.push_back(wchar_t(L'a' + (word + letter) % 26));
        }
        // The software rasteriser compiles its code for each new state on
        // first use, which would land on whichever benchmark runs first.
        for (int frame = 0; frame < 200; ++frame) {
            DrawText(*this);
            DrawQuads(*this);
            glFinish();
        }
        ready = true;
    }
};

void DrawText(Scene& scene)
{
    const zu::misc::Rect<int> area(0, 0, kWrapWidth, kWindowSize);
    const Color white(255, 255, 255, 255);
    const Color none(0, 0, 0, 0);
    scene.renderer->RenderText(scene.font, scene.text, area, zu::graphics::TextWrap, 0, white, none, none, none, -1,
                               -1);
    scene.renderer->Flush();
}

// The same number of one-pixel quads, each its own draw call of the renderer.
void DrawQuads(Scene& scene)
{
    const Color white(255, 255, 255, 255);
    const zu::graphics::UVRect uv{0, 0, 1, 1};
    for (int i = 0; i < kCharacters; ++i) {
        const float x = float(i % kWrapWidth);
        const float y = float(i / kWrapWidth);
        scene.renderer->RenderTexture(scene.atlas.get(), CRenderer::RectF(x, y, 1, 1), uv, white);
    }
    scene.renderer->Flush();
}

// The rasteriser's work happens at glFinish; it is the same for both and
// varies with the machine's load, so it stays out of the measured time.
void FinishUntimed(benchmark::State& state)
{
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
}

Scene& TheScene()
{
    static Scene* const scene = new Scene();
    return *scene;
}

void BM_TextLayoutAndDraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        DrawText(scene);
        FinishUntimed(state);
    }
    state.counters["characters"] = double(scene.text.size());
}

// The floor.
void BM_FloorQuadsThroughTheRenderer(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        DrawQuads(scene);
        FinishUntimed(state);
    }
    state.counters["characters"] = kCharacters;
}

BENCHMARK(BM_FloorQuadsThroughTheRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLayoutAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
