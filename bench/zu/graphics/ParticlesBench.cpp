// CPU cost of particle systems per frame: 20 systems of 512 live spinning
// particles each, one 16 ms update and one draw of every system, against
// drawing the same 10,240 quads directly: their finished vertices handed to
// the render device (the floor: no motion, no colour, no transform), and one
// renderer RenderTexture call per quad (what a caller would write without
// particle systems). Every frame ends in glFinish, so the rasteriser's share
// is in all of them; the particles are one pixel in size to keep that share
// small.
#include "platform/gl/GLFunctions.h"
#include "platform/gl/Window.h"
#include "platform/gl/WindowView.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/ParticleSystem.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/RendererState.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zu::graphics::CParticleSystem;
using zu::graphics::RENDERVERTEX;
using zu::platform::gl::CWindow;

constexpr int kSystems = 20;
// Must match max_life_particles in kDeclaration: Scene refuses a system with any other live count,
// and the device floor cuts the captured vertices into lists of this many quads.
constexpr unsigned kParticlesPerSystem = 512;
constexpr int kWindowSize = 64;
constexpr unsigned kFrameStep = 16;

// Emits more than its pool holds over a life, so the pool stays full.
const char* const kDeclaration =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<particles>"
    "<particle id='bench' tex_id='dot' pos='32 32' emiter_size='48 48' emiter_type='1' emission='4000' flags='2048'"
    " max_life_particles='512' life_time_min='800' life_time_max='1000' start_speed_min='5' start_speed_max='20'"
    " spread='6.28' grav_min='5' grav_max='10' rad_acc_min='-3' rad_acc_max='3' size='1 1.2 0.8 0.1 0.1'"
    " spin='0 3 6 0.2 0.1' start_color='-1' mid_color='-256' end_color='16711680' var_color='-1'"
    " base_var_color='168430090'/></particles>";

// Relative paths land in the current folder, so Scene calls this only after its chdir. A file that
// cannot be opened is skipped without a report here; the checks later in Scene's constructor have
// to catch it.
void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Removed at exit.
std::string& WorkFolder()
{
    static std::string folder;
    return folder;
}

// Everything the benchmarks share, set up once in the order the parts depend on each other: work
// folder, files, window, renderer, textures, particle systems, captured quads. An early return
// leaves failure set, and Ready then skips every benchmark with that text.
struct Scene
{
    zu::platform::gl::CWindowView view;
    std::unique_ptr<zu::graphics::CRenderer> renderer;
    zu::core::CTextureDeclarationsLoader catalogue;
    zu::graphics::CTexture* texture = nullptr;
    std::vector<std::unique_ptr<CParticleSystem>> systems;
    // The systems' quads after the warm-up, ready for the device.
    std::vector<RENDERVERTEX> vertices;
    // Null once the scene is ready; else what failed.
    const char* failure = "set-up did not finish";

