#pragma once
// The table of best scores that the records window shows: ten places, each a
// player name, a score and the play-through (game GUID) that made it, best
// first. A play-through's entry rises with its score; any other score enters
// where it ranks, only by beating an entry. The table lives in memory only:
// every run starts with an empty table until scripts call Clear.
#include "zu/misc/GenericIterator.h"
#include "zu/misc/LifeToken.h"

#include <list>
#include <string>

#include <loki/Singleton.h>

namespace zu::core {
class CSettingsGroup;
}

namespace game {

class CProfile;

// A row scripts may keep while the table drops it (Clear): it tells them
// when it has ended.
struct RecordInfo : public zu::misc::CLifeTracked
{
    RecordInfo();
    RecordInfo(const std::wstring& name, int score, const std::wstring& gameGUID);

    std::wstring Name;
    int Score;
    std::wstring gameGUID;
};

// Higher scores first.
struct RecordGreaterPred
{
    bool operator()(const RecordInfo& a, const RecordInfo& b) const { return a.Score > b.Score; }
};

class CRecordTable
{
public:
    typedef std::list<RecordInfo> Records;
    typedef zu::misc::CGenericIterator<Records> RecordsIteratorT;

    // The places after Clear.
    static constexpr int kPlaces = 10;

    // Without constants: the filler entries have no name.
    CRecordTable();
    // The default player name from the constants' records_window group
    // (def_player_name, with its string ids expanded; "Player" when empty).
    explicit CRecordTable(const zu::core::CSettingsGroup& constants);

    // Ten filler entries with the default player name and score 0.
    void Clear();
    // Raises the entry of the profile's play-through or enters the score
    // where it ranks. The place reached (from 1), or -1 for none.
    int AddRecord(const CProfile& profile, int score);
    int GetLastRecordPos() const { return m_LastRecordPos; }
    RecordsIteratorT GetRecords() { return RecordsIteratorT(m_Records); }

    // Stores the path and creates the folder when nothing is there.
    void SetSavesFolder(const std::wstring& path);
    // The table is not stored: these do nothing.
    void Load() {}
    void Save() {}

private:
    int m_LastRecordPos;
    Records m_Records;
    std::wstring m_SavesFolder;
    std::wstring m_DefaultPlayerName;
};

typedef Loki::SingletonHolder<CRecordTable, Loki::CreateUsingNew, Loki::NoDestroy> g_RecordTable;

} // namespace game
