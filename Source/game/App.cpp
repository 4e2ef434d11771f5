// The game's application object: start-up, the frame, closing and activity.
#include "game/App.h"

#include "game/GameOptions.h"
#include "game/ProfileManager.h"
#include "game/RateMyApp.h"
#include "game/RecordTable.h"
#include "game/SavesFolder.h"
#include "game/TrackManager.h"
#include "game/lua/GameLuaBind.h"
#include "qe/LuaBind.h"
#include "qe/LuaThreadManager.h"
#include "qe/ObjectEffects.h"
#include "qe/QuestData.h"
#include "zu/core/AudioManager.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/EditWidget.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/ScriptCall.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/StringFormat.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Paths.h"
#include "zu/sound/SoundDeclarationsLoader.h"

#include <cstdio>
#include <string>
#include <vector>

namespace game {

bool g_ShowFPS = false;
zu::String<char, 88> g_FPSFont("basefont");
int g_RenderCount = 0;
int g_CurFPS = 0;

namespace {

constexpr const char* kLogTag = "app";
// The script runtime's memory pool, taken by the first script state.
constexpr unsigned long kLuaMemoryPool = 20ul * 1024 * 1024;
constexpr unsigned long kFrameRateLimit = 60;
constexpr int kSourceWidth = 1024;
constexpr int kSourceHeight = 768;
// The frame-rate text shows the count of an interval longer than this.
constexpr float kFrameRateInterval = 1000.0f;
constexpr size_t kFrameRateTextSize = 255;
// Characters the player may not type into edit fields once the game runs
// (profile names end up in file contents and on screen); the space is
// refused only while the framework starts.
constexpr const wchar_t* kExcludedSymbols = L"~`!@#$%^&*()_+=-?/.,|\"':[;{]}\\<>";

constexpr const char* kMainScript = "scripts/main.lua";

const char* const kSettingsFiles[] = {
    "properties/constants.xml",
    "properties/effects.xml",
    "properties/guitemplates.xml",
    "properties/gui.xml",
};

void Trace(const char* text)
{
    zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogTrace, "%s", text);
}

} // namespace

// Without the main script nothing would ever show: the game cannot start,
// and finds that out before it writes anything.
CApp::CApp(zu::core::CSystemIntegration* platform)
    : CApplication(std::vector<std::string>{kMainScript}), m_GivenPlatform(platform)
{
}

CApp::~CApp()
{
    std::fflush(stdout);
    std::fflush(stderr);
    m_MainLua.reset();
    if (m_FPSTimer != nullptr)
        zu::core::g_TimeManager::Instance().RemoveTimer(m_FPSTimer);
    // The platform object the application made must outlive its shutdown.
    Shutdown();
}

bool CApp::Init()
{
    mluabind::CHost::SetLuaMemoryBufferSize(kLuaMemoryPool);
    zu::misc::anim::CClip::ShouldLoadHiddenObjects(false);
    if (m_GivenPlatform == nullptr && !m_OwnPlatform)
        m_OwnPlatform.reset(new zu::core::CStandaloneApplicationMacOSX());
    SetSystemIntegration(m_GivenPlatform != nullptr ? m_GivenPlatform : m_OwnPlatform.get());
    zu::gui::CEditWidget::ShouldInteractWithClipboard(false);
    zu::gui::CEditWidget::SetExcluedSymbols(L" ");
    LimitFPS(kFrameRateLimit);

    if (!CApplication::Init())
        return false;

    m_MainTimer = zu::core::g_TimeManager::Instance().AttachGroupTimer("main", nullptr);
    for (const char* path : kSettingsFiles)
        LoadSettingsFile(path);
    BindScripts();
    zu::gui::g_Cursor::Instance()->EnableCustomCursors(true);

    const std::wstring savesFolder = PrepareSavesFolder();
    GetRenderer()->SetSourceResolution(kSourceWidth, kSourceHeight);
    DecideSaves();
    if (m_SavesDisabled)
        ChangeScreenMode(false, true, kSourceWidth, kSourceHeight);
    else
        LoadPlayerState(savesFolder);

    if (!RunMainScript())
        return false;
    ReadFrameRateSettings();
    LoadResources();
    if (!m_SavesDisabled)
        qe::g_QuestData::Instance().Load();
    zu::gui::CEditWidget::SetExcluedSymbols(kExcludedSymbols);
    return true;
}

