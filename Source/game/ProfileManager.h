#pragma once
// The one store of player profiles: the list, the current player, and their
// file, saves.xml, guarded by saves.xml.crc, in the saves folder.
//
// A player must never lose a save. Both files are replaced atomically, the
// checksum only after saves.xml is safely in place; a saves.xml that fails
// its checksum or cannot be read is moved aside with its checksum file
// (never deleted, never overwritten) and the game starts without profiles,
// with the corrupt flag raised for the scripts.
//
// Selecting a profile also selects its options (screen mode, cursors,
// volumes) through the selector that the options store installs.
#include "game/Profile.h"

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

    CProfileManager();
    ~CProfileManager();
    CProfileManager(const CProfileManager&) = delete;
    CProfileManager& operator=(const CProfileManager&) = delete;

    // Stores the path and creates the folder, with its parents, when nothing is there.
    void SetSavesFolder(const std::wstring& path);
    const std::wstring& GetSavesFolder() const { return m_SavesFolder; }

    // Installed by the options store: what selecting a profile does to the
    // options. Without one, selecting a profile changes no options.
    void SetProfileOptionsSelector(const ProfileOptionsSelector& selector) { m_SelectProfileOptions = selector; }

    // Reads saves.xml into the list (see the file's top). Called once at
    // start-up, on an empty manager.
    void Load();
    // Writes saves.xml and saves.xml.crc. False, with a log line, when they
    // could not be written; the files on disk are then the previous pair.
    bool Save() const;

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

private:
    Profiles::iterator Find(const std::wstring& name);
    void MakeCurrent(CProfile& profile);
    // The checksum that saves.xml.crc holds; false when it holds no number.
    bool ReadStoredChecksum(long long& checksum) const;
    // Moves saves.xml and saves.xml.crc out of the way of the next save.
    void KeepDamagedFilesAside() const;
    std::wstring FilePath(const wchar_t* name) const;

    std::unique_ptr<zu::core::CSettings> m_Settings; // what saves.xml held
    Profiles m_Profiles;
    CProfile* m_CurrentProfile; // into m_Profiles, or null
    std::wstring m_SavesFolder;
    bool m_CorruptFlag;
    ProfileOptionsSelector m_SelectProfileOptions;
};

typedef Loki::SingletonHolder<CProfileManager, Loki::CreateUsingNew, Loki::NoDestroy> g_ProfileManager;

} // namespace game
