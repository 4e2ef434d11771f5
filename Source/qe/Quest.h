#pragma once
// The quest: every level of the game, as properties/quest.xml describes it.
//
//     <Quest>
//       <level id="..." s1="..." s2="..."><scene ...>
//         <objects><object type="image" .../><object type="clip" .../>
//           <group ...><object .../></group></objects>
//         <areas><area ...><point offset="x y"/>...</area></areas>
//       </scene></level>
//     </Quest>
//
// Every Save and Load of the quest model takes a mode: full (false) reads and
// writes the whole description, state (true) only what changes in play
// (object flags, hints, user data, kept positions, colours) under the same
// element tree. The quest itself always writes full mode; scripts save a
// level's state through the level. Main thread only.
#include "qe/Identifier.h"
#include "qe/TreeNode.h"
#include "zu/misc/GenericIterator.h"

#include <boost/intrusive_ptr.hpp>

#include <list>
#include <string>

namespace qe {

class CLevel;

class CQuest : public CTreeNode
{
public:
    typedef boost::intrusive_ptr<CLevel> LevelPtr;
    typedef std::list<LevelPtr> LevelList;
    typedef zu::misc::CGenericIterator<LevelList> LevelIterator;
    typedef zu::misc::CConstGenericIterator<LevelList> ConstLevelIterator;

    CQuest();
    // Shares the levels.
    CQuest(const CQuest& other);
    ~CQuest() override;

    // Replaces the levels with those of properties/quest.xml (none when the
    // file is missing or broken; the settings layer logs why).
    void Load();
    // Writes every level in full mode to the file, replacing it whole or
    // not at all (the writer logs a failure).
    void Save(const std::wstring& path);

    unsigned EnumLevels() const { return unsigned(m_Levels.size()); }
    LevelIterator GetLevels() { return LevelIterator(m_Levels); }
    ConstLevelIterator GetLevels() const { return ConstLevelIterator(m_Levels); }
    // Every entry holding the level.
    virtual void RemoveLevel(const CLevel& level);
    // Right after `after` when that is in the list, else at the front. A
    // null level is refused (logged).
    virtual void InsertLevel(const LevelPtr& level, const CLevel* after);
    // The first level with the id, or null.
    CLevel* GetLevelById(const IdString& id) const;
    // UpdateLinks of every level.
    void UpdateLinks();

private:
    LevelList m_Levels;
};

} // namespace qe