void CApp::LoadSettingsFile(const char* path)
{
    zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogTrace, "CApp::Init(): GetSettings().LoadXml(L\"%s\");",
                                     path);
    // A file that does not load is reported by the settings tree.
    GetSettings().LoadXml(path);
    Trace("CApp::Init(): done");
}

void CApp::BindScripts()
{
    Trace("CApp::Init(): Bind lua");
    m_MainLua.reset(new zu::lua::CLua("main", true));
    zu::lua::BindZU(*m_MainLua);
    game::LuaBind(*m_MainLua);
    qe::LuaBind(*m_MainLua);
    Trace("CApp::Init(): done");
}

std::wstring CApp::PrepareSavesFolder() const
{
    // Without a data folder there is no saves folder either: a relative
    // "saves" would be the game's own folder, the working folder.
    const std::wstring folder = SavesFilePath(GetAppDataFolder(), L"saves");
    if (folder.empty()) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError,
                                         "the game has no saves folder: no save of this run can be kept");
        return folder;
    }
    if (zu::ZUaccess(folder.c_str(), 0) != 0) {
        zu::ZUPathCreateDirectory(folder.c_str());
        zu::misc::SetNamedFullAccess(folder);
    }
    // A save cut off by a kill leaves its temporary file behind. Only while
    // the folder is this copy's alone: another copy's may be in the middle
    // of its own save.
    if (HoldsDataFolder()) {
        const size_t removed = zu::misc::RemoveLeftoverTemporaries(folder);
        if (removed != 0)
            zu::diag::g_Log::Instance().LogW(kLogTag, zu::diag::LogInfo,
                                             L"removed %zu temporary files of saves cut off in %ls", removed,
                                             folder.c_str());
    }
    return folder;
}

void CApp::DecideSaves()
{
    if (!zu::g_GamePack::Instance().Access("scripts/init.lua"))
        return;
    m_MainLua->LoadScript("scripts/init.lua");
    m_SavesDisabled = zu::lua::CallScript<bool>(m_MainLua.get(), "ShoudDisableSaves");
}

void CApp::LoadPlayerState(const std::wstring& savesFolder)
{
    CProfileManager& profiles = g_ProfileManager::Instance();
    CGameOptions& options = g_GameOptions::Instance();
    CRecordTable& records = g_RecordTable::Instance();
    profiles.SetSavesFolder(savesFolder);
    options.SetSavesFolder(savesFolder);
    options.Load();
    profiles.Load();
    // The first screen-mode change: the window and its GL context appear here.
    options.ApplyOptionsChanges();
    options.ApplyMusicChanges();
    records.SetSavesFolder(savesFolder);
    records.Load();
}

bool CApp::RunMainScript()
{
    Trace("CApp::Init(): load script main.lua and run it");
    m_MainLua->LoadScript(kMainScript);
    // Without Init the game has no start: nothing would ever show.
    if (!m_MainLua->IsLuaFunctionExist("Init"))
        return CannotStart(std::string(kMainScript) + " in \"" + GetGameFolder() + "\" defines no function Init");
    zu::lua::CallScript(m_MainLua.get(), "Init", this);
    Trace("CApp::Init(): done");
    return true;
}

void CApp::ReadFrameRateSettings()
{
    const zu::core::CSettingsGroup& settings = GetSettings().GetChild("settings");
    g_ShowFPS = settings.IsValue("show_fps") && settings.GetValue("show_fps") == "true";
    if (g_ShowFPS && !settings.GetValue("show_fps_font").empty())
        g_FPSFont = settings.GetValue("show_fps_font").c_str();
}

