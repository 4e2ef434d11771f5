#pragma once
// The application object: the one per process, named by g_Application.
//
// Its constructor reads game.xml from the bundle's resources folder,
// creates the per-user data folder, takes the folder's lock (one process of
// the game per folder) and, unless another process holds it, opens the log
// there (the lines logged before are kept for it). A game that cannot start
// (its folder cannot be entered, its game.pack is damaged, its game.xml is
// missing or unreadable, a file the game names as required is missing) gets
// no data folder, logs to the standard error stream, and its Init says why
// in a message box and fails; it owns the
// settings root, the resource declarations, the renderer and the widget
// manager, and holds the platform object (CSystemIntegration) the program
// hands it. It runs the program's life cycle: Init, Load, one Update and
// one Draw per turn of the platform's event loop, activation and
// minimizing, screen-mode changes, and Shutdown.
//
// The game derives its application from this class and overrides the
// virtual hooks (calling the base versions). Every log line of the class
// goes to the channel "app". Main thread only.
#include "zu/core/Settings.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/BaseWindow.h"

#include <boost/intrusive_ptr.hpp>

#include "zu/graphics/RenderTypes.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace zu::graphics {
class CRenderer;
}
namespace zu::gui {
class CWidgetManager;
}
namespace zu::lua {
class CLua;
}
namespace zu::misc {
class CFolderLock;
}

namespace zu::core {

class CAudioManager;
class CFontManager;
class CResourceDeclarations;
class CSystemIntegration;
class CTextureManager;
class CTimeManager;

class CApplication : public zu::gui::CApplicationLink
{
public:
    enum States
    {
        StateCreated = 0,
        StateLoading = 1,
        // Loading, and deactivated while in full screen.
        StateLoadingInactive = 2,
        StateLoaded = 3,
        StateShutDown = 4,
    };

    // The application only stores the level; 3 and more make the audio
    // manager write its statistics, and the game gates its diagnostics on it.
    enum DebugLevels
    {
        DebugNone = 0,
        DebugCheats = 1,
        DebugLight = 2,
        DebugHeavy = 3,
    };

    CApplication();
    // A game that cannot start without these files of its folder (paths as
    // the game pack takes them): one that is missing is the start problem,
    // found before the data folder is made.
    explicit CApplication(std::vector<std::string> requiredFiles);
    // Shutdown(); logs "app destroyed" and flushes the log.
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Hooks for the game.
    //
    // Lists the display modes, registers the widget kinds and starts the
    // platform; false when the game cannot start (CannotStart) or the
    // platform cannot start.
    virtual bool Init();
    virtual void Shutdown();
    // Called by Stop before the loop is told to end.
    virtual void OnClose();
    virtual void SaveAppState();
    // Hands the platform's current event to the widget manager while active,
    // not minimized and not shut down.
    virtual void WindowProc();
    // Run last by the script API's registration for every script state.
    virtual void DoCustomZULuaBinding(zu::lua::CLua& lua);
    // False vetoes a screen-mode change.
    virtual bool OnChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height);
    // The new effective activity, after Activate has acted on it.
    virtual void OnActivate(bool active);
    // Draws the window stack.
    virtual void DoDraw(zu::graphics::CRenderer* renderer) const;
    virtual void DoUpdate();
    virtual void DoLoad();

    // Must precede Init. The application neither owns nor deletes it.
    void SetSystemIntegration(CSystemIntegration* platform) { m_SystemIntegration = platform; }
    CSystemIntegration* GetSystemIntegration() const override { return m_SystemIntegration; }

