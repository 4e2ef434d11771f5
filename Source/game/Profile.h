#pragma once
// One player's persistent state: name and identity, progress through the
// game's steps, counters and named variables kept by scripts, achievement
// statistics, and the bookkeeping of the two save slots (base game and bonus
// game). The saved games themselves are files in the saves folder named by
// the profile's GUID; the profile records a checksum of each so a script can
// tell whether a file is still the one it wrote.
//
// Profiles live by value in the profile manager's list, which writes each as
// one `profile` element of saves.xml (Save) and reads it back (Load).
#include "zu/misc/LifeToken.h"

#include <map>
#include <set>
#include <string>

namespace zu::core {
class CSettingsGroup;
}
namespace zu::misc {
class CXmlElement;
}

namespace game {

class CProfileAchievementsStats
{
public:
    typedef std::set<std::string> LevelIds;

    CProfileAchievementsStats();

    void AddEasyLevel(const std::string& id) { m_EasyLevels.insert(id); }
    void AddHardLevel(const std::string& id) { m_HardLevels.insert(id); }
    int EnumEasyLevels() const { return static_cast<int>(m_EasyLevels.size()); }
    int EnumHardLevels() const { return static_cast<int>(m_HardLevels.size()); }

    // The `ach_stats` element: writes it as a child of the profile element,
    // or reads it from the profile's group (counters keep their values when
    // the element is absent; both sets end as the element says, else empty).
    void Save(zu::misc::CXmlElement& profile) const;
    void Load(const zu::core::CSettingsGroup& profile);

    // Scripts keep these; the engine gives them no unit.
    int RightClicksInSuccess;
    int HogObjectsFoundInSuccess;
    int GameTime;
    int HogTime;

private:
    LevelIds m_EasyLevels;
    LevelIds m_HardLevels;
};

// Scripts keep profiles that the manager may drop (Clear, DeleteProfile): a
// profile tells their values when it has ended.
class CProfile : public zu::misc::CLifeTracked
{
public:
    enum SaveGameType
    {
        SaveGameTypeBase = 0,
        SaveGameTypeBonus = 1,
    };
    // Scripts' names for the step types and level states held below.
    enum GameStepType
    {
        GameStepTypeLevel = 0,
        GameStepTypeComics = 1,
    };
    enum LevelStateType
    {
        LevelStateTypeNew = 0,
        LevelStateTypeInGame = 1,
        LevelStateTypeFinished = 2,
    };

    // Progress and checksum of one save slot.
    struct LevelsInfo
    {
        LevelsInfo();

        int stepType;    // a GameStepType, or -1 before the first step
        std::wstring step;
        int levelState;  // a LevelStateType
        bool valid;      // the slot is in use
        int saveFileCRC; // the slot's save file as last recorded; -1 for none
    };

    typedef std::map<std::string, int> Variables;
    typedef std::set<std::string> StepIds;

    // Start values, empty name and empty GUID (scripts create such profiles).
    CProfile();
    // Start values and a new GUID.
    explicit CProfile(const std::wstring& name);

    const std::wstring& GetName() const { return m_Name; }
    void SetName(const std::wstring& name) { m_Name = name; }
    const std::wstring& GetGUID() const { return m_GUID; }
    const std::wstring& GetGameGUID() const { return m_GameGUID; }
    void SetGameGUID(const std::wstring& guid) { m_GameGUID = guid; }

    int GetPointsCount() const { return m_PointsCount; }
    void SetPointsCount(int value) { m_PointsCount = value; }
    int GetHintsCount() const { return m_HintsCount; }
    void SetHintsCount(int value) { m_HintsCount = value; }
    int GetThermometerPoints() const { return m_ThermometerPoints; }
    void SetThermometerPoints(int value) { m_ThermometerPoints = value; }
    int GetAlphaThermometerPoints() const { return m_AlphaThermometerPoints; }
    void SetAlphaThermometerPoints(int value) { m_AlphaThermometerPoints = value; }
    int GetHintsUseCount() const { return m_HintsUseCount; }
    void SetHintsUseCount(int value) { m_HintsUseCount = value; }
    int GetHintsUseFlag() const { return m_HintsUseFlag; }
    void SetHintsUseFlag(int value) { m_HintsUseFlag = value; }

