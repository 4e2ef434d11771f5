#pragma once
// The demo game (demo/ or the pack the build makes of it) started as the
// program starts it: the game application, then the loading window of the
// layout "loading" as the main window. The clock is stepped by hand, frames
// are drawn into a 1024 x 768 offscreen picture on demand, the mouse and the
// keyboard reach the widget manager as the platform's events do, and the
// per-user data lives in a fresh folder. The game pack is one per process:
// a test program starts either the loose files or the pack, not both.
#include "game/App.h"
#include "support/GLTestContext.h"
#include "support/GameAppFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zu::test {

class DemoGameFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr int kFrame = 40;
    // Two splash logos of four seconds, then loading: well inside a minute.
    static constexpr int kFramesToTheMenu = 60 * 1000 / kFrame;

    // The user's language for the game's texts.
    explicit DemoGameFixture(const std::string& language = "en");
    ~DemoGameFixture() override;

    // The game in `folder` started; the application is ready for frames.
    void Start(const std::string& folder);
    // Ends the application as the program does after its loop.
    void Stop();
    // Frames of kFrame ms until the log holds the text after the position
    // `from`; false when it never does within `frames`.
    bool RunUntil(const std::string& text, int frames, size_t from = 0);
    // Frames of kFrame ms.
    void Run(int frames);

    // A left click at a point of the 1024 x 768 picture (origin top left).
    void Click(int x, int y);
    // The mouse moved to a point of the picture, then one frame.
    void Move(int x, int y);
    // Characters typed, one key each.
    void Type(const std::u16string& text);

    std::string Log() const;
    // One frame drawn and read back, row 0 at the top.
    std::vector<Rgba> Draw();
    static Rgba At(const std::vector<Rgba>& pixels, int x, int y) { return pixels[size_t(y) * kWidth + x]; }

    TempDir userData;
    ScopedEnvironment environment;
    ManualTimeClock clock;
    LoggingModePlatform platform;
    MessageRecorder boxes;
    GLTestContext view{kWidth, kHeight};
    // Destroyed first, while the folders and the platform still exist.
    std::unique_ptr<game::CApp> app;

private:
    void Send(uint32_t type, int x, int y);

    std::unique_ptr<WorkingDirectory> m_InGame;
    TimeClockGuard m_ClockGuard;
};

} // namespace zu::test