    // The platform's main loop; returns when it stops. A forced end is over
    // then.
    void Run();
    // The program's end begins, before its Shutdown: the close has returned
    // and its saves are done. What the end runs from now on (the handlers of
    // the windows that go, the script states' close with their finalisers)
    // finds every line the close wrote in the log's file; it has
    // platform::sys::kEndMilliseconds, to the process's exit, before the end
    // watch's last resort ends the program (platform/sys/EndWatch.h); and a
    // next start on the data folder waits for this process to go rather than
    // take it for a running game (zu/misc/sys/FolderLock.h).
    void BeginProgramEnd();
    // OnClose, then the platform's Stop. The close runs once for the game's
    // end: a Stop made while it runs (a script's own, or a quit from outside
    // while the close asks the player) forces the end (EndNow), and one made
    // after it only stops the platform. The close begins free of every stop
    // made before it (mluabind::i::BeginClose).
    void Stop();
    // The game must end without waiting for anybody: a termination signal,
    // the system's quit, the player insisting. The platform stops, so the
    // close's questions answer 0 at once, and no message box waits
    // (platform/sys/MessageBox.h); the close runs, once, and its scripts
    // have kForcedEndMilliseconds to return, counted from the later of the
    // forcing and the close's start: then the scripts still running are
    // stopped, and the close goes on to its end (platform/sys/EndWatch.h).
    void EndNow();
    static constexpr uint32_t kForcedEndMilliseconds = 3000;
    // The player asks the game to end: the window's close box, or Quit.
    // pressTicks: when the player made the press, on the tick clock
    // (zu::GetTicksCount). Presses come in bursts: a press less than
    // kQuitBurstMilliseconds after the first press of a burst is of that
    // burst, so a double or triple click is one press, and a player who
    // keeps hammering makes a new one every half second. Before the close
    // this is Stop. While the close runs its questions wait for the player:
    // the first burst after the one that began the close does nothing, nor
    // does a further press of a burst; the next burst ends the game
    // (EndNow), so a question nobody can answer never shuts the player in.
    // True when the game is on its way out.
    bool PlayerQuits(uint32_t pressTicks);
    static constexpr uint32_t kQuitBurstMilliseconds = 500;
    void Load();
    // One frame, called through CSystemIntegration::AppUpdate.
    void Update() override;
    // One frame's picture, called through CSystemIntegration::AppDraw.
    void Draw() override;
    // Acts on a change of activity: the clock, the sound, the video, the
    // system cursor, then OnActivate.
    void Activate() override;
    // Active and not minimized.
    bool IsActive() const { return m_Active && !m_Minimized; }
    // True when the mode actually changed. A width or height of 0 asks for
    // full screen at the desktop's size.
    bool ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height);
    // The window system gave the view another size (a resize it made, or a
    // mode change that came out otherwise than asked): the renderer's
    // picture and the input mapping follow it.
    void ViewResized();
    // A full-screen request against the display modes, walked in order: the
    // first mode of the size and depth keeps the request; a size listed only
    // at the other depth takes that depth; a size not listed becomes the
    // last mode. With no mode listed the request stands.
    static void SnapFullscreenMode(const std::list<zu::graphics::Resolution>& modes, bool& bits32,
                                   unsigned long& width, unsigned long& height);
    // 0 removes the limit.
    void LimitFPS(unsigned long fps);
    // Shutdown at the end of the current or next Update.
    void SoftShutdown() { m_ShutdownRequested = true; }
    bool IsShutdown() const { return m_IsShutdown; }
    int GetState() const { return m_State; }

    // The switch happens at the widget manager's next Update.
    void SetMainWindow(boost::intrusive_ptr<zu::gui::CBaseWindow> window);
    boost::intrusive_ptr<zu::gui::CBaseWindow> GetMainWindow() override;
    // The innermost child window of the main window's chain; null without a main window.
    boost::intrusive_ptr<zu::gui::CBaseWindow> GetTopWindow() override;

    const std::wstring& GetProductName() const { return m_ProductName; }
    const std::wstring& GetWindowTitle() const { return m_WindowTitle; }
    // Major × 100 + minor.
    uint32_t GetVersion() const { return m_Version; }
    const std::wstring& GetFullVersion() const { return m_FullVersion; }
    // Without a trailing separator; empty when the game cannot start.
    const std::wstring& GetAppDataFolder() const { return m_DataFolder; }
    // Another process of the game holds the data folder (its saves and log):
    // this one leaves the log file alone, and Init tells the user and fails.
    bool IsAnotherInstanceRunning() const;
    // This process holds the data folder's lock: no other copy of the game
    // writes there while it runs.
    bool HoldsDataFolder() const;
    // The folder the game is read from (UTF-8), as the player knows it.
    const std::string& GetGameFolder() const { return m_GameFolder; }
    // Why the game cannot start, as found by the construction; empty when it can.
    const std::string& GetStartProblem() const { return m_StartProblem; }
    CSettings& GetSettings() { return *m_Settings; }
    const CSettings& GetSettings() const override { return *m_Settings; }
    zu::graphics::CRenderer* GetRenderer() { return m_Renderer.get(); }
    const zu::graphics::CRenderer* GetRenderer() const override { return m_Renderer.get(); }
    zu::gui::CWidgetManager& GetWidgetManager() { return *m_WidgetManager; }
    const zu::gui::CWidgetManager& GetWidgetManager() const { return *m_WidgetManager; }
    CResourceDeclarations& GetResourceDeclarations() { return *m_ResourceDeclarations; }
    const CResourceDeclarations& GetResourceDeclarations() const { return *m_ResourceDeclarations; }
    CTimeManager& GetTimeManager();
    CAudioManager& GetAudioManager();
    CFontManager& GetFontManager();
    CTextureManager& GetTextureManager();
    unsigned long GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(unsigned long level) { m_DebugLevel = uint32_t(level); }
    // The loading progress the game's loading window shows: done ÷ total.
    uint32_t GetLoadingStepsTotal() const { return m_LoadingStepsTotal; }
    uint32_t GetLoadingStepsDone() const { return m_LoadingStepsDone; }

    // What the platform sets through CSystemIntegration's support operations.
    bool GetMinimizedFlag() const override { return m_Minimized; }
    void SetMinimizedFlag(bool minimized) override { m_Minimized = minimized; }
    bool GetActiveFlag() const override { return m_Active; }
    void SetActiveFlag(bool active) override { m_Active = active; }

    // Every start that fails comes here (a second copy, which closes for the
    // one that runs, apart): an error line of the log, then an error box,
    // tell once that the game cannot start and why (a text naming the file
    // and the game's folder); false.
    static bool CannotStart(const std::string& problem);