void CApp::LoadResources()
{
    zu::graphics::g_ParticlesLoader::Instance()->LoadParticles();
    zu::misc::anim::g_ClipsLoader::Instance()->LoadClips();
    GetResourceDeclarations().LoadFonts("properties/fonts.xml", nullptr);

    // The texture manager makes its textures once, pointing into the
    // loader's catalogue: a catalogue it uses is never read again.
    zu::core::CTextureDeclarationsLoader& textures = zu::core::g_TextureDeclarationsLoader::Instance();
    if (textures.GetData() == nullptr)
        textures.LoadData();
    zu::core::g_TextureManager::Instance().CreateTextures(textures);
    {
        zu::sound::CSoundDeclarationsLoader sounds;
        sounds.LoadData();
        zu::core::g_AudioManager::Instance().CreateSounds(sounds);
    }
    zu::core::g_FontManager::Instance().Load(GetResourceDeclarations().GetGroupFontDeclarations(), nullptr);
    g_TrackManager::Instance().LoadOptions();
    Trace("CApp::Init(): done");
}

void CApp::DoUpdate()
{
    g_TrackManager::Instance().Update();
    if (m_MainLua)
        m_MainLua->CheckFileChanges();
    qe::g_LuaThreadManager::Instance().ResumeLuaThreads();
    qe::g_EffectsList::Instance().Update();
    CApplication::DoUpdate();
}

void CApp::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CApplication::DoDraw(renderer);
    if (GetDebugLevel() != 0 && g_ShowFPS)
        DrawFrameRate(renderer);
}

void CApp::DrawFrameRate(zu::graphics::CRenderer* renderer) const
{
    if (m_FPSFontItem == nullptr) {
        // Found from the next frame on; an unknown id is looked up again.
        m_FPSFontItem = zu::core::g_FontManager::Instance().GetItem(g_FPSFont.c_str());
        return;
    }
    ++g_RenderCount;
    if (m_FPSTimer == nullptr) {
        m_FPSTimer = zu::core::g_TimeManager::Instance().AttachTimer(nullptr);
        m_FPSIntervalStart = float(m_FPSTimer->GetTime());
    }
    const float now = float(m_FPSTimer->GetTime());
    if (now - m_FPSIntervalStart > kFrameRateInterval) {
        g_CurFPS = g_RenderCount;
        g_RenderCount = 0;
        m_FPSIntervalStart = now;
    }
    wchar_t text[kFrameRateTextSize];
    zu::misc::StringFormatW(text, kFrameRateTextSize, L"%d", g_CurFPS);
    renderer->RenderString(m_FPSFontItem, text, 0, 0, -1, -1, 1.0f, zu::graphics::Color(255, 255, 255, 255),
                           zu::graphics::Color(0, 0, 0, 0));
}

void CApp::OnClose()
{
    if (GetSettings().GetChild("settings").GetValue("mac_app_store") == "true")
        ProcessRateMyApp();
    if (!m_SavesDisabled && m_MainLua) {
        zu::lua::CallScript<bool>(m_MainLua.get(), "quest.OnClose");
        m_CloseCutShort = zu::lua::LastScriptCallRaised();
        if (m_CloseCutShort)
            zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError,
                                             "the close did not run to its end: quest.OnClose ended by an error");
    }
}

void CApp::OnActivate(bool active)
{
    zu::lua::CLua* const level = zu::lua::CLua::GetLua("qe_level");
    if (level != nullptr)
        zu::lua::CallScript(level, "game.OnActivate", active);
}

void CApp::WindowProc()
{
    CApplication::WindowProc();
}

void CApp::DoLoad()
{
    CApplication::DoLoad();
}

void CApp::RunLoadScript()
{
    zu::gui::g_Cursor::Instance()->InitCustomCursors();
    if (m_MainLua)
        zu::lua::CallScript(m_MainLua.get(), "Run");
}

void CApp::ProcessRateMyApp()
{
    game::ProcessRateMyApp();
}

void CApp::RecordLevel(const LevelId& level)
{
    m_GameState = StateRecord;
    m_StateLevel = level;
}

void CApp::PlaybackLevel(const LevelId& level)
{
    m_GameState = StatePlayback;
    m_StateLevel = level;
    zu::diag::message::Supress(true);
}

} // namespace game
