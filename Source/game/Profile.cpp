/*
 * Turns a player profile into attributes and children of an XML element and back, and ties its
 * save slots to files on disk through the GUID and a checksum. The slot chosen by SetSaveGameType
 * decides which progress, file name and checksum the slot-dependent methods use; Save and Load
 * handle both slots whichever is chosen, and the choice itself is not written. Load empties the
 * collections first but otherwise overwrites just what the element supplies, so it relies on the
 * start values set by the constructors. The helpers at the top serve name matching, GUID checks
 * and the lists of level ids.
 */
#include "game/Profile.h"

#include "game/ProfileManager.h"
#include "game/SavesFolder.h"
#include "game/SavesXml.h"
#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/sys/Guid.h"

#include <cstdint>
#include <cwctype>
#include <locale.h>

namespace game {

namespace {

// Names of save files: the GUID followed by the slot's ending.
const wchar_t* const kSaveFileEndings[2] = {L".sav", L"_bonus.sav"};

// 32 hexadecimal digits (8+4+4+4+12) and 4 hyphens.
constexpr size_t kGUIDLength = 36;

locale_t UnicodeCharacters()
{
    // Created once and kept. Without it (a system lacking the locale) names
    // still match in any ASCII letter case.
    static const locale_t characters = [] {
        locale_t found = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        // newlocale returns zero on failure, and the "C" locale then still maps the ASCII letters.
        return found != static_cast<locale_t>(0) ? found : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return characters;
}

// Simple case folding: two characters fold alike exactly when they are the
// same letter in another case. Lower of upper gathers forms that share an
// upper case (final sigma, long s); the Turkish dotted and dotless i have no
// simple folding and stay themselves.
wint_t FoldCase(wchar_t c, locale_t characters)
{
    // Without this test the dotless i (0x131) would match a plain i: its upper case is I, whose
    // lower case is i.
    if (c == 0x130 || c == 0x131)
        return static_cast<wint_t>(c);
    // Lowering alone would not do: final sigma 0x3C2 is already lower case, but its upper case
    // 0x3A3 lowers to 0x3C3, the same result as for an ordinary sigma.
    return towlower_l(towupper_l(static_cast<wint_t>(c), characters), characters);
}

bool NamesMatch(const std::wstring& a, const std::wstring& b)
{
    // Folding maps one character to one character, so names of different length cannot match; a
    // sharp s, for instance, does not match "ss".
    if (a.size() != b.size())
        return false;
    const locale_t characters = UnicodeCharacters();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i], characters) != FoldCase(b[i], characters))
            return false;
    return true;
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

void SaveLevelIds(zu::misc::CXmlElement& parent, const char* name, const CProfileAchievementsStats::LevelIds& ids)
{
    // The group element is created even for an empty set.
    zu::misc::CXmlElement group(parent, name);
    for (const std::string& id : ids) {
        zu::misc::CXmlElement level(group, "level");
        WriteTextAttribute(level, "id", id);
    }
}

// Every child adds its id, whatever the child's name.
void LoadLevelIds(const zu::core::CSettingsGroup& group, CProfileAchievementsStats::LevelIds& ids)
{
    for (const zu::core::CSettingsGroup* child = group.GetFirstChildRef(); child; child = child->GetNextSiblingRef())
        ids.insert(child->GetValue("id"));
}

} // namespace

bool IsCanonicalGUID(const std::wstring& text)
{
    // Checked first, so that the fixed hyphen positions below belong to a text of exactly the
    // right length.
    if (text.size() != kGUIDLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each hyphen follows its group: 8, then 8+1+4 = 13, 13+1+4 = 18 and 18+1+4 = 23, which
        // leaves 12 digits at 24 to 35.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text[i] != L'-' : !IsHexDigit(text[i]))
            return false;
    }
    return true;
}

