#pragma once
// The one store of player profiles: the list, the current player, and their
// file, saves.xml, guarded by saves.xml.crc, in the saves folder.
//
// A player must never lose a save. Each file is replaced atomically, and the
// pair is replaced in an order that a crash at any point cannot break: the
// new checksum first goes to saves.xml.crc.new, then saves.xml is replaced,
// then saves.xml.crc, and saves.xml.crc.new is removed. Load accepts a
// saves.xml that matches the pending checksum when it no longer matches the
// stored one, and completes the pair. A saves.xml that fails both, or cannot
// be read, is moved aside with its checksum file (never deleted, never
// overwritten) and the game starts without profiles, with the corrupt flag
// raised for the scripts.
//
// Selecting a profile also selects its options (screen mode, cursors,
// volumes) through the selector that the options store installs.
#include "game/Profile.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <loki/Singleton.h>

namespace zu::core {
class CSettings;
}

namespace game {

class CProfileManager
{
public:
    typedef std::list<CProfile> Profiles;
    // Makes the options of the profile with this GUID current and applies them.
    typedef std::function<void(const std::wstring& profileGUID)> ProfileOptionsSelector;

    // The file names within the saves folder.
    static const wchar_t kSavesFileName[];
    static const wchar_t kChecksumFileName[];
    // The checksum of the saves.xml a save is putting in place, written
    // before it; present only while a save runs or after one was cut off.
    static const wchar_t kPendingChecksumFileName[];

    CProfileManager();
    ~CProfileManager();
    CProfileManager(const CProfileManager&) = delete;
    CProfileManager& operator=(const CProfileManager&) = delete;

    // Stores the path and creates the folder, with its parents, when nothing
    // is there. An empty path is no saves folder (SavesFolder.h): nothing
    // loads and every Save fails.
    void SetSavesFolder(const std::wstring& path);
    const std::wstring& GetSavesFolder() const { return m_SavesFolder; }

    // Installed by the options store: what selecting a profile does to the
    // options. Without one, selecting a profile changes no options.
    void SetProfileOptionsSelector(const ProfileOptionsSelector& selector) { m_SelectProfileOptions = selector; }

    // Reads saves.xml into the list (see the file's top). Called once at
    // start-up, on an empty manager.
    void Load();
    // Writes saves.xml and saves.xml.crc. False, with a log line, when they
    // could not be written; the files on disk are then the previous pair,
    // or the new one when only saves.xml.crc could not follow (the next
    // Load completes it). False without one when there is no saves folder.
    bool Save() const;
    // Whether the latest Save returned false: the profiles in memory are not
    // the ones on disk. False before any Save.
    bool LastSaveFailed() const { return m_LastSaveFailed; }

    // Appends a profile for the name (new GUID); selects it when makeCurrent.
    CProfile* CreateProfile(const std::wstring& name, bool makeCurrent);
    // Removes the first profile of that name and its current slot's save file.
    void DeleteProfile(const std::wstring& name);
    // The first profile of the old name takes the new one; GUID, options and save files stay.
    void Rename(const std::wstring& oldName, const std::wstring& newName);

    // Profiles are found by name in any letter case; the first match wins.
    const CProfile* GetProfile(const std::wstring& name) const;
    const CProfile* GetProfile(unsigned int index) const;
    unsigned int EnumProfiles() const { return static_cast<unsigned int>(m_Profiles.size()); }

    // The first profile of that name becomes current, else the first profile
    // of the list; either way its options are selected.
    void SetCurrentProfile(const std::wstring& name);
    // Nothing when the index is not below the count.
    void SetCurrentProfile(unsigned int index);
    CProfile* GetCurrentProfile() { return m_CurrentProfile; }
    const CProfile* GetCurrentProfile() const { return m_CurrentProfile; }

    // Removes every profile from memory; no file is touched.
    void Clear();

    bool GetCorruptFlag() const { return m_CorruptFlag; }
    void SetCorruptFlag(bool corrupt) { m_CorruptFlag = corrupt; }
    // Where Load kept a damaged saves.xml (saves-damaged-N.xml in the saves
    // folder), so that the game can tell the player; empty when it kept none.
    const std::wstring& GetKeptDamagedFile() const { return m_KeptDamagedFile; }

private:
    Profiles::iterator Find(const std::wstring& name);
    void MakeCurrent(CProfile& profile);
    // The checksum that the file holds; false when it holds no number.
    bool ReadChecksumFile(const wchar_t* name, long long& checksum) const;
    bool WriteChecksumFile(const wchar_t* name, uint32_t checksum) const;
    void RemovePendingChecksum() const;
    enum class ChecksumState
    {
        Matching, // saves.xml matches saves.xml.crc
        Pending,  // saves.xml matches only saves.xml.crc.new, which cannot replace saves.xml.crc
        Damaged,  // saves.xml matches neither
    };
    // Completes the pair that a cut-off save left, when saves.xml matches
    // the pending checksum, and removes a pending checksum no longer needed.
    ChecksumState SettleChecksums() const;
    // Save, without recording its outcome.
    bool WriteFiles() const;
    // Moves saves.xml and saves.xml.crc out of the way of the next save.
    void KeepDamagedFilesAside();
    std::wstring FilePath(const wchar_t* name) const;

    std::unique_ptr<zu::core::CSettings> m_Settings; // what saves.xml held
    Profiles m_Profiles;
    CProfile* m_CurrentProfile; // into m_Profiles, or null
    std::wstring m_SavesFolder;
    bool m_CorruptFlag;
    std::wstring m_KeptDamagedFile;
    mutable bool m_LastSaveFailed = false;
    ProfileOptionsSelector m_SelectProfileOptions;
};

typedef Loki::SingletonHolder<CProfileManager, Loki::CreateUsingNew, Loki::NoDestroy> g_ProfileManager;

} // namespace game
