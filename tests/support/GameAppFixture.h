#pragma once
// The game's application object on a game folder written by the test: a
// fresh resources folder (ZU_RESOURCES, also the working directory) with
// game.xml, the settings files of properties/ and the font "basefont" (its
// characters are the digits and "A", each a white block 8 × 10 advancing
// 10), per-user data in a fresh
// folder (XDG_DATA_HOME, which is also the data folder, game.xml naming no
// company or product), a fake platform that notes each screen-mode change
// in the log, a clock stepped by hand, and message boxes caught.
#include "game/App.h"
#include "support/ApplicationFixture.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zu::test {

// Writes "platform: screen mode <w> x <h>" into the log before each change.
class LoggingModePlatform : public ModePlatform
{
public:
    bool ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height) override;
};

class GameAppFixture : public ::testing::Test
{
protected:
    // The folders, and a game whose game.xml holds `settings` and whose
    // settings files of properties/ are empty; its scripts/main.lua has an
    // empty Init and nothing else.
    GameAppFixture();
    ~GameAppFixture() override;

    // game.xml with a settings element of these attributes.
    void WriteSettings(const std::string& attributes);
    // A file of the resources folder.
    void Write(const std::string& path, const std::string& text) { resources.Write(path, text); }

    // The application on the fake platform, not yet initialised.
    game::CApp& Make();
    // Make and Init, without a frame-rate limit, so test frames do not wait.
    game::CApp& Start();

    // The application's log so far.
    std::string Log() const;
    // Each text is found in the log after the one before it.
    ::testing::AssertionResult LogHoldsInOrder(const std::vector<std::string>& texts) const;
    // The folder of the player's saves.
    std::string SavesFolder() const { return userData.Path() + "/saves"; }

    TempDir resources;
    TempDir userData;
    ScopedEnvironment environment;
    ManualTimeClock clock;
    LoggingModePlatform platform;
    MessageRecorder boxes;
    // Destroyed first, while the folders and the platform still exist.
    std::unique_ptr<game::CApp> app;

private:
    WorkingDirectory m_InResources;
    TimeClockGuard m_ClockGuard;
};

} // namespace zu::test