std::wstring NewGUID()
{
    const char* text = zu::CreateGUIDString();
    // Widens character by character, which is enough for the ASCII digits and hyphens of a GUID.
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

CProfileAchievementsStats::CProfileAchievementsStats()
    : RightClicksInSuccess(0), HogObjectsFoundInSuccess(0), GameTime(0), HogTime(0)
{
}

void CProfileAchievementsStats::Save(zu::misc::CXmlElement& profile) const
{
    zu::misc::CXmlElement stats(profile, "ach_stats");
    WriteIntAttribute(stats, "right_clicks", RightClicksInSuccess);
    WriteIntAttribute(stats, "hog_objects", HogObjectsFoundInSuccess);
    WriteIntAttribute(stats, "game_time", GameTime);
    WriteIntAttribute(stats, "hog_time", HogTime);
    SaveLevelIds(stats, "easy", m_EasyLevels);
    SaveLevelIds(stats, "hard", m_HardLevels);
}

void CProfileAchievementsStats::Load(const zu::core::CSettingsGroup& profile)
{
    // LoadLevelIds just inserts, so ids from an earlier state would survive without this. It comes
    // before the early return so that a profile without statistics also ends with empty sets.
    m_EasyLevels.clear();
    m_HardLevels.clear();
    const zu::core::CSettingsGroup* stats = profile.GetChildRef("ach_stats");
    if (!stats)
        return;
    ReadIntAttribute(*stats, "right_clicks", RightClicksInSuccess);
    ReadIntAttribute(*stats, "hog_objects", HogObjectsFoundInSuccess);
    ReadIntAttribute(*stats, "game_time", GameTime);
    ReadIntAttribute(*stats, "hog_time", HogTime);
    LoadLevelIds(stats->GetChild("easy"), m_EasyLevels);
    LoadLevelIds(stats->GetChild("hard"), m_HardLevels);
}

CProfile::LevelsInfo::LevelsInfo()
    : stepType(-1), levelState(LevelStateTypeNew), valid(false), saveFileCRC(-1)
{
}

CProfile::CProfile()
    : m_PointsCount(0),
      m_HintsCount(0),
      m_ThermometerPoints(0),
      m_AlphaThermometerPoints(0),
      m_HintsUseCount(0),
      m_HintsUseFlag(0),
      m_SaveGameType(SaveGameTypeBase)
{
}

CProfile::CProfile(const std::wstring& name)
    : CProfile()
{
    m_Name = name;
    m_GUID = NewGUID();
}

void CProfile::SetSaveGameType(int type)
{
    // The slot indexes both m_LevelsInfo and kSaveFileEndings, which have two elements each; any
    // other value would reach past them.
    if (type != SaveGameTypeBase && type != SaveGameTypeBonus) {
        zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                         "CProfile::SetSaveGameType: %d is no save slot; the slot stays %d", type,
                                         static_cast<int>(m_SaveGameType));
        return;
    }
    m_SaveGameType = static_cast<SaveGameType>(type);
    // Save writes the bonus slot only when it is valid. The base slot needs no such mark, because
    // its fields are written unconditionally, and going back to it leaves the bonus slot marked.
    if (m_SaveGameType == SaveGameTypeBonus)
        m_LevelsInfo[SaveGameTypeBonus].valid = true;
}

std::wstring CProfile::GetSaveFileName() const
{
    return GetSaveFileNameIn(g_ProfileManager::Instance().GetSavesFolder());
}

std::wstring CProfile::GetSaveFileNameIn(const std::wstring& folder) const
{
    // With the bonus slot selected the name is the GUID followed by "_bonus.sav", with the base
    // slot the GUID followed by ".sav".
    return SavesFilePath(folder, m_GUID + kSaveFileEndings[m_SaveGameType]);
}

void CProfile::UpdateSaveFileCRC()
{
    // The checksum is kept as a signed number to fit the integer attributes, so 0xFFFFFFFF is
    // stored as -1. CheckSaveFileCRC applies the same cast; the two must stay alike or large
    // checksums would stop matching.
    CurrentSlot().saveFileCRC = static_cast<int32_t>(zu::misc::CalcFileCRC(GetSaveFileName().c_str()));
}

bool CProfile::CheckSaveFileCRC() const
{
    return CurrentSlot().saveFileCRC == static_cast<int32_t>(zu::misc::CalcFileCRC(GetSaveFileName().c_str()));
}

int CProfile::GetVariableValue(const std::string& name) const
{
    // Uses find rather than the subscript operator, which would add the name to the map and so to
    // the next saved file.
    const Variables::const_iterator found = m_Variables.find(name);
    return found == m_Variables.end() ? 0 : found->second;
}

bool CProfile::operator==(const std::wstring& name) const
{
    return NamesMatch(m_Name, name);
}

// One list serves both directions: Save passes a const profile and receives values, Load passes a
// mutable one and receives references to fill. A counter added here is therefore both written and
// read. Changing an attribute name makes Load miss the value in existing files.
template <class Profile, class Visit>
void CProfile::VisitCounters(Profile& profile, Visit visit)
{
    // The base slot is addressed directly, not through CurrentSlot, so the result does not depend
    // on the selected slot.
    auto& base = profile.m_LevelsInfo[SaveGameTypeBase];
    visit("points_count", profile.m_PointsCount);
    visit("hints_count", profile.m_HintsCount);
    visit("thermometer_points", profile.m_ThermometerPoints);
    visit("alpha_thermometer_points", profile.m_AlphaThermometerPoints);
    visit("step_type", base.stepType);
    visit("level_state", base.levelState);
    visit("hints_use_count", profile.m_HintsUseCount);
    visit("hints_use_flag", profile.m_HintsUseFlag);
}