    CProfileAchievementsStats& GetAchievementsStats() { return m_AchievementsStats; }
    const CProfileAchievementsStats& GetAchievementsStats() const { return m_AchievementsStats; }

    // Selects the slot the slot-dependent operations address; selecting the
    // bonus slot marks it in use. Any value but the two slots (scripts pass
    // plain numbers) is refused with a log line and changes nothing.
    void SetSaveGameType(int type);
    int GetSaveGameType() const { return m_SaveGameType; }

    const std::wstring& GetStep() const { return CurrentSlot().step; }
    void SetStep(const std::wstring& step) { CurrentSlot().step = step; }
    int GetStepType() const { return CurrentSlot().stepType; }
    void SetStepType(int type) { CurrentSlot().stepType = type; }
    int GetLevelState() const { return CurrentSlot().levelState; }
    void SetLevelState(int state) { CurrentSlot().levelState = state; }

    // The current slot's save file in the profile manager's saves folder;
    // empty when there is no saves folder.
    std::wstring GetSaveFileName() const;
    // The same in a given folder.
    std::wstring GetSaveFileNameIn(const std::wstring& folder) const;
    // Records the checksum of the current slot's file as it is on disk (-1 for none).
    void UpdateSaveFileCRC();
    // Whether the current slot's file is still the one recorded.
    bool CheckSaveFileCRC() const;

    void SetVariableValue(const std::string& name, int value) { m_Variables[name] = value; }
    // 0 for a name never set.
    int GetVariableValue(const std::string& name) const;

    void SetLevelStepAvailable(const std::string& id) { m_LevelSteps.insert(id); }
    void SetComicsStepAvailable(const std::string& id) { m_ComicsSteps.insert(id); }
    bool IsLevelStepAvailable(const std::string& id) const { return m_LevelSteps.count(id) != 0; }
    bool IsComicsStepAvailable(const std::string& id) const { return m_ComicsSteps.count(id) != 0; }

    // Whether name is this profile's name in any letter case (Unicode simple
    // case folding, character by character, no other normalisation).
    bool operator==(const std::wstring& name) const;

    // Writes the attributes and children of an open `profile` element.
    void Save(zu::misc::CXmlElement& element) const;
    // Reads one `profile` element; the name is not read here (the manager
    // creates the profile with it). A field whose attribute is absent keeps
    // its value.
    void Load(const zu::core::CSettingsGroup& group);

private:
    LevelsInfo& CurrentSlot() { return m_LevelsInfo[m_SaveGameType]; }
    const LevelsInfo& CurrentSlot() const { return m_LevelsInfo[m_SaveGameType]; }
    void LoadSlot(const zu::core::CSettingsGroup& group, LevelsInfo& slot);
    // Calls visit(attribute, field) for the integer attributes from
    // points_count to hints_use_flag, in the order the element holds them.
    template <class Profile, class Visit>
    static void VisitCounters(Profile& profile, Visit visit);

    std::wstring m_Name;
    std::wstring m_GUID;
    std::wstring m_GameGUID;
    int m_PointsCount;
    int m_HintsCount;
    int m_ThermometerPoints;
    int m_AlphaThermometerPoints;
    int m_HintsUseCount;
    int m_HintsUseFlag;
    Variables m_Variables;
    StepIds m_ComicsSteps;
    StepIds m_LevelSteps;
    CProfileAchievementsStats m_AchievementsStats;
    SaveGameType m_SaveGameType;
    LevelsInfo m_LevelsInfo[2];
};

// Whether text has the canonical form of a GUID: 36 characters, hexadecimal
// digits in groups of 8-4-4-4-12 separated by hyphens. Only such a GUID may
// stand in a file name.
bool IsCanonicalGUID(const std::wstring& text);

// A new random GUID in its canonical form.
std::wstring NewGUID();

} // namespace game
