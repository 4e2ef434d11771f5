#pragma once
// The level catalogue: single levels of the quest file properties/quest.xml
// for the scripts, without the quest engine's level machinery. Load reads the
// file into a settings tree of its own and makes one empty slot per `level`
// element directly under the file's root; GetLevelById builds a level from
// its element (in full mode) on the first request for its id and keeps it
// for later requests, until the next Load. Scripts construct catalogues
// (game.CGameQuest) and own them; the levels stay the catalogue's. A level
// let go while one of it is shown leaves its scenes without a level (they
// draw no areas and hover nothing). Main thread only.
#include "zu/misc/String.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace zu::core {
class CSettings;
}
namespace qe {
class CLevel;
}

namespace game {

class CGameQuest
{
public:
    typedef zu::String<char, 88> IdString;

    CGameQuest();
    ~CGameQuest();
    CGameQuest(const CGameQuest&) = delete;
    CGameQuest& operator=(const CGameQuest&) = delete;

    // Destroys every level and forgets the file.
    void Dispose();
    // Reads the quest file anew; every level built before is destroyed. A
    // file that cannot be read leaves an empty catalogue.
    void Load();
    // The built level of that id, or null.
    qe::CLevel* GetLoadedLevel(const IdString& id) const;
    // The level of that id, built on the first request (loading the file
    // first when needed); null when no `level` element directly under the
    // root has the id, or the id is empty.
    qe::CLevel* GetLevelById(const IdString& id);

    unsigned GetLevelCount() const { return unsigned(m_Levels.size()); }

private:
    std::unique_ptr<zu::core::CSettings> m_Quest;
    // One slot per level element; a slot is free while its level's id is
    // empty, and the used slots come first. The levels are counted objects:
    // a holder elsewhere keeps one alive past Dispose.
    std::vector<boost::intrusive_ptr<qe::CLevel>> m_Levels;
};

} // namespace game
