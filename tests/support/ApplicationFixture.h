#pragma once
// An application built in a fresh resources folder (ZU_RESOURCES) with its
// per-user data in a fresh folder (XDG_DATA_HOME), on a fake platform that
// records the screen modes it is asked for, with the clock stepped by hand.
#include "support/FakeSystemIntegration.h"
#include "support/ManualTimeClock.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/core/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zu::test {

class ModePlatform : public FakeSystemIntegration
{
public:
    struct Mode
    {
        bool fullscreen;
        bool bits32;
        unsigned long width;
        unsigned long height;
    };

    bool ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height) override
    {
        modes.push_back(Mode{fullscreen, bits32, width, height});
        return !refuses && FakeSystemIntegration::ChangeScreenMode(fullscreen, bits32, width, height);
    }
    bool GetOriginalDesktopDimentions(unsigned long& width, unsigned long& height) override
    {
        width = desktopWidth;
        height = desktopHeight;
        return true;
    }
    void AdjustClientRectToWindow(zu::misc::Rect<int>& rect) override { rect.height += titleBar; }
    void GetDesktopWindowedSpace(zu::misc::Rect<int>& rect) override { rect = windowedSpace; }

    std::vector<Mode> modes;
    bool refuses = false;
    unsigned long desktopWidth = 1280;
    unsigned long desktopHeight = 1024;
    int titleBar = 0;
    zu::misc::Rect<int> windowedSpace = zu::misc::Rect<int>(0, 0, 4096, 4096);
};

class TestApplication : public zu::core::CApplication
{
public:
    void OnActivate(bool active) override { activations.push_back(active); }
    void OnClose() override
    {
        ++closes;
        if (onClose)
            onClose();
    }
    void DoUpdate() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    void DoLoad() override
    {
        CApplication::DoLoad();
        if (onLoad)
            onLoad();
    }
    bool OnChangeScreenMode(bool, bool, unsigned long, unsigned long) override { return !vetoes; }
    void DoDraw(zu::graphics::CRenderer* renderer) const override
    {
        if (onDraw)
            onDraw(renderer);
        else
            CApplication::DoDraw(renderer);
    }

    std::vector<bool> activations;
    int closes = 0;
    int updates = 0;
    bool vetoes = false;
    std::function<void()> onUpdate;
    std::function<void()> onClose;
    std::function<void()> onLoad;
    std::function<void(zu::graphics::CRenderer*)> onDraw;
};

class ApplicationFixture : public ::testing::Test
{
protected:
    ApplicationFixture() : m_InResources(resources.Path()), m_ClockGuard(clock)
    {
        environment.Set("ZU_RESOURCES", resources.Path());
        environment.Set("XDG_DATA_HOME", userData.Path());
    }
    // An application gone while inactive would leave the one clock paused.
    ~ApplicationFixture() override
    {
        if (application) {
            platform.MinimizeApp(false);
            platform.ActivateApp(true);
        }
    }

    // game.xml with a settings element of these attributes.
    void WriteSettings(const std::string& attributes)
    {
        resources.Write("game.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings " + attributes + "/>\n");
    }

    // The application, on the fake platform unless another is given.
    TestApplication& Make(zu::core::CSystemIntegration* on = nullptr)
    {
        application = std::make_unique<TestApplication>();
        application->SetSystemIntegration(on != nullptr ? on : &platform);
        return *application;
    }

    TempDir resources;
    TempDir userData;
    ScopedEnvironment environment;
    ManualTimeClock clock;
    ModePlatform platform;
    // Destroyed first, while the folders and the platform still exist.
    std::unique_ptr<TestApplication> application;

private:
    WorkingDirectory m_InResources;
    TimeClockGuard m_ClockGuard;
};

} // namespace zu::test
