/*
 * Keeps the profiles in memory, finds them by name or position and tracks the current one. The
 * current profile is a plain pointer into a std::list, whose elements stay in place while others
 * are added or erased, so it has to be reset only when its own profile goes. Both ways of
 * selecting a profile end in MakeCurrent, which also passes the GUID to the options selector.
 */
#include "game/ProfileManager.h"

#include "game/SavesFolder.h"
#include "zu/core/Settings.h"
#include "zu/misc/sys/Files.h"

#include <iterator>

namespace game {

CProfileManager::CProfileManager()
    : m_Settings(new zu::core::CSettings()), m_CurrentProfile(nullptr), m_CorruptFlag(false)
{
}

// Defined here because unique_ptr needs the complete CSettings to delete it, and the header only
// declares that class.
CProfileManager::~CProfileManager() = default;

void CProfileManager::SetSavesFolder(const std::wstring& path)
{
    m_SavesFolder = path;
    CreateSavesFolder(path);
}

CProfileManager::Profiles::iterator CProfileManager::Find(const std::wstring& name)
{
    for (Profiles::iterator it = m_Profiles.begin(); it != m_Profiles.end(); ++it)
        if (*it == name)
            return it;
    return m_Profiles.end();
}

void CProfileManager::MakeCurrent(CProfile& profile)
{
    m_CurrentProfile = &profile;
    // Calling an empty std::function would throw.
    if (m_SelectProfileOptions)
        m_SelectProfileOptions(profile.GetGUID());
}

CProfile* CProfileManager::CreateProfile(const std::wstring& name, bool makeCurrent)
{
    m_Profiles.push_back(CProfile(name));
    // Selects by position, since a search by name could find an earlier profile with the same
    // name.
    if (makeCurrent)
        SetCurrentProfile(EnumProfiles() - 1);
    return &m_Profiles.back();
}

void CProfileManager::DeleteProfile(const std::wstring& name)
{
    const Profiles::iterator found = Find(name);
    if (found == m_Profiles.end())
        return;
    // The path comes from the profile's GUID and selected slot, so it is built before the erase
    // destroys them.
    const std::wstring saveFile = found->GetSaveFileNameIn(m_SavesFolder);
    if (!saveFile.empty())
        zu::ZUdelete(saveFile.c_str());
    // Names need not be unique: only the removed profile itself stops being current.
    if (m_CurrentProfile == &*found)
        m_CurrentProfile = nullptr;
    m_Profiles.erase(found);
}

void CProfileManager::Rename(const std::wstring& oldName, const std::wstring& newName)
{
    const Profiles::iterator found = Find(oldName);
    if (found != m_Profiles.end())
        found->SetName(newName);
}

const CProfile* CProfileManager::GetProfile(const std::wstring& name) const
{
    for (const CProfile& profile : m_Profiles)
        if (profile == name)
            return &profile;
    return nullptr;
}

const CProfile* CProfileManager::GetProfile(unsigned int index) const
{
    // With three profiles, index 2 is the last one and 3 gives null.
    if (index >= m_Profiles.size())
        return nullptr;
    return &*std::next(m_Profiles.begin(), index);
}

void CProfileManager::SetCurrentProfile(const std::wstring& name)
{
    if (m_Profiles.empty())
        return;
    const Profiles::iterator found = Find(name);
    // The first profile stands in for a name that matches none, with its
    // options selected: otherwise the options in force would belong to no
    // current profile, and later option changes would be stored for nobody.
    MakeCurrent(found != m_Profiles.end() ? *found : m_Profiles.front());
}

void CProfileManager::SetCurrentProfile(unsigned int index)
{
    if (index >= m_Profiles.size())
        return;
    MakeCurrent(*std::next(m_Profiles.begin(), index));
}

void CProfileManager::Clear()
{
    m_Profiles.clear();
    m_CurrentProfile = nullptr;
}

} // namespace game
