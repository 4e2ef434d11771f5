// CPU cost of animation clips.
//
// One frame of 200 playing clips of 10 image objects each (every object on a
// looping track of three key points, so every frame walks and interpolates):
// the time step, each clip's Update and its Draw through the renderer, up to
// glFinish. The floor draws the same 2,000 quads straight through the
// renderer, without clips, key points or clip polygons.
//
// Clips instantiated by id per second from the mapped dump of 100 clip
// declarations (each Load builds the clip's 10 objects), against the floor of
// looking the same ids up in the dump.
#include "../../../../tests/support/ManualTimeClock.h"
#include "platform/gl/GLFunctions.h"
#include "support/OffscreenRenderer.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/imagelib.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using zu::misc::anim::CClip;
using zu::misc::anim::CClipsLoader;

constexpr int kDeclarations = 100;
constexpr int kClips = 200;
constexpr int kObjectsPerClip = 10;
constexpr int kWindowSize = 64;
constexpr double kFrameMs = 16;

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

std::string ClipId(int i)
{
    char id[32];
    std::snprintf(id, sizeof(id), "clip_%03d", i);
    return id;
}

// Ten small sprites on looping tracks of three key points across a 64 × 64 view.
std::string ClipXml(int index)
{
    std::string objects;
    for (int i = 0; i < kObjectsPerClip; ++i) {
        const std::string x = std::to_string(4 + (i * 6 + index) % 56);
        const std::string y = std::to_string(4 + (i * 13 + index * 3) % 56);
        const std::string moved = std::to_string(8 + (i * 6 + index) % 56);
        const std::string poly = "py=\"-2 -2 2 -2 2 2 -2 2\" c=\"-1\"";
        objects += "<image id=\"o" + std::to_string(i) + "\" i_id=\"sprite\" vis=\"true\" at=\"1\" p=\"" + x + " " +
                   y + "\" " + poly + "><kp t=\"0\" p=\"" + x + " " + y + "\" " + poly +
                   " itpl=\"true\"/><kp t=\"500\" p=\"" + moved + " " + y + "\" a=\"0.5\" " + poly +
                   " itpl=\"true\"/><kp t=\"1000\" p=\"" + x + " " + y + "\" " + poly + "/></image>";
    }
    return "<Clip id=\"" + ClipId(index) + "\" w=\"64\" h=\"64\">" + objects + "</Clip>";
}

// A working folder with the sprite's texture and the clip declarations as
// their dump, mapped by the global loader; a window with a renderer; the time
// manager on a clock the frames step.
struct Stage
{
    std::string folder;
    std::vector<CClip::Id> ids;
    zu::bench::OffscreenRenderer window;
    zu::core::CTextureDeclarationsLoader textures;
    zu::test::ManualTimeClock clock;
    bool ready = false;

    Stage()
    {
        char pattern[] = "/tmp/zu-bench-clips-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        std::filesystem::create_directories(folder + "/properties");
        std::filesystem::current_path(folder);
        const std::vector<unsigned int> pixels(16, 0xFF8040C0u);
        if (!zu::misc::imagelib::WriteJPEGImage(L"sprite.jpg", pixels.data(), 4, 4, 90))
            return;
        std::string clips = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        for (int i = 0; i < kDeclarations; ++i) {
            clips += ClipXml(i);
            ids.emplace_back(ClipId(i).c_str());
        }
        if (!WriteText("properties/resources.xml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><surfaces><surface path='sprite.jpg' "
                       "width='4' height='4'/></surfaces><group id='g'><image id='sprite' path='sprite.jpg'/>"
                       "</group></resources>") ||
            !WriteText("properties/clips.xml", clips))
            return;
        {
            CClipsLoader built;
            built.LoadClips();
            if (!built.WriteBinaryDump())
                return;
        }
        CClipsLoader& loader = *zu::misc::anim::g_ClipsLoader::Instance();
        loader.LoadClips();
        if (loader.IsBuilt() || !textures.LoadData())
            return;
        zu::core::g_TextureManager::Instance().CreateTextures(textures);
        zu::core::g_TimeManager::Instance().SetClock(&clock);

        ready = window.Open(kWindowSize);
    }
    ~Stage()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    void Step()
    {
        clock.Advance(kFrameMs);
        zu::core::g_TimeManager::Instance().Update();
    }