protected:
    uint32_t m_LoadingStepsTotal = 0;
    uint32_t m_LoadingStepsDone = 0;

private:
    // Construction steps (ApplicationSettings.cpp). Problems found before the
    // log is open are kept in m_EarlyProblems and logged once it is.
    // FindGameFiles enters the game's folder, reads game.xml and looks for
    // the required files; what keeps the game from starting goes to
    // m_StartProblem.
    void FindGameFiles(const std::vector<std::string>& requiredFiles);
    void ReadSettings();
    void CreateDataFolder();
    void LockDataFolder();
    void OpenLog();
    // Windowed fitting of a requested mode to the screen (ApplicationScreenMode.cpp).
    void FitWindowedMode(unsigned long& width, unsigned long& height) const;
    // The end is forced from now on (EndNow), until EndOver.
    void ForceEnd();
    void EndOver();
    void DrawLetterboxBars(zu::graphics::CRenderer& renderer) const;

    int32_t m_State = StateCreated;
    std::wstring m_CompanyName;
    std::wstring m_ProductName;
    uint32_t m_Version = 0;
    std::wstring m_FullVersion;
    std::wstring m_WindowTitle;
    std::unique_ptr<CSettings> m_Settings;
    std::unique_ptr<CResourceDeclarations> m_ResourceDeclarations;
    CSystemIntegration* m_SystemIntegration = nullptr;
    std::unique_ptr<zu::graphics::CRenderer> m_Renderer;
    std::unique_ptr<zu::gui::CWidgetManager> m_WidgetManager;
    bool m_Minimized = false;
    bool m_Active = true;
    bool m_EffectiveActivity = true;
    bool m_PausedByDeactivation = false;
    uint32_t m_DebugLevel = DebugNone;
    bool m_IsShutdown = false;
    bool m_ShutdownRequested = false;
    // Where Stop's close is: it runs once.
    enum CloseState
    {
        CloseNotRun,
        CloseRunning,
        CloseDone,
    };
    CloseState m_Close = CloseNotRun;
    // The player's presses to end (PlayerQuits), by burst: none yet; the
    // last burst asked; the last burst, made while the close runs, waited.
    enum class QuitPresses
    {
        None,
        Asked,
        Waited,
    };
    QuitPresses m_QuitPresses = QuitPresses::None;
    uint32_t m_QuitBurstStart = 0;
    // EndNow's, or a Stop's during the close, until the loop has ended.
    bool m_EndForced = false;
    std::wstring m_DataFolder;
    std::unique_ptr<zu::misc::CFolderLock> m_DataFolderLock; // from construction to destruction
    std::string m_GameFolder;
    std::string m_StartProblem;
    std::vector<std::string> m_EarlyProblems;
};

// The application object; null before one is constructed and after it is gone.
extern CApplication* g_Application;

} // namespace zu::core
