#pragma once
// The application as the toolkit and the platform see it, for tests: it
// links itself (zu/gui/ApplicationLink.h) while it lives, owns a widget
// manager and a fake platform whose events go to that manager, and each
// frame updates the manager and then the time manager, on a clock that
// moves `frameMilliseconds` per frame.
#include "support/FakeSystemIntegration.h"
#include "support/ManualTimeClock.h"
#include "zu/core/Settings.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/WidgetManager.h"

#include <functional>

namespace zu::test {

class FakeApplication : public zu::gui::CApplicationLink
{
public:
    FakeApplication();
    ~FakeApplication() override;
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    const zu::core::CSettingsGroup& GetSettings() const override { return settings; }
    zu::core::CSystemIntegration* GetSystemIntegration() const override { return platformLinked ? &platform : nullptr; }
    boost::intrusive_ptr<zu::gui::CBaseWindow> GetMainWindow() override { return manager.GetMainWindow(); }
    // The end of the chain of child windows from the manager's main window.
    boost::intrusive_ptr<zu::gui::CBaseWindow> GetTopWindow() override;
    const zu::graphics::CRenderer* GetRenderer() const override { return renderer; }
    bool GetMinimizedFlag() const override { return minimized; }
    void SetMinimizedFlag(bool value) override { minimized = value; }
    bool GetActiveFlag() const override { return active; }
    void SetActiveFlag(bool value) override { active = value; }
    void Activate() override { ++activations; }
    void Update() override;
    void Draw() override { ++draws; }

    zu::core::CSettings settings;
    mutable FakeSystemIntegration platform;
    bool platformLinked = true;
    zu::gui::CWidgetManager manager;
    // What GetRenderer answers; none unless a test sets one.
    const zu::graphics::CRenderer* renderer = nullptr;
    ManualTimeClock clock;
    TimeClockGuard clockGuard;
    int frameMilliseconds = 20;
    bool minimized = false;
    bool active = true;
    int activations = 0;
    int updates = 0;
    int draws = 0;
    // Run at the end of each frame.
    std::function<void()> onUpdate;
};

} // namespace zu::test
