// zulayout [folder] [--report file] [--screenshots folder]: the engine's
// application and window loop on a small test layout, until the demo game
// exists. The folder (by default the working directory) holds game.xml and
// properties/resources.xml with the layout's textures and custom cursors.
//
// The layout: a window of 1024 x 768 with a logo and three tiles to click.
// f switches between the window and full screen, p saves a screenshot of
// the shown frame, Escape, Command(Super)-Q or the close box quit. What the
// widgets see is reported on the standard output (or in the report file).
#include "LayoutApp.h"
#include "LayoutWindow.h"
#include "Report.h"

#include "platform/sys/Bundle.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Options
{
    std::string folder;
    std::string report;
    std::string screenshots = ".";
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const bool last = i + 1 == argc;
        if (std::strcmp(argv[i], "--report") == 0 && !last)
            options.report = argv[++i];
        else if (std::strcmp(argv[i], "--screenshots") == 0 && !last)
            options.screenshots = argv[++i];
        else if (options.folder.empty() && argv[i][0] != '-')
            options.folder = argv[i];
        else
            return false;
    }
    return true;
}

int Run(const Options& options)
{
    // The platform object outlives the application, which shuts it down.
    zu::core::CStandaloneApplicationMacOSX shell;
    zu::core::CTextureDeclarationsLoader textures;
    layout::CLayoutApp app(options.screenshots);
    app.SetSystemIntegration(&shell);
    app.LimitFPS(60);
    if (!app.Init()) {
        std::fprintf(stderr, "zulayout: the application cannot start (its log is in %ls)\n",
                     app.GetAppDataFolder().c_str());
        return 1;
    }
    if (textures.LoadData())
        zu::core::g_TextureManager::Instance().CreateTextures(textures);
    zu::gui::g_Cursor::Instance()->EnableCustomCursors(true);
    app.GetRenderer()->SetSourceResolution(1024, 768);
    if (!app.ChangeScreenMode(false, true, 1024, 768)) {
        std::fprintf(stderr, "zulayout: the window cannot be opened (its log is in %ls)\n",
                     app.GetAppDataFolder().c_str());
        return 1;
    }
    layout::Report("window %lu %lu", app.GetRenderer()->GetWidth(), app.GetRenderer()->GetHeight());

    layout::CLayoutWindow::Actions actions;
    actions.toggleFullScreen = [&app] { app.ToggleFullScreen(); };
    actions.screenshot = [&app] { app.RequestScreenshot(); };
    actions.quit = [&app] { app.Stop(); };
    app.SetMainWindow(new layout::CLayoutWindow(actions));
    app.Run();
    app.Shutdown();
    layout::Report("exit");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: zulayout [folder] [--report file] [--screenshots folder]\n");
        return 2;
    }
    // Paths given on the command line are taken from where the program was started.
    if (!options.report.empty())
        options.report = std::filesystem::absolute(options.report).string();
    options.screenshots = std::filesystem::absolute(options.screenshots).string();
    if (!options.folder.empty())
        setenv(platform::sys::kResourcesFolderVariable, options.folder.c_str(), 1);
    if (!layout::OpenReport(options.report)) {
        std::fprintf(stderr, "zulayout: cannot write %s\n", options.report.c_str());
        return 1;
    }
    return Run(options);
}
