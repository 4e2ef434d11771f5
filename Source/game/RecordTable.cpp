/*
 * Keeps the list of best scores in descending order and reports the place a new score reaches.
 * Clear must run before the first AddRecord, because a score enters only ahead of an existing
 * entry and an empty list has none.
 */
#include "game/RecordTable.h"

#include "game/Profile.h"
#include "game/SavesFolder.h"
#include "game/SavesXml.h"
#include "zu/core/SettingsGroup.h"
#include "zu/misc/StringTable.h"

#include <iterator>

namespace game {

RecordInfo::RecordInfo()
    : Score(0)
{
}

RecordInfo::RecordInfo(const std::wstring& name, int score, const std::wstring& gameGUID)
    : Name(name), Score(score), gameGUID(gameGUID)
{
}

CRecordTable::CRecordTable()
    : m_LastRecordPos(-1)
{
}

CRecordTable::CRecordTable(const zu::core::CSettingsGroup& constants)
    : CRecordTable()
{
    const zu::core::CSettingsGroup* window = constants.GetChildRef("records_window");
    if (!window)
        return;
    const std::wstring name = ReadWideAttribute(*window, "def_player_name");
    m_DefaultPlayerName = name.empty() ? L"Player" : zu::misc::g_StringTable::Instance().FormatByStringsID(name);
}

void CRecordTable::Clear()
{
    m_Records.assign(kPlaces, RecordInfo(m_DefaultPlayerName, 0, std::wstring()));
    m_LastRecordPos = -1;
}

int CRecordTable::AddRecord(const CProfile& profile, int score)
{
    const std::wstring& gameGUID = profile.GetGameGUID();
    for (Records::iterator entry = m_Records.begin(); entry != m_Records.end(); ++entry) {
        // A play-through that already holds a higher score does not end the search, so its lower
        // result can still enter below as an entry of its own.
        if (entry->gameGUID != gameGUID || entry->Score > score)
            continue;
        entry->Score = score;
        entry->Name = profile.GetName();
        // A list sorts by relinking its nodes, stably: the raised entry stays
        // this node, and its place is the one the records window highlights.
        const RecordInfo* raised = &*entry;
        m_Records.sort(RecordGreaterPred());
        int place = 1;
        for (Records::const_iterator it = m_Records.begin(); &*it != raised; ++it)
            ++place;
        m_LastRecordPos = place;
        return place;
    }

    int place = 1;
    Records::iterator lower = m_Records.begin();
    // Equal scores are passed over, so the newcomer ranks behind them: 40 against 50, 40, 30 takes
    // place 3.
    while (lower != m_Records.end() && lower->Score >= score) {
        ++lower;
        ++place;
    }
    if (lower == m_Records.end())
        return -1;
    m_Records.insert(lower, RecordInfo(profile.GetName(), score, gameGUID));
    // The newcomer went in ahead of an existing entry, so the one cut from the end is never the
    // newcomer.
    while (m_Records.size() > static_cast<size_t>(kPlaces))
        m_Records.pop_back();
    m_LastRecordPos = place;
    return place;
}

void CRecordTable::SetSavesFolder(const std::wstring& path)
{
    m_SavesFolder = path;
    CreateSavesFolder(path);
}

} // namespace game
