#pragma once
// The game's application object: the one subclass of the framework's
// application in the program, made by main and alive for the whole run.
//
// Init is the game's start-up, in a fixed order: the platform object and the
// frame-rate limit, the settings files of properties/, the script state
// "main" with the framework's, the game's and the quest engine's script
// APIs, the saves folder (none when the data folder could not be made: the
// stores then read nothing and every save fails), the init script's say on
// whether saves are used, options, profiles and records, the main script
// and its Init(app), and the resource declarations with the resources they
// declare. Each frame it runs the music, the main script's file-change
// check, the quest engine's script threads and its effects, and draws the
// frame-rate text when the settings and the debug level ask for it. Closing
// calls quest.OnClose of the main state; activity changes call
// game.OnActivate of the level state "qe_level" when one exists.
//
// Start-up log lines go to the channel "app" at the trace level. Main
// thread only.
#include "zu/core/Application.h"
#include "zu/misc/String.h"

#include <memory>

namespace zu::core {
class CGroupTimer;
class CTimer;
} // namespace zu::core
namespace zu::graphics {
class CFont;
}

namespace game {

// The frame-rate text: wanted (settings show_fps), its font (show_fps_font),
// the frames counted in the current interval, and the count of the last
// finished interval of more than one second, which is the number shown.
extern bool g_ShowFPS;
extern zu::String<char, 88> g_FPSFont;
extern int g_RenderCount;
extern int g_CurFPS;

class CApp : public zu::core::CApplication
{
public:
    // Record and playback of a level; nothing in the engine leaves StateNormal.
    enum States
    {
        StateNormal = 0,
        StateRecord = 1,
        StatePlayback = 2,
    };

    typedef zu::String<char, 88> LevelId;

    // The game's folders and log come from game.xml (the framework's
    // application). Init makes the platform's own shell, unless a platform
    // object is given here (tests): that one must outlive the application.
    explicit CApp(zu::core::CSystemIntegration* platform = nullptr);
    // Flushes the standard streams and destroys the main script state.
    ~CApp() override;

    // The whole start-up; false when the framework's Init fails or the game
    // has no scripts/main.lua with a function Init (said in an error box).
    bool Init() override;
    void OnClose() override;
    void WindowProc() override;
    void OnActivate(bool active) override;
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    void DoUpdate() override;
    void DoLoad() override;

    // The custom cursors from the textures that now exist, then the main
    // script's Run(). The loading window calls it once, when loading and
    // its story are over.
    void RunLoadScript();
    // The rate-the-game prompt when it is due.
    void ProcessRateMyApp();

    // The record/playback state (hides the framework's loading state, which
    // stays reachable as CApplication::GetState).
    int GetState() const { return m_GameState; }
    const LevelId& GetStateLevel() const { return m_StateLevel; }
    void RecordLevel(const LevelId& level);
    // Also keeps message boxes from showing for the rest of the run.
    void PlaybackLevel(const LevelId& level);

    // Decided once by the init script's ShoudDisableSaves.
    bool AreSavesDisabled() const { return m_SavesDisabled; }
    // Whether the close's quest.OnClose ended by an error raised in it (a
    // stop of the scripts among them): what it had still to do, its save
    // as a rule, was not done.
    bool CloseCutShort() const { return m_CloseCutShort; }
    // Null before Init has made it.
    zu::lua::CLua* GetMainLua() const { return m_MainLua.get(); }

private:
    void LoadSettingsFile(const char* path);
    void BindScripts();
    // The saves folder of the data folder, made when missing; empty, with
    // one error line, when there is no data folder.
    std::wstring PrepareSavesFolder() const;
    void DecideSaves();
    void LoadPlayerState(const std::wstring& savesFolder);
    // False when the game cannot start: the script has no Init.
    bool RunMainScript();
    void ReadFrameRateSettings();
    void LoadResources();
    // The frame-rate text of one frame.
    void DrawFrameRate(zu::graphics::CRenderer* renderer) const;

    zu::core::CGroupTimer* m_MainTimer = nullptr;
    std::unique_ptr<zu::lua::CLua> m_MainLua;
    int m_GameState = StateNormal;
    LevelId m_StateLevel;
    bool m_SavesDisabled = false;
    bool m_CloseCutShort = false;

    // The platform object Init uses: the given one, or the shell it made.
    zu::core::CSystemIntegration* m_GivenPlatform;
    std::unique_ptr<zu::core::CSystemIntegration> m_OwnPlatform;

    // The frame-rate text's font (looked up until found), its timer under
    // the root group, and the timer's time when the current interval began.
    mutable const zu::graphics::CFont* m_FPSFontItem = nullptr;
    mutable zu::core::CTimer* m_FPSTimer = nullptr;
    mutable float m_FPSIntervalStart = 0;
};

} // namespace game
