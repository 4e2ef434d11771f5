#pragma once
// A level: one stage of the quest. It holds its scenes in file order, two
// Lua scripts ("s1", run by RunLevelScript, and "s2", run by
// RunStartLevelScript), the object under the mouse and the switch that makes
// its scenes draw their areas. In the quest file:
//
//     <level id="attic" s1="..." s2="..."><scene .../>...</level>
//
// The scene widget reports the hovered object through UpdateFocusedObject,
// which runs the leave and enter scripts, tells the script side's cursor
// widget and sets the game cursor's hint.
//
// The hovered object is held by a counted reference: a script may take it
// out of its scene while it is hovered, and the next hover still runs its
// leave script on a live object.
//
// Destroying a level ends the running transparency effects of its own
// objects (those of its scenes, their groups' states and their areas) at
// their final values (a fading object does not freeze half-transparent),
// before the scenes and their timers go; the fades of other objects run on.
// A scene that outlives its level (a scene widget still shows it, a script
// keeps it) finds its parent level null. Main thread only.
#include "qe/Identifier.h"
#include "qe/TreeNode.h"
#include "zu/misc/GenericIterator.h"

#include <boost/intrusive_ptr.hpp>

#include <list>
#include <string>

namespace zu::core {
class CSettingsGroup;
}
namespace zu::misc {
class CXmlElement;
}

namespace qe {

class CBaseSceneObject;
class CScene;

class CLevel : public CTreeNode
{
public:
    typedef boost::intrusive_ptr<CScene> ScenePtr;
    typedef std::list<ScenePtr> SceneList;
    typedef zu::misc::CGenericIterator<SceneList> SceneIterator;
    typedef zu::misc::CConstGenericIterator<SceneList> ConstSceneIterator;

    enum Scripts
    {
        ScriptLevel = 0, // "s1"
        ScriptStart = 1, // "s2"
        ScriptCount = 2,
    };

    CLevel();
    // Copies the id, the scripts, the hovered object and the areas switch
    // and shares the scenes; Clone copies them.
    CLevel(const CLevel& other);
    ~CLevel() override;

    const IdString& GetId() const { return m_Id; }
    void SetId(const IdString& id) { m_Id = id; }
    bool GetShowChildSceneAreas() const { return m_ShowChildSceneAreas; }
    void SetShowChildSceneAreas(bool show) { m_ShowChildSceneAreas = show; }
    CBaseSceneObject* GetFocusedObject() const { return m_FocusedObject.get(); }

    // The empty text for an index outside 0 and 1.
    const std::string& GetLuaScript(int index) const;
    // An index outside 0 and 1 changes nothing.
    void SetLuaScript(const std::string& script, int index);

    unsigned EnumScenes() const { return unsigned(m_Scenes.size()); }
    SceneIterator GetScenes() { return SceneIterator(m_Scenes); }
    ConstSceneIterator GetScenes() const { return ConstSceneIterator(m_Scenes); }
    const SceneList& GetSceneList() const { return m_Scenes; }
    // Every entry holding the scene; its parent link stays.
    virtual void RemoveScene(const CScene& scene);
    // Makes this level the scene's parent, then inserts it right after
    // `after` when that is in the list, else at the front. A null scene is
    // refused (logged).
    virtual void InsertScene(const ScenePtr& scene, const CScene* after);
    // The first scene with the id, or null.
    CScene* GetSceneById(const IdString& id) const;
    // Makes this level the parent of every scene.
    void UpdateLinks();
    // Empties the scene list.
    void ClearObjectsList();

    // The scene's FindObjectById; a scene id the level lacks shows an error box.
    CBaseSceneObject* FindObjectById(const IdString& sceneId, const IdString& objectId, bool searchStates,
                                      bool includeRemoved) const;
    // Takes the last top-level object with the id out of its scene and
    // rebuilds that scene's child list; a hovered object (or state of it)
    // is forgotten silently, and the hint cleared.
    void RemoveObject(const IdString& id);

    // Runs the old object's leave script and the new one's enter script,
    // tells "cursor_lua_widget" and sets the hint. Nothing when the object
    // is already the hovered one.
    void UpdateFocusedObject(CBaseSceneObject* object);
    // Refreshes the hint when the object is the hovered one.
    void UpdateHint(CBaseSceneObject* object);
    // The object's hint (its group's when it has none) to the game cursor;
    // for null, the empty text.
    void SetHintTextByObject(CBaseSceneObject* object, bool flag);

    // Define the script as "quest.runlevelscript()" or "quest.on_box_take()"
    // in the state "qe_level" and call it. Nothing for an empty script;
    // nothing is called when the text does not compile.
    void RunLevelScript();
    void RunStartLevelScript();

    // Reads a "level" element, appending its scenes.
    void Load(const zu::core::CSettingsGroup* element, bool stateMode);
    // Writes a "level" element under the given one.
    void Save(zu::misc::CXmlElement& parent, bool stateMode);
    // A deep copy; the caller takes it over.
    CLevel* Clone();

private:
    SceneList m_Scenes;
    IdString m_Id;
    std::string m_Scripts[ScriptCount];
    boost::intrusive_ptr<CBaseSceneObject> m_FocusedObject;
    bool m_ShowChildSceneAreas = true;
};

} // namespace qe
