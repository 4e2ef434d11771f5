// zutexdemo <folder> [seconds] [--clip id] [--screenshot out.bmp]: opens a
// 1280 × 800 window and draws the textures declared in the folder's
// properties/resources.xml (or its dump, or its game.pack) letterboxed from
// the 1024 × 768 source resolution, for a few seconds (5 by default; 0 draws
// one frame). With --clip it plays the clip of that id from the folder's
// clip declarations (properties/clips.bindump, properties/clips.xml or
// clips/*.xml) instead. With --screenshot the last frame is saved as a BMP
// file.
#include "ClipStage.h"
#include "Scene.h"
#include "Screenshot.h"

#include "platform/gl/GLFunctions.h"
#include "platform/gl/Video.h"
#include "platform/gl/Window.h"
#include "platform/gl/WindowView.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/sys/Time.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
constexpr int kSourceWidth = 1024;
constexpr int kSourceHeight = 768;

// An empty clip means that the texture scene is shown, and an empty screenshot that nothing is
// saved; Run tests the strings themselves, so there are no separate flags.
struct Options
{
    std::string folder;
    double seconds = 5;
    std::string clip;
    std::string screenshot;
};

// Options may stand anywhere between the plain arguments. The first plain argument is always the
// folder, so in "5 demo" the folder is "5" and "demo" is refused as a number.
bool ParseOptions(int argc, char** argv, Options& options)
{
    bool haveSeconds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            // The increment steps onto the option's value, so the loop does not read it again as a
            // plain argument; an option at the end of the line has no value and fails.
            if (++i == argc)
                return false;
            options.screenshot = argv[i];
        } else if (std::strcmp(argv[i], "--clip") == 0) {
            // An empty id is refused here because Run would take it for no clip at all.
            if (++i == argc || argv[i][0] == 0)
                return false;
            options.clip = argv[i];
        } else if (options.folder.empty()) {
            options.folder = argv[i];
        } else if (!haveSeconds && zu::misc::ParseExactNumber(argv[i], options.seconds) && options.seconds >= 0) {
            haveSeconds = true;
        } else {
            // Reached by a second number, a negative one or text that is not exactly a number,
            // once the folder is known.
            return false;
        }
    }
    return !options.folder.empty();
}

// True when the window was closed.
bool PollQuit()
{
    bool quit = false;
    SDL_Event event;
    // Empties the whole queue even after a quit event, so no event waits for the next frame.
    while (SDL_PollEvent(&event))
        quit = quit || event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
    return quit;
}

// Needs the window to be open and the working folder to be set already. Returns the program's exit
// code.
int Run(const Options& options)
{
    zu::platform::gl::CWindowView view;
    zu::platform::gl::SetCurrentView(&view);
    zu::core::CTextureDeclarationsLoader& loader = zu::core::g_TextureDeclarationsLoader::Instance();
    if (!loader.LoadData()) {
        std::fprintf(stderr, "zutexdemo: no texture declarations (properties/resources.bindump or "
                             "properties/resources.xml) in %s\n", options.folder.c_str());
        return 1;
    }
    zu::core::CTextureManager& manager = zu::core::g_TextureManager::Instance();
    // Has to come before the Scene is built, since its constructor fetches the textures from the
    // manager by id.
    manager.CreateTextures(loader);

    auto renderer = std::make_unique<zu::graphics::CRenderer>();
    renderer->Init();
    renderer->SetSourceResolution(kSourceWidth, kSourceHeight);
    int width = 0;
    int height = 0;
    // The renderer gets the size the view reports, not the constants the window was opened with,
    // as the two may differ.
    view.GetClientSize(width, height);
    renderer->InitWindow(false, true, unsigned(width), unsigned(height));
    const texdemo::Scene scene(loader, manager);
    texdemo::ClipStage stage;
    if (!options.clip.empty()) {
        if (!stage.Load(options.clip)) {
            std::fprintf(stderr, "zutexdemo: no clip '%s' in the clip declarations of %s\n", options.clip.c_str(),
                         options.folder.c_str());
            return 1;
        }
        std::printf("zutexdemo: clip '%s' at %g times its size in a %d x %d window\n", options.clip.c_str(),
                    double(stage.Scale()), width, height);
    } else {
        std::printf("zutexdemo: %zu textures in a %d x %d window\n", scene.TextureCount(), width, height);
    }

    const uint32_t start = zu::GetTicksCount();
    // Without a screenshot there is nothing to save, so this starts true and the exit code stays
    // 0.
    bool saved = options.screenshot.empty();
    bool last = false;
    while (!last) {
        // The end is decided before drawing, so the last frame is still drawn and can be saved,
        // even when the window was closed. With 2.5 seconds the loop ends on the first pass at or
        // after 2500 ms; with 0 the first pass is the last. The unsigned subtraction stays right
        // if the tick count wraps.
        last = PollQuit() || zu::GetTicksCount() - start >= uint32_t(options.seconds * 1000);
        zu::core::g_TimeManager::Instance().Update();
        manager.Update();
        if (!options.clip.empty())
            stage.Update();
        if (!renderer->BeginScene()) {
            std::fprintf(stderr, "zutexdemo: the renderer has no OpenGL context\n");
            return 1;
        }
        if (options.clip.empty())
            scene.Draw(*renderer);
        else
            stage.Draw(*renderer);
        if (last && !options.screenshot.empty()) {
            // The pixels are read back from the framebuffer, so the renderer's pending work is
            // flushed and glFinish waits until OpenGL has carried it out.
            renderer->Flush();
            glFinish();
            saved = tools::SaveScreenshot(options.screenshot, int(renderer->GetWidth()), int(renderer->GetHeight()));
            if (!saved)
                std::fprintf(stderr, "zutexdemo: cannot write %s\n", options.screenshot.c_str());
        }
        renderer->EndScene();
        // The pause keeps the loop from running flat out; after the last frame there is nothing to
        // wait for.
        if (!last)
            zu::ZUSleep(10);
    }
    // Textures go while their context lives.
    renderer.reset();
    // The registered pointer refers to a local of Run, so it is cleared before that local goes
    // away.
    zu::platform::gl::SetCurrentView(nullptr);
    return saved ? 0 : 1;
}

} // namespace

// Exit codes: 2 for a wrong command line, 1 for a failure while starting or running, 0 for
// success.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: zutexdemo <folder> [seconds] [--clip id] [--screenshot out.bmp]\n");
        return 2;
    }
    // The screenshot's path is taken from where the program was started.
    if (!options.screenshot.empty())
        options.screenshot = std::filesystem::absolute(options.screenshot).string();
    std::error_code error;
    // The loaders are given no folder, so the working folder is what leads them to the files. This
    // overload reports failure through the error code instead of throwing.
    std::filesystem::current_path(options.folder, error);
    if (error) {
        std::fprintf(stderr, "zutexdemo: cannot enter %s: %s\n", options.folder.c_str(), error.message().c_str());
        return 1;
    }
    if (zu::platform::gl::CWindow::Open("zutexdemo", kWindowWidth, kWindowHeight, false) == nullptr) {
        std::fprintf(stderr, "zutexdemo: no window: %s\n", zu::platform::gl::LastError().c_str());
        return 1;
    }
    // The view, scene and clip stage are locals of Run, so they are gone before the window is
    // closed.
    const int result = Run(options);
    zu::platform::gl::CWindow::Close();
    return result;
}
