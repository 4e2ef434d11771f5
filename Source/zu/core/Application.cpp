// The application's life cycle: construction, Init, the frame, activation
// and Shutdown. The settings of the construction are read in
// ApplicationSettings.cpp, screen modes changed in ApplicationScreenMode.cpp.
#include "zu/core/Application.h"

#include "zu/core/AudioManager.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/SystemIntegration.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/core/mac/FPSLimit.h"
#include "platform/sys/EndWatch.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/diag/RenderSnapshot.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/VideoPlayer.h"
#include "zu/graphics/ViewHook.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/gui/WidgetManager.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/RunningScripts.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/sys/FolderLock.h"
#include "zu/misc/sys/Time.h"
#include "zu/misc/unicode.h"

#include <cstdlib>

namespace zu::core {

CApplication* g_Application = nullptr;

namespace {

constexpr const char* kLogTag = "app";
// What an inactive or minimized application sleeps per loop turn.
constexpr unsigned long kInactiveSleepMs = 50;

std::wstring ReportFolder()
{
    return g_Application != nullptr ? g_Application->GetAppDataFolder() : std::wstring();
}

unsigned DebugLevel()
{
    return g_Application != nullptr ? unsigned(g_Application->GetDebugLevel()) : 0;
}

void Log(zu::diag::LogLevel level, const char* text)
{
    zu::diag::g_Log::Instance().LogA(kLogTag, level, "%s", text);
}

} // namespace

CApplication::CApplication() : CApplication(std::vector<std::string>()) {}

CApplication::CApplication(std::vector<std::string> requiredFiles)
    : m_Settings(new CSettings())
    , m_ResourceDeclarations(new CResourceDeclarations())
    , m_Renderer(new zu::graphics::CRenderer())
    , m_WidgetManager(new zu::gui::CWidgetManager())
{
    // What is logged before the log's file opens (the game pack's own
    // report among it) is kept for the file.
    zu::diag::g_Log::Instance().KeepEarlyLines();
    // The renderer reports its letterboxing to the widget manager.
    zu::graphics::SetViewHook(m_WidgetManager.get());
    std::srand(unsigned(g_TimeManager::Instance().GetTime()));

    g_Application = this;
    zu::gui::SetApplicationLink(this);
    zu::diag::SetRenderSnapshotFolderSource(&ReportFolder);
    SetAudioDebugLevelSource(&DebugLevel);

    FindGameFiles(requiredFiles);
    ReadSettings();
    // A game that cannot start writes nothing: no data folder, no log file.
    if (m_StartProblem.empty()) {
        CreateDataFolder();
        LockDataFolder();
    }
    OpenLog();
}

CApplication::~CApplication()
{
    Shutdown();
    Log(zu::diag::LogInfo, "app destroyed");
    zu::diag::g_Log::Instance().Flush();

    // Nothing may reach this object once it is gone.
    if (zu::gui::GetApplicationLink() == this)
        zu::gui::SetApplicationLink(nullptr);
    if (g_Application == this) {
        g_Application = nullptr;
        zu::diag::SetRenderSnapshotFolderSource(nullptr);
        SetAudioDebugLevelSource(nullptr);
    }
    if (zu::graphics::GetViewHook() == m_WidgetManager.get())
        zu::graphics::SetViewHook(nullptr);
}

bool CApplication::IsAnotherInstanceRunning() const
{
    return m_DataFolderLock && m_DataFolderLock->GetState() == zu::misc::CFolderLock::State::HeldElsewhere;
}

bool CApplication::HoldsDataFolder() const
{
    return m_DataFolderLock && m_DataFolderLock->GetState() == zu::misc::CFolderLock::State::Held;
}

bool CApplication::Init()
{
    if (!m_StartProblem.empty())
        return CannotStart(m_StartProblem);
    if (IsAnotherInstanceRunning()) {
        // As a second launch brings the running game forward elsewhere: the
        // copy that runs keeps its saves, which this one would overwrite.
        zu::diag::message::ShowFormatA("Error",
                                       "The game already runs on %s. Switch to the running game; this copy "
                                       "closes so that no player's progress is overwritten.",
                                       zu::misc::WStringToUTF8(m_DataFolder).c_str());
        return false;
    }
    Log(zu::diag::LogInfo, "app init...");
    m_Renderer->Init();
    zu::gui::loader::Initialize();

    bool onDemand = true;
    const CSettingsGroup& settings = m_Settings->GetChild("settings");
    if (settings.IsValue("all_on_demand"))
        onDemand = settings.GetValue("all_on_demand") == "true";

    if (m_SystemIntegration == nullptr) {
        Log(zu::diag::LogError, "error in m_SystemIntegration->Init");
        return false;
    }
    if (!m_SystemIntegration->EnsureSingleInstance())
        return false;
    if (!m_SystemIntegration->Init()) {
        Log(zu::diag::LogError, "error in m_SystemIntegration->Init");
        return false;
    }
    g_TextureManager::Instance().SetAllOnDemand(onDemand);
    g_AudioManager::Instance().SetAllOnDemand(onDemand);
    Log(zu::diag::LogInfo, "app init complete...");
    return true;
}

bool CApplication::CannotStart(const std::string& problem)
{
    // The error line comes first, so a game killed while the box is up has
    // it; the box is logged too and, shown, reaches the standard error stream.
    const std::string text = "The game cannot start: " + problem + ".";
    Log(zu::diag::LogError, text.c_str());
    zu::diag::message::ShowA("Error", text.c_str());
    return false;
}

void CApplication::Run()
{
    if (m_SystemIntegration != nullptr)
        m_SystemIntegration->Run();
    // The loop has ended: what was forced to end has.
    EndOver();
}

void CApplication::BeginProgramEnd()
{
    zu::diag::g_Log::Instance().Flush();
    if (m_DataFolderLock)
        m_DataFolderLock->MarkEnding();
    ::platform::sys::EndBegins(::platform::sys::kEndMilliseconds);
}

void CApplication::Stop()
{
    // A stop while the close runs is the system's quit, a script that will
    // not wait for the close's questions, or the player insisting.
    if (m_Close == CloseRunning)
        ForceEnd();
    if (m_Close == CloseNotRun) {
        m_Close = CloseRunning;
        // The close saves: it has its whole bound, whatever a stop made
        // before it was for (a script stopped where it ran on may be the
        // one this close runs inside).
        mluabind::i::BeginClose(kForcedEndMilliseconds);
        OnClose();
        mluabind::i::EndClose();
        m_Close = CloseDone;
    }
    if (m_SystemIntegration != nullptr)
        m_SystemIntegration->Stop();
}

void CApplication::EndNow()
{
    ForceEnd();
    // Stopped first, the platform runs no further turn: the close's
    // questions answer 0 at once.
    if (m_SystemIntegration != nullptr)
        m_SystemIntegration->Stop();
    Stop();
}

void CApplication::ForceEnd()
{
    if (m_EndForced)
        return;
    m_EndForced = true;
    ::platform::sys::ForceEnd(kForcedEndMilliseconds);
}

void CApplication::EndOver()
{
    // Also when the end watch forced the end itself (a signal during the close).
    m_EndForced = false;
    ::platform::sys::EndOver();
}

bool CApplication::PlayerQuits(uint32_t pressTicks)
{
    // Presses less than kQuitBurstMilliseconds after the first of a burst
    // are of that burst: a double click is one press, and one who keeps
    // hammering still starts a new burst every so often.
    const bool sameBurst =
        m_QuitPresses != QuitPresses::None && pressTicks - m_QuitBurstStart < kQuitBurstMilliseconds;
    if (!sameBurst)
        m_QuitBurstStart = pressTicks;
    if (m_Close != CloseRunning) {
        m_QuitPresses = QuitPresses::Asked;
        Stop();
        return true;
    }
    if (sameBurst || m_QuitPresses != QuitPresses::Waited) {
        m_QuitPresses = sameBurst ? m_QuitPresses : QuitPresses::Waited;
        Log(zu::diag::LogInfo, "the player asks to leave again: the close's questions wait");
        return false;
    }
    Log(zu::diag::LogInfo, "the player insists on leaving: the close goes on without its questions");
    EndNow();
    return true;
}

void CApplication::Load()
{
    Log(zu::diag::LogInfo, "loading...");
    m_State = StateLoading;
    DoLoad();
    if (m_State != StateShutDown)
        m_State = StateLoaded;
    Log(zu::diag::LogInfo, "loading complete");
}

void CApplication::WindowProc()
{
    if (m_SystemIntegration == nullptr)
        return;
    EventInformation& record = m_SystemIntegration->GetCurrentEvent();
    if (!m_IsShutdown && !m_Minimized && m_Active)
        m_WidgetManager->HandleEvent(record);
    m_SystemIntegration->DefaultWindowProc();
}

void CApplication::Update()
{
    // Every turn, the inactive ones too: a kill or a crash then loses only the last moment's lines.
    zu::diag::g_Log::Instance().FlushIfDue();
    if (m_Minimized || !m_Active) {
        zu::ZUSleep(kInactiveSleepMs);
        if (m_State != StateLoading && m_State != StateLoadingInactive)
            return;
    }
    g_FPSLimit.Wait();
    zu::lua::CLua::UpdateLuas();
    m_WidgetManager->Update();
    g_TimeManager::Instance().Update();
    g_AudioManager::Instance().Update();
    g_TextureManager::Instance().Update();
    DoUpdate();

    if (m_SystemIntegration != nullptr) {
        zu::misc::Vector<int> mouse;
        m_SystemIntegration->GetMouseCursorPos(mouse);
        m_SystemIntegration->ScreenCoordsIntoClient(mouse);
        zu::misc::Rect<int> client;
        m_SystemIntegration->GetWindowClientRect(client);
        // Outside the window the cursor is the system's business.
        if (mouse.x >= client.x && mouse.x < client.x + client.width && mouse.y >= client.y &&
            mouse.y < client.y + client.height)
            zu::gui::g_Cursor::Instance()->ApplyCursor();
    }

    if (m_ShutdownRequested)
        Shutdown();
}

void CApplication::Draw()
{
    if (m_IsShutdown || m_Minimized || !m_Renderer->BeginScene())
        return;
    DoDraw(m_Renderer.get());
    if (!m_Minimized && m_Active)
        zu::gui::g_Cursor::Instance()->Draw(m_Renderer.get());
    DrawLetterboxBars(*m_Renderer);
    m_Renderer->EndScene();
}

void CApplication::DrawLetterboxBars(zu::graphics::CRenderer& renderer) const
{
    const zu::misc::Rect<float> active = renderer.GetActiveRect();
    const zu::misc::Vector<int> source = renderer.GetSourceResolution();
    const zu::misc::Vector<float>& scale = renderer.GetScale();
    const float width = float(source.x);
    const float height = float(source.y);
    const zu::graphics::Color black(0, 0, 0, 255);
    typedef zu::misc::Vector<float> Point;
    if (active.x > 0) {
        const float bar = active.x / scale.x;
        renderer.RenderFilledPoly4(zu::misc::Poly4FromPoints(Point(-bar, 0), Point(0, 0), Point(0, height),
                                                             Point(-bar, height)),
                                   black);
        renderer.RenderFilledPoly4(zu::misc::Poly4FromPoints(Point(width, 0), Point(width + bar, 0),
                                                             Point(width + bar, height), Point(width, height)),
                                   black);
    } else if (active.y > 0) {
        const float bar = active.y / scale.y;
        renderer.RenderFilledPoly4(zu::misc::Poly4FromPoints(Point(0, -bar), Point(width, -bar), Point(width, 0),
                                                             Point(0, 0)),
                                   black);
        renderer.RenderFilledPoly4(zu::misc::Poly4FromPoints(Point(0, height), Point(width, height),
                                                             Point(width, height + bar), Point(0, height + bar)),
                                   black);
    }
}

void CApplication::Activate()
{
    const bool now = m_Active && !m_Minimized;
    if (now == m_EffectiveActivity)
        return;
    m_EffectiveActivity = now;

    // Loading goes on in the background: its clock keeps running.
    if (!(m_State == StateLoading && !now))
        g_TimeManager::Instance().Pause(!now);

    if (now) {
        if (m_State == StateLoadingInactive)
            m_State = StateLoading;
        if (m_PausedByDeactivation) {
            g_AudioManager::Instance().PauseAll(false);
            zu::graphics::CVideoPlayer::Resume();
            m_PausedByDeactivation = false;
        }
    } else {
        if (m_Renderer->IsFullscreen() && m_State == StateLoading)
            m_State = StateLoadingInactive;
        if (m_SystemIntegration != nullptr)
            m_SystemIntegration->ShowSysCursor(true);
        if (!m_PausedByDeactivation) {
            g_AudioManager::Instance().PauseAll(true);
            zu::graphics::CVideoPlayer::Pause();
            m_PausedByDeactivation = true;
        }
    }
    OnActivate(now);
}

void CApplication::LimitFPS(unsigned long fps)
{
    g_FPSLimit.LimitFPS(fps);
}

void CApplication::Shutdown()
{
    EndOver();
    if (m_IsShutdown)
        return;
    Log(zu::diag::LogTrace, "shutdown...");
    m_State = StateShutDown;
    m_WidgetManager->OnShutdown();
    m_Renderer->ReleaseGraphics(false);
    if (m_SystemIntegration != nullptr)
        m_SystemIntegration->Shutdown();
    g_FPSLimit.Shutdown();
    m_IsShutdown = true;
    // A fault that kept coming has its last count in the log.
    zu::diag::g_Log::Instance().LogRepeatCounts();
    Log(zu::diag::LogInfo, "shutdown complete...");
}

void CApplication::SetMainWindow(boost::intrusive_ptr<zu::gui::CBaseWindow> window)
{
    m_WidgetManager->SetMainWindow(window);
}

boost::intrusive_ptr<zu::gui::CBaseWindow> CApplication::GetMainWindow()
{
    return m_WidgetManager->GetMainWindow();
}

boost::intrusive_ptr<zu::gui::CBaseWindow> CApplication::GetTopWindow()
{
    boost::intrusive_ptr<zu::gui::CBaseWindow> window = m_WidgetManager->GetMainWindow();
    while (window && window->GetChildWindow())
        window = window->GetChildWindow();
    return window;
}

CTimeManager& CApplication::GetTimeManager()
{
    return g_TimeManager::Instance();
}

CAudioManager& CApplication::GetAudioManager()
{
    return g_AudioManager::Instance();
}

CFontManager& CApplication::GetFontManager()
{
    return g_FontManager::Instance();
}

CTextureManager& CApplication::GetTextureManager()
{
    return g_TextureManager::Instance();
}

// The hooks' default behaviour.

void CApplication::OnClose() {}

void CApplication::SaveAppState() {}

void CApplication::DoCustomZULuaBinding(zu::lua::CLua&) {}

bool CApplication::OnChangeScreenMode(bool, bool, unsigned long, unsigned long)
{
    return true;
}

void CApplication::OnActivate(bool) {}

void CApplication::DoDraw(zu::graphics::CRenderer* renderer) const
{
    m_WidgetManager->Draw(renderer);
}

void CApplication::DoUpdate() {}

void CApplication::DoLoad()
{
    m_LoadingStepsDone = 0;
    Log(zu::diag::LogTrace, "CApplication::DoLoad() start");
    m_LoadingStepsTotal = 0;
    Log(zu::diag::LogTrace, "CApplication::DoLoad() end");
}

} // namespace zu::core
