/*
 * Starts the demo game on a fake platform and a manual clock, and drives it frame by frame. Start
 * has to come before anything that sends input, runs frames or draws, since these use the
 * application it creates. Input goes straight to the widget manager, and its effects show in the
 * frames run afterwards, in the log file or in the pixels Draw returns.
 */
#include "support/DemoGameFixture.h"

#include "game/LoadWindow.h"
#include "game/ProfileManager.h"
#include "support/SoundFixture.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/WidgetManager.h"

namespace zu::test {

DemoGameFixture::DemoGameFixture(const std::string& language) : m_ClockGuard(clock)
{
    UseAudioLibraryWithoutDevice();
    environment.Set("XDG_DATA_HOME", userData.Path());
    environment.Set("LANGUAGE", language);
    // The profile manager is global and outlives a single test, so it is cleared for each new
    // fixture.
    game::g_ProfileManager::Instance().Clear();
}

// Covers tests that end early or never call Stop; after an explicit Stop this does nothing.
DemoGameFixture::~DemoGameFixture()
{
    Stop();
}

void DemoGameFixture::Start(const std::string& folder)
{
    environment.Set("ZU_RESOURCES", folder);
    // The resource variable and the working directory are set before the application is
    // constructed, so it already starts inside the folder.
    m_InGame = std::make_unique<WorkingDirectory>(folder);
    app = std::make_unique<game::CApp>(&platform);
    // A failed ASSERT leaves only this function, so a caller that must not go on has to check
    // HasFatalFailure.
    ASSERT_TRUE(view.IsReady());
    ASSERT_TRUE(app->Init());
    app->LimitFPS(0);
    platform.m_ClientRect = zu::misc::Rect<int>(0, 0, kWidth, kHeight);
    app->ChangeScreenMode(false, true, kWidth, kHeight);
    const zu::core::CSettings& settings = app->GetSettings();
    const boost::intrusive_ptr<game::CLoadWindow> window(new game::CLoadWindow(false));
    window->Load(settings.GetChildByAttribute("window", "id", "loading", true), settings.GetChild("GUITemplates"));
    app->SetMainWindow(window);
}

void DemoGameFixture::Stop()
{
    if (!app)
        return;
    // An application gone while inactive would leave the one clock paused.
    platform.MinimizeApp(false);
    platform.ActivateApp(true);
    app->Stop();
    app->Shutdown();
    // The empty pointer is what makes a second Stop return at once.
    app.reset();
}

// At least one frame runs before the log is searched, even if the text is there already. At 40 ms
// a frame, 25 frames cover one second of game time.
bool DemoGameFixture::RunUntil(const std::string& text, int frames, size_t from)
{
    for (int frame = 0; frame < frames; ++frame) {
        Run(1);
        if (Log().find(text, from) != std::string::npos)
            return true;
    }
    return false;
}

void DemoGameFixture::Run(int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        // The clock moves first, so the update already sees the 40 ms as passed.
        clock.Advance(kFrame);
        app->Update();
    }
}

void DemoGameFixture::Send(uint32_t type, int x, int y)
{
    zu::core::EventInformation record = FakeSystemIntegration::MouseRecord(type, x, y, kHeight);
    app->GetWidgetManager().HandleEvent(record);
}

// Move, press and release each get a frame of their own, so a click takes 120 ms of game time.
void DemoGameFixture::Click(int x, int y)
{
    Send(zu::core::EventMouseMoved, x, y);
    Run(1);
    Send(zu::core::EventLeftMouseDown, x, y);
    Run(1);
    Send(zu::core::EventLeftMouseUp, x, y);
    Run(1);
}

void DemoGameFixture::Move(int x, int y)
{
    Send(zu::core::EventMouseMoved, x, y);
    Run(1);
}

void DemoGameFixture::Type(const std::u16string& text)
{
    // One key per UTF-16 unit: a character outside the basic plane goes out as two keys.
    for (const char16_t character : text) {
        const std::u16string key(1, character);
        zu::core::EventInformation press = FakeSystemIntegration::KeyRecord(zu::core::EventKeyDown, key);
        app->GetWidgetManager().HandleEvent(press);
        zu::core::EventInformation release = FakeSystemIntegration::KeyRecord(zu::core::EventKeyUp, key);
        app->GetWidgetManager().HandleEvent(release);
        Run(1);
    }
}

std::string DemoGameFixture::Log() const
{
    // Without the flush, lines still buffered would be absent from the file read next.
    zu::diag::g_Log::Instance().Flush();
    return ReadFile(userData.File("Zu/Demo/log.zulog"));
}

std::vector<Rgba> DemoGameFixture::Draw()
{
    zu::graphics::CRenderer& renderer = *app->GetRenderer();
    EXPECT_TRUE(renderer.BeginScene());
    app->DoDraw(&renderer);
    renderer.Flush();
    std::vector<Rgba> pixels = view.ReadPixels();
    renderer.EndScene();
    return pixels;
}

} // namespace zu::test