    Scene()
    {
        // The last argument keeps a driver already chosen in the environment. This has to come
        // before the window is opened, since SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Declarations and the picture are read from the working folder.
        std::string& folder = WorkFolder();
        folder = (std::filesystem::temp_directory_path() / "zu-bench-particles-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the string itself, so WorkFolder holds the
        // real path afterwards for chdir and for the removal at exit.
        if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
            failure = "no work folder";
            return;
        }
        // WorkFolder's string was constructed before this registration, so it is destroyed only
        // after the handler has run. The error_code form keeps a failed removal from throwing
        // during exit.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(WorkFolder(), ignored);
        });
        WriteText("properties/particle.xml", kDeclaration);
        WriteText("properties/resources.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><surfaces>"
                  "<surface path='tex/dot.png' width='1' height='1'/></surfaces>"
                  "<group id='g'><image id='dot' path='tex/dot.png'/></group></resources>");
        std::filesystem::create_directories("tex");
        // The braces clear the fields not set below, and libpng's simplified interface requires
        // the version to be filled in. In the write call, a row stride of 0 lets libpng work it
        // out from the width and format.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 1;
        image.height = 1;
        image.format = PNG_FORMAT_RGBA;
        const unsigned char white[4] = {255, 255, 255, 255};
        if (!png_image_write_to_file(&image, "tex/dot.png", 0, white, 0, nullptr)) {
            failure = "the picture cannot be written";
            return;
        }

        if (CWindow::Open("bench", kWindowSize, kWindowSize, false) == nullptr) {
            failure = "no OpenGL window";
            return;
        }
        // The view is a member of a Scene that is never deleted, so the pointer handed over here
        // stays valid for the whole run.
        zu::platform::gl::SetCurrentView(&view);
        renderer = std::make_unique<zu::graphics::CRenderer>();
        renderer->SetSourceResolution(kWindowSize, kWindowSize);
        renderer->InitWindow(false, true, kWindowSize, kWindowSize);
        // Called once for the whole run: the benchmarks draw into this scene and separate their
        // frames with EndFrame alone.
        if (!renderer->BeginScene()) {
            failure = "no scene";
            return;
        }

        // The order matters: textures are created from the loaded catalogue, and the particle
        // declarations must be loaded before a system can ask for one by id.
        catalogue.LoadData();
        zu::core::g_TextureManager::Instance().CreateTextures(catalogue);
        texture = zu::core::g_TextureManager::Instance().GetItem("dot");
        zu::graphics::g_ParticlesLoader::Instance()->LoadParticles();
        for (int i = 0; i < kSystems; ++i) {
            systems.push_back(std::make_unique<CParticleSystem>(nullptr));
            if (!systems.back()->LoadById(CParticleSystem::Id("bench"))) {
                failure = "the declaration did not load";
                return;
            }
            // Warms each system up for 2000, twice the declared life_time_max, so the first
            // particles have been replaced. The count check then ensures that the particle
            // benchmarks draw as many quads as the floors do.
            systems.back()->MoveTime(2000, kFrameStep);
            if (systems.back()->GetLifeParticlesCount() != kParticlesPerSystem) {
                failure = "a system's pool is not full";
                return;
            }
        }
        // The floors draw with this texture, so it has to be the very one the systems use for the
        // comparison to hold. One system is enough to check, as all load the same declaration.
        if (texture == nullptr || systems.back()->GetTexture() != texture) {
            failure = "the texture did not load";
            return;
        }
        CaptureQuads();
        failure = nullptr;
    }

    // The quads the systems draw now, as plain rectangles through the view mapping.
    void CaptureQuads()
    {
        // The view mapping is applied here, once, so that the device floor pays for no transform
        // in its loop.
        const zu::misc::FloatMatrix aspect = renderer->GetState().AspectMatrix();
        for (const auto& system : systems)
            for (unsigned i = 0; i < system->GetLifeParticlesCount(); ++i) {
                const CParticleSystem::Particle& particle = system->GetParticles()[i];
                const float half = 0.5f * particle.size;
                // Spin and colour are left out: each quad is upright and white. A particle of size
                // 1 at (32, 32) spans 31.5 to 32.5 on both axes before the mapping.
                const auto corner = [&](float dx, float dy, float u, float v) {
                    const zu::misc::Vector<float> point =
                        zu::misc::Vector<float>(particle.position.x + dx, particle.position.y + dy) * aspect;
                    return RENDERVERTEX{point.x, point.y, 0, 1, 0xFFFFFFFF, 0, u, v};
                };
                // Two triangles sharing the diagonal from top right to bottom left. Vertex 0 is
                // the top left corner and vertex 5 the bottom right, which
                // BM_SameQuadsOneRendererCallEach relies on to rebuild the rectangle.
                vertices.insert(vertices.end(), {corner(-half, -half, 0, 0), corner(half, -half, 1, 0),
                                                 corner(-half, half, 0, 1), corner(-half, half, 0, 1),
                                                 corner(half, -half, 1, 0), corner(half, half, 1, 1)});
            }
    }

    // Flush passes on what the renderer still holds, and glFinish waits until OpenGL has completed
    // it, so no frame's work slips into the next one or out of the timing.
    void EndFrame()
    {
        renderer->Flush();
        glFinish();
    }
};

// Built at the first call, which Ready makes before any timed loop, and never deleted, so no
// member is torn down at exit.
Scene& TheScene()
{
    static Scene* const scene = new Scene();
    return *scene;
}

