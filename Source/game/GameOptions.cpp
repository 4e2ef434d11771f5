/*
 * Keeps a table of options by profile GUID, plus a working copy of the current profile's options
 * and of the common ones, each with a backup. Selecting a profile copies its table entry into the
 * working copy and applies it; edits reach the table only through UpdateLocalSettings. The backups
 * are the state the restore methods return to. Screen mode and cursor are applied in one step,
 * volumes in another.
 */
#include "game/GameOptions.h"

#include "game/AudioLink.h"
#include "game/ProfileManager.h"
#include "game/SavesFolder.h"
#include "game/SavesXml.h"
#include "game/TrackManager.h"
#include "zu/core/Application.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"

namespace game {

CGameOptions::CGameOptions() : m_Settings(new zu::core::CSettings()), m_Audio(GetAudioLink()), m_Tracks(nullptr) {}

CGameOptions::CGameOptions(CAudioLink& audio, CTrackManager& tracks)
    : m_Settings(new zu::core::CSettings()), m_Audio(audio), m_Tracks(&tracks)
{
}

CGameOptions::~CGameOptions() = default;

CTrackManager& CGameOptions::Tracks() const
{
    // Without a manager given at construction, the shared one is looked up at each use rather than
    // when the options are made.
    return m_Tracks ? *m_Tracks : g_TrackManager::Instance();
}

void CGameOptions::SetSavesFolder(const std::wstring& path)
{
    m_SavesFolder = path;
    CreateSavesFolder(path);
}

ProfileOptions& CGameOptions::CreateProfileOptions(const std::wstring& guid)
{
    OptionsTable::iterator found = m_Options.find(guid);
    if (found == m_Options.end()) {
        found = m_Options.emplace(guid, ProfileOptions()).first;
        // UpdateLocalSettings finds the entry again by this GUID, so it must equal the table key.
        found->second.GUID = guid;
    }
    return found->second;
}

void CGameOptions::SetProfileOptions(const std::wstring& guid)
{
    // This is a copy: edits to the previous profile that UpdateLocalSettings has not stored are
    // lost here.
    m_ProfileOptions = CreateProfileOptions(guid);
    m_BackupProfileOptions = m_ProfileOptions;
    ApplyOptionsChanges();
    ApplyMusicChanges();
}

void CGameOptions::UpdateLocalSettings()
{
    if (m_ProfileOptions.GUID.empty())
        return;
    const OptionsTable::iterator found = m_Options.find(m_ProfileOptions.GUID);
    if (found != m_Options.end())
        found->second = m_ProfileOptions;
}

void CGameOptions::UpdateBackupOptions()
{
    m_BackupProfileOptions = m_ProfileOptions;
    m_BackupCommonOptions = m_CommonOptions;
}

void CGameOptions::RestoreOptions()
{
    m_ProfileOptions = m_BackupProfileOptions;
    m_CommonOptions = m_BackupCommonOptions;
    ApplyOptionsChanges();
}

void CGameOptions::RestoreResolution()
{
    m_CommonOptions = m_BackupCommonOptions;
    ApplyOptionsChanges();
}

bool CGameOptions::SetScreenMode(const ScreenModeInfo& mode)
{
    // Assigns only the ScreenModeInfo part of the common options; the screen itself changes with
    // ApplyOptionsChanges.
    static_cast<ScreenModeInfo&>(m_CommonOptions) = mode;
    return true;
}

bool CGameOptions::ApplyOptionsChanges()
{
    bool changed = false;
    zu::core::CApplication* const application = zu::core::g_Application;
    if (application != nullptr && application->GetRenderer() != nullptr) {
        // The stored width and height stay untouched in full screen, so 1024 x 768 is passed as 0
        // x 0 there and as itself again in a window.
        const bool fullScreen = m_CommonOptions.FullScreen;
        // Full screen takes the desktop's size, which a size of 0 asks for.
        changed = application->ChangeScreenMode(fullScreen, m_CommonOptions.Bits32,
                                                fullScreen ? 0 : m_CommonOptions.Width,
                                                fullScreen ? 0 : m_CommonOptions.Height);
        zu::graphics::CRenderer& renderer = *application->GetRenderer();
        renderer.PreserveAspectRatio(m_CommonOptions.KeepProportions);
        // A refused change leaves the mode in force: the options say so too.
        // The renderer keeps the aspect mode as it is given.
        m_CommonOptions.FullScreen = renderer.IsFullscreen();
    } else {
        zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                         "options: no application to apply the screen mode to");
    }
    zu::gui::g_Cursor::Instance()->EnableCustomCursors(m_ProfileOptions.CustomCursors);
    return changed;
}

void CGameOptions::ApplyMusicChanges()
{
    Tracks().SetVolume(m_ProfileOptions.MusicVolume);
    m_Audio.SetGroupVolume("music", m_ProfileOptions.MusicVolume);
    m_Audio.SetGroupVolume("sound", m_ProfileOptions.SoundVolume);
    // Videos have no volume option of their own and follow the sound volume.
    m_Audio.SetVideoVolume(m_ProfileOptions.SoundVolume);
    m_Audio.SetGroupVolume("voice", m_ProfileOptions.VoiceVolume);
}

template <class T>
T* CreateOptionsFollowingProfiles<T>::Create()
{
    T* const options = new T();
    // The selector captures nothing and looks the options up when called, so it does not depend on
    // the pointer made here.
    g_ProfileManager::Instance().SetProfileOptionsSelector(
        [](const std::wstring& guid) { g_GameOptions::Instance().SetProfileOptions(guid); });
    return options;
}

// The body of Create is visible only in this source file, so other files that use it need this
// instantiation to link.
template struct CreateOptionsFollowingProfiles<CGameOptions>;

} // namespace game