    // 200 playing clips, each drawn over the whole window.
    std::vector<CClip> MakeClips() const
    {
        std::vector<CClip> clips(kClips);
        for (int i = 0; i < kClips; ++i) {
            clips[size_t(i)].Load(ids[size_t(i % kDeclarations)], true);
            clips[size_t(i)].SetPos(zu::misc::Vector<float>(32, 32));
        }
        return clips;
    }
};

// The stage, or null (the benchmark skipped) when it could not be set up.
Stage* ReadyStage(benchmark::State& state)
{
    static Stage* const stage = new Stage();
    if (stage->ready)
        return stage;
    state.SkipWithError("no clip folder or OpenGL context");
    return nullptr;
}

void BM_ClipsFrame(benchmark::State& state)
{
    Stage* const ready = ReadyStage(state);
    if (!ready)
        return;
    Stage& stage = *ready;
    std::vector<CClip> clips = stage.MakeClips();
    zu::graphics::CRenderer& renderer = stage.window.Renderer();
    for (auto _ : state) {
        stage.Step();
        for (CClip& clip : clips)
            clip.Update();
        renderer.BeginScene();
        for (const CClip& clip : clips)
            clip.Draw(&renderer);
        renderer.Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kClips * kObjectsPerClip);
}

// The floor: the same quads, placed once, drawn straight through the renderer.
void BM_FloorSameQuads(benchmark::State& state)
{
    Stage* const ready = ReadyStage(state);
    if (!ready)
        return;
    Stage& stage = *ready;
    std::vector<CClip> clips = stage.MakeClips();
    stage.Step();
    std::vector<zu::misc::Poly<4>> quads;
    for (CClip& clip : clips) {
        clip.Update();
        for (int i = 0; i < kObjectsPerClip; ++i)
            quads.push_back(clip.FindObject(("o" + std::to_string(i)).c_str())->GetLocation().GetPoly());
    }
    const zu::graphics::CTexture* const texture = zu::core::g_TextureManager::Instance().GetItem("sprite");
    const zu::graphics::Color white(255, 255, 255, 255);
    zu::graphics::CRenderer& renderer = stage.window.Renderer();
    for (auto _ : state) {
        stage.Step();
        renderer.BeginScene();
        for (const zu::misc::Poly<4>& quad : quads)
            renderer.RenderTexture(texture, quad, texture->GetSurfaceRect(), white);
        renderer.Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kClips * kObjectsPerClip);
}

void BM_InstantiateFromDump(benchmark::State& state)
{
    Stage* const ready = ReadyStage(state);
    if (!ready)
        return;
    Stage& stage = *ready;
    CClip clip;
    size_t next = 0;
    for (auto _ : state) {
        if (!clip.Load(stage.ids[next], true)) {
            state.SkipWithError("a clip did not load");
            return;
        }
        next = next + 1 == stage.ids.size() ? 0 : next + 1;
    }
    if (clip.GetObjectsCount() != size_t(kObjectsPerClip))
        state.SkipWithError("a clip has the wrong number of objects");
    state.SetItemsProcessed(state.iterations());
}

// The floor: finding the same declarations in the dump.
void BM_FloorFindById(benchmark::State& state)
{
    Stage* const ready = ReadyStage(state);
    if (!ready)
        return;
    Stage& stage = *ready;
    const CClipsLoader& loader = *zu::misc::anim::g_ClipsLoader::Instance();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loader.FindById(stage.ids[next]));
        next = next + 1 == stage.ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FloorSameQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorFindById);
BENCHMARK(BM_InstantiateFromDump)->Unit(benchmark::kMicrosecond);

} // namespace