void CProfile::Save(zu::misc::CXmlElement& element) const
{
    // The base slot is stored in the attributes of the profile element itself, the bonus slot in a
    // child element.
    const LevelsInfo& base = m_LevelsInfo[SaveGameTypeBase];
    element.Attr("name", m_Name.c_str());
    element.Attr("guid", m_GUID.c_str());
    WriteIntAttribute(element, "save_game_CRC", base.saveFileCRC);
    element.Attr("game_guid", m_GameGUID.c_str());
    element.Attr("step", base.step.c_str());
    VisitCounters(*this, [&element](const char* name, int value) { WriteIntAttribute(element, name, value); });

    const LevelsInfo& bonus = m_LevelsInfo[SaveGameTypeBonus];
    if (bonus.valid) {
        // Load looks for exactly this spelling, so it is part of the file format.
        zu::misc::CXmlElement info(element, "aditional_levels_info");
        WriteIntAttribute(info, "index", SaveGameTypeBonus);
        info.Attr("step", bonus.step.c_str());
        WriteIntAttribute(info, "level_state", bonus.levelState);
        WriteIntAttribute(info, "step_type", bonus.stepType);
        WriteIntAttribute(info, "save_game_CRC", bonus.saveFileCRC);
    }
    for (const Variables::value_type& variable : m_Variables) {
        zu::misc::CXmlElement var(element, "var");
        WriteTextAttribute(var, "name", variable.first);
        WriteIntAttribute(var, "value", variable.second);
    }
    // Comics and level steps share the element name "step"; the type attribute alone tells them
    // apart.
    for (const std::string& id : m_ComicsSteps) {
        zu::misc::CXmlElement step(element, "step");
        WriteTextAttribute(step, "id", id);
        step.Attr("type", "comics");
    }
    for (const std::string& id : m_LevelSteps) {
        zu::misc::CXmlElement step(element, "step");
        WriteTextAttribute(step, "id", id);
        step.Attr("type", "level");
    }
    m_AchievementsStats.Save(element);
}

void CProfile::LoadSlot(const zu::core::CSettingsGroup& group, LevelsInfo& slot)
{
    // An absent or empty step leaves the slot's step as it was.
    const std::wstring step = ReadWideAttribute(group, "step");
    if (!step.empty())
        slot.step = step;
}

void CProfile::Load(const zu::core::CSettingsGroup& group)
{
    // The loop over the children only adds entries, so without clearing, a second Load would merge
    // two states.
    m_Variables.clear();
    m_ComicsSteps.clear();
    m_LevelSteps.clear();

    // A canonical GUID replaces the present one. A malformed one is logged, and the profile keeps
    // the GUID it has or gets a new one if it has none. An absent or empty one changes nothing.
    const std::wstring guid = ReadWideAttribute(group, "guid");
    if (IsCanonicalGUID(guid)) {
        m_GUID = guid;
    } else if (!guid.empty()) {
        // The GUID names the profile's save files: any other text could
        // lead them out of the saves folder.
        if (m_GUID.empty())
            m_GUID = NewGUID();
        zu::diag::g_Log::Instance().LogW(kGameLogChannel, zu::diag::LogWarning,
                                         L"profile \"%ls\": GUID \"%ls\" is not a GUID; the profile takes %ls",
                                         m_Name.c_str(), guid.c_str(), m_GUID.c_str());
    }

    LevelsInfo& base = m_LevelsInfo[SaveGameTypeBase];
    LoadSlot(group, base);
    VisitCounters(*this, [&group](const char* name, int& field) { ReadIntAttribute(group, name, field); });
    // Written as UTF-8 like every wide text, so read as UTF-8 too.
    if (group.IsValue("game_guid"))
        m_GameGUID = ReadWideAttribute(group, "game_guid");
    ReadIntAttribute(group, "save_game_CRC", base.saveFileCRC);

    // Children may come in any order, and other names, such as ach_stats, are passed over. When a
    // variable name occurs twice, the later value wins.
    for (const zu::core::CSettingsGroup* child = group.GetFirstChildRef(); child; child = child->GetNextSiblingRef()) {
        if (IsElement(*child, "var")) {
            // A variable without a value attribute is stored as 0, which is also what
            // GetVariableValue returns for an unknown name.
            int value = 0;
            ReadIntAttribute(*child, "value", value);
            m_Variables[child->GetValue("name")] = value;
        } else if (IsElement(*child, "step")) {
            const std::string& id = child->GetValue("id");
            // Any type other than "comics", a missing one included, counts as a level step.
            if (child->GetValue("type") == "comics")
                m_ComicsSteps.insert(id);
            else
                m_LevelSteps.insert(id);
        } else if (IsElement(*child, "aditional_levels_info")) {
            // The record has two slots only: an element naming no slot is
            // ignored rather than written past them.
            int index = -1;
            if (!ReadIntAttribute(*child, "index", index) || (index != SaveGameTypeBase && index != SaveGameTypeBonus)) {
                zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                                 "aditional_levels_info with index \"%s\" names no save slot; ignored",
                                                 child->GetValue("index").c_str());
                continue;
            }
            // Index 0 is accepted too and then overrides the base values read from the profile's
            // own attributes, although Save writes only index 1 here.
            LevelsInfo& slot = m_LevelsInfo[index];
            LoadSlot(*child, slot);
            ReadIntAttribute(*child, "level_state", slot.levelState);
            ReadIntAttribute(*child, "step_type", slot.stepType);
            ReadIntAttribute(*child, "save_game_CRC", slot.saveFileCRC);
            // Marks the slot as used, so that the next Save writes a loaded bonus slot out again.
            slot.valid = true;
        }
    }
    m_AchievementsStats.Load(group);
}

} // namespace game
