// Start-up cost of the texture catalogue and the cost of a lookup.
//
// Time to first frame with 500 declared textures (500 pictures, 8 × 8 JPEG
// files, each cut into a 2 × 2 animated grid): the catalogue built from
// properties/resources.xml (which reads every picture's header) or mapped from
// properties/resources.bindump, then the textures created and a first frame
// drawn with one of them (its picture loaded on demand). The two share
// everything but the catalogue, so their ratio is what the dump saves.
//
// Lookups by id per second over the 500 ids, against the floor of a binary
// search of a sorted vector of standard strings.
#include "platform/gl/GLFunctions.h"
#include "support/OffscreenRenderer.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/imagelib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using zu::core::CTextureDeclarationsLoader;
using zu::core::CTextureManager;

constexpr int kTextures = 500;
constexpr int kWindowSize = 64;

std::string Id(int i)
{
    char id[32];
    std::snprintf(id, sizeof(id), "texture_%04d", i);
    return id;
}

// A folder of pictures with their declaration and its dump, the working
// folder of the benchmarks; and a window with a renderer.
struct Catalogue
{
    std::string folder;
    std::vector<std::string> ids;
    zu::bench::OffscreenRenderer window;
    bool ready = false;

    Catalogue()
    {
        char pattern[] = "/tmp/zu-bench-textures-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        std::filesystem::create_directories(folder + "/pictures");
        std::filesystem::create_directories(folder + "/properties");
        std::filesystem::current_path(folder);

        const std::vector<unsigned int> pixels(64, 0xFF8040C0u);
        std::string surfaces;
        std::string images;
        for (int i = 0; i < kTextures; ++i) {
            const std::string path = "pictures/" + std::to_string(i) + ".jpg";
            const std::wstring widePath(path.begin(), path.end());
            if (!zu::misc::imagelib::WriteJPEGImage(widePath, pixels.data(), 8, 8, 90))
                return;
            ids.push_back(Id(i));
            surfaces += "<surface path='" + path + "' width='8' height='8'/>";
            images += "<image id='" + ids.back() + "' path='" + path +
                      "' cols='2' rows='2' anim_type='loop' frame_delay='100'/>";
        }
        const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><surfaces>" + surfaces +
                                "</surfaces><group id='all' flags='load_on_demand'>" + images + "</group></resources>";
        FILE* const file = std::fopen("properties/resources.xml", "wb");
        if (file == nullptr)
            return;
        std::fwrite(xml.data(), 1, xml.size(), file);
        std::fclose(file);
        CTextureDeclarationsLoader built;
        if (!built.LoadTexDescFromXML("properties/resources.xml") || !built.WriteBinaryDump())
            return;

        ready = window.Open(kWindowSize);
    }
    ~Catalogue()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
};

Catalogue& TheCatalogue()
{
    static Catalogue catalogue;
    return catalogue;
}

// Catalogue, textures, and a frame drawing one texture whose picture loads now.
void FirstFrame(benchmark::State& state, bool fromDump)
{
    Catalogue& catalogue = TheCatalogue();
    if (!catalogue.ready) {
        state.SkipWithError("no catalogue folder or OpenGL context");
        return;
    }
    for (auto _ : state) {
        CTextureDeclarationsLoader loader;
        const bool loaded = fromDump ? loader.LoadData("properties/resources.bindump")
                                     : loader.LoadTexDescFromXML("properties/resources.xml");
        CTextureManager manager;
        manager.CreateTextures(loader);
        zu::graphics::CRenderer& renderer = catalogue.window.Renderer();
        renderer.BeginScene();
        renderer.RenderTexture(manager.GetItem(catalogue.ids[kTextures / 2].c_str()), 0.0f, 0.0f, 0ul,
                               zu::graphics::Color(255, 255, 255, 255));
        renderer.Flush();
        glFinish();
        if (!loaded || manager.GetTexturesCount() != unsigned(kTextures)) {
            state.SkipWithError("the catalogue did not load");
            return;
        }
    }
}

void BM_FirstFrameFromXml(benchmark::State& state)
{
    FirstFrame(state, false);
}

void BM_FirstFrameFromDump(benchmark::State& state)
{
    FirstFrame(state, true);
}

void BM_GetItem(benchmark::State& state)
{
    Catalogue& catalogue = TheCatalogue();
    CTextureDeclarationsLoader loader;
    if (!catalogue.ready || !loader.LoadData("properties/resources.bindump")) {
        state.SkipWithError("no catalogue");
        return;
    }
    CTextureManager manager;
    manager.CreateTextures(loader);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.GetItem(catalogue.ids[next].c_str()));
        next = next + 1 == catalogue.ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: a binary search of the same ids as standard strings.
void BM_FloorSortedStrings(benchmark::State& state)
{
    Catalogue& catalogue = TheCatalogue();
    std::vector<std::string> sorted = catalogue.ids;
    std::sort(sorted.begin(), sorted.end());
    size_t next = 0;
    for (auto _ : state) {
        const char* const id = catalogue.ids[next].c_str();
        benchmark::DoNotOptimize(std::lower_bound(sorted.begin(), sorted.end(), id));
        next = next + 1 == catalogue.ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FirstFrameFromXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameFromDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSortedStrings);
BENCHMARK(BM_GetItem);

} // namespace
