#pragma once
// The options the player adjusts, and the code that applies them.
//
// Common options are the same for every player: full screen, keeping the
// picture's proportions, and the windowed size and colour depth. Profile
// options are one set per player profile, keyed by the profile's GUID:
// sound, music and voice volumes, brightness, custom cursors, difficulty.
// Both kinds live in options.xml in the saves folder; the defaults come from
// the group default_options of the game's constants, as `option` elements
// with an `id` and a `value`.
//
// Scripts read and change a working copy; nothing is applied, stored in the
// table or saved until they ask. Changing options runs: change values,
// ApplyOptionsChanges / ApplyMusicChanges to see and hear them, then keep
// them (UpdateLocalSettings, Save) or go back (RestoreOptions, or
// RestoreResolution for the screen mode alone).
//
// options.xml is the player's to edit and carries no checksum: a number that
// does not read is logged and its default takes its place, and a file that
// does not parse whole counts as missing. It is replaced atomically.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <loki/Singleton.h>

namespace zu::core {
class CSettings;
}

namespace game {

class CAudioLink;
class CTrackManager;

// A screen mode as scripts get and set it.
struct ScreenModeInfo
{
    ScreenModeInfo();

    uint32_t Width;       // in windowed mode
    uint32_t Height;      // in windowed mode
    bool Bits32;          // the colour depth asked of the screen-mode change
    bool FullScreen;      // option full_screen
    bool KeepProportions; // option save_proportions: letterbox to the source aspect
};

// Only the two flags are stored; size and depth start anew at every run.
struct CommonOptions : ScreenModeInfo
{
    // Start values, then the defaults.
    CommonOptions();
    void ResetToDefaults();
};

struct ProfileOptions
{
    // Start values and an empty GUID, then the defaults.
    ProfileOptions();
    // Start values, then default_options of the constants; the GUID stays.
    void ResetToDefaults();

    int32_t DificultyLevel;
    std::wstring GUID;
    float SoundVolume;
    float MusicVolume;
    float VoiceVolume;
    float Brightness; // stored and handed to scripts; applied by none of the engine
    bool CustomCursors;
};

class CGameOptions
{
public:
    enum DificultyLevels
    {
        DificultyLevelNoirmal = 0,
        DificultyLevelHard = 1,
    };

    static const wchar_t kOptionsFileName[];

    // Applies the volumes to the audio manager, the video player and the
    // music track manager (g_TrackManager).
    CGameOptions();
    // Applies them to the given link and track manager, which must outlive it.
    CGameOptions(CAudioLink& audio, CTrackManager& tracks);
    ~CGameOptions();
    CGameOptions(const CGameOptions&) = delete;
    CGameOptions& operator=(const CGameOptions&) = delete;

    // Stores the path; creates the folder, with its parents, when nothing is
    // there. An empty path is no saves folder (SavesFolder.h): Load leaves
    // the defaults and every Save fails.
    void SetSavesFolder(const std::wstring& path);

    // Reads options.xml: the table anew and the two common flags. The
    // current profile options change only when a profile is selected.
    void Load();
    // Writes options.xml (the common options and the table), then
    // UpdateBackupOptions. False when options.xml could not be written (the
    // writer logged why; the file on disk stays as it was): scripts tell the
    // player as for the profiles' Save.
    bool Save();
    // Whether the latest Save returned false. False before any Save.
    bool LastSaveFailed() const { return m_LastSaveFailed; }

    // The entry of the GUID, added with the defaults when there is none.
    ProfileOptions& CreateProfileOptions(const std::wstring& guid);
    // Makes the GUID's entry current and its backup, then applies the screen
    // options and the volumes. The profile manager calls it whenever a
    // profile becomes current.
    void SetProfileOptions(const std::wstring& guid);
    // The current profile options into the table entry of their GUID;
    // nothing when the GUID is empty or has no entry.
    void UpdateLocalSettings();
    void UpdateBackupOptions();
    // Back to the backup copies, then ApplyOptionsChanges; the volumes wait
    // for ApplyMusicChanges.
    void RestoreOptions();
    void RestoreResolution();

    // Asks the application for the mode, sets the renderer's aspect mode,
    // reads the mode in force back and switches the custom cursors. True
    // when the screen mode actually changed.
    bool ApplyOptionsChanges();
    // Music and sound volumes to the track manager, the audio groups
    // "music", "sound" and "voice" and the video player.
    void ApplyMusicChanges();

    int GetDificultyLevel() const { return m_ProfileOptions.DificultyLevel; }
    void SetDificultyLevel(int level) { m_ProfileOptions.DificultyLevel = level; }
    float GetSoundVolume() const { return m_ProfileOptions.SoundVolume; }
    void SetSoundVolume(float volume) { m_ProfileOptions.SoundVolume = volume; }
    float GetMusicVolume() const { return m_ProfileOptions.MusicVolume; }
    void SetMusicVolume(float volume) { m_ProfileOptions.MusicVolume = volume; }
    float GetVoiceVolume() const { return m_ProfileOptions.VoiceVolume; }
    void SetVoiceVolume(float volume) { m_ProfileOptions.VoiceVolume = volume; }
    float GetBrightness() const { return m_ProfileOptions.Brightness; }
    void SetBrightness(float brightness) { m_ProfileOptions.Brightness = brightness; }
    bool IsCustomCursors() const { return m_ProfileOptions.CustomCursors; }
    void SetCustomCursors(bool enable) { m_ProfileOptions.CustomCursors = enable; }

    ScreenModeInfo GetScreenMode() const { return m_CommonOptions; }
    // Copies all five fields; true.
    bool SetScreenMode(const ScreenModeInfo& mode);
    bool GetFullScreenMode() const { return m_CommonOptions.FullScreen; }
    void SetFullScreenMode(bool fullScreen) { m_CommonOptions.FullScreen = fullScreen; }
    bool GetProportionsMode() const { return m_CommonOptions.KeepProportions; }
    void SetProportionsMode(bool keep) { m_CommonOptions.KeepProportions = keep; }

private:
    typedef std::map<std::wstring, ProfileOptions> OptionsTable;

    CTrackManager& Tracks() const;
    std::wstring FilePath() const;

    OptionsTable m_Options;
    std::unique_ptr<zu::core::CSettings> m_Settings; // what options.xml held
    bool m_LastSaveFailed = false;
    ProfileOptions m_ProfileOptions;
    CommonOptions m_CommonOptions;
    ProfileOptions m_BackupProfileOptions;
    CommonOptions m_BackupCommonOptions;
    std::wstring m_SavesFolder;
    CAudioLink& m_Audio;
    CTrackManager* m_Tracks; // null: the singleton, reached at each use
};

// Makes the one options store and hands the profile manager the selector
// that makes a selected profile's options current (built for CGameOptions).
template <class T>
struct CreateOptionsFollowingProfiles
{
    static T* Create();
    static void Destroy(T* options) { delete options; }
};

typedef Loki::SingletonHolder<CGameOptions, CreateOptionsFollowingProfiles, Loki::NoDestroy> g_GameOptions;

} // namespace game