// SkipWithError does not leave the calling function, so a benchmark must return by itself when
// this is false.
bool Ready(benchmark::State& state)
{
    if (TheScene().failure != nullptr)
        state.SkipWithError(TheScene().failure);
    return TheScene().failure == nullptr;
}

// The device's count runs on across benchmarks, so each caller reads it just before its loop and
// the difference is averaged: 60 more calls over 3 frames give 20. Zero iterations are taken as
// one to avoid dividing by zero. Items are particles, 10,240 a frame.
void Report(benchmark::State& state, unsigned long drawCallsBefore)
{
    const unsigned long frames = state.iterations() != 0 ? state.iterations() : 1;
    state.counters["draw_calls"] =
        double(TheScene().renderer->GetDevice().GetStatistics().drawCalls - drawCallsBefore) / double(frames);
    state.SetItemsProcessed(state.iterations() * kSystems * kParticlesPerSystem);
}

// Each frame: every system steps 16 ms (ageing, dying, moving, being born)
// and draws.
void BM_ParticleSystemsUpdateAndDraw(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Scene& scene = TheScene();
    const unsigned long before = scene.renderer->GetDevice().GetStatistics().drawCalls;
    for (auto _ : state) {
        for (const auto& system : scene.systems) {
            system->DoUpdate(kFrameStep);
            system->Render(scene.renderer.get());
        }
        scene.EndFrame();
    }
    Report(state, before);
}

// No system is stepped, so every frame draws the same particles; the gap to
// BM_ParticleSystemsUpdateAndDraw is the cost of the updates.
void BM_ParticleSystemsDrawOnly(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Scene& scene = TheScene();
    const unsigned long before = scene.renderer->GetDevice().GetStatistics().drawCalls;
    for (auto _ : state) {
        for (const auto& system : scene.systems)
            system->Render(scene.renderer.get());
        scene.EndFrame();
    }
    Report(state, before);
}

// The floor: the same number of finished quads handed to the device, one
// list per system.
void BM_FloorSameQuadsThroughTheDevice(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Scene& scene = TheScene();
    zu::graphics::CRenderDevice& device = scene.renderer->GetDevice();
    const unsigned name = scene.texture->GetSurface()->GetSurface();
    const unsigned long before = device.GetStatistics().drawCalls;
    // Six vertices a quad make 3,072 a system, so list 1 starts at vertex 3,072. CaptureQuads
    // stored the systems one after another, which makes each slice one system's quads.
    const unsigned long perSystem = kParticlesPerSystem * 6;
    for (auto _ : state) {
        // Set once a frame for all 20 lists, so what earlier benchmarks left in the device does
        // not decide how these quads are drawn.
        device.SetBlendMode(zu::graphics::BlendNormal);
        device.SetTexture(0, name);
        device.SetPixelShader(0);
        for (int i = 0; i < kSystems; ++i)
            device.Render(zu::graphics::TriangleList, &scene.vertices[size_t(i) * perSystem], perSystem);
        scene.EndFrame();
    }
    Report(state, before);
}

// The same quads, one renderer call each.
void BM_SameQuadsOneRendererCallEach(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Scene& scene = TheScene();
    const unsigned long before = scene.renderer->GetDevice().GetStatistics().drawCalls;
    const zu::graphics::UVRect uv = {0, 0, 1, 1};
    const zu::graphics::Color white(255, 255, 255, 255);
    for (auto _ : state) {
        for (size_t i = 0; i < scene.vertices.size(); i += 6) {
            const RENDERVERTEX& topLeft = scene.vertices[i];
            // Opposite corners are enough because the captured quads are upright; the rectangle
            // takes the top left corner, then width and height as differences.
            const RENDERVERTEX& bottomRight = scene.vertices[i + 5];
            scene.renderer->RenderTexture(scene.texture,
                                          zu::misc::Rect<float>(topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                                                                bottomRight.y - topLeft.y),
                                          uv, white);
        }
        scene.EndFrame();
    }
    Report(state, before);
}

// By default benchmarks run in the order they are registered. The one that steps the systems comes
// last, so the draw-only one still sees the particles as they were when CaptureQuads copied them.
BENCHMARK(BM_FloorSameQuadsThroughTheDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameQuadsOneRendererCallEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleSystemsDrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleSystemsUpdateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
