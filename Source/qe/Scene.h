#pragma once
// A scene: one screen of a level. It holds its top-level objects (image and
// clip objects and scene groups, front first: the first is drawn last and
// covers the others), its polygon areas, a Lua script run when the scene is
// shown, its size and offset, two flags and a group id that only scripts
// give meaning to. In the quest file:
//
//     <scene id="hall" size="1024 768" offset="0 0" flags="1" script="..." group_id="">
//       <objects>...</objects><areas>...</areas>
//     </scene>
//
// Hit tests and hovering walk the total child list: the objects list
// flattened, each group replaced by its states. It is a cache, rebuilt only
// by UpdateTotalChildList, so that no input event has to flatten the scene.
// Main thread only.
#include "qe/Identifier.h"
#include "qe/TreeNode.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/Vector.h"

#include <boost/intrusive_ptr.hpp>

#include <list>
#include <string>

namespace zu::core {
class CSettingsGroup;
}
namespace zu::graphics {
class CRenderer;
}
namespace zu::misc {
class CXmlElement;
}

namespace qe {

class CBaseSceneObject;
class CLevel;

class CScene : public CTreeNode
{
public:
    typedef boost::intrusive_ptr<CBaseSceneObject> ObjectPtr;
    typedef std::list<ObjectPtr> ObjectList;
    typedef zu::misc::CGenericIterator<ObjectList> ObjectIterator;
    typedef zu::misc::CConstGenericIterator<ObjectList> ConstObjectIterator;
    typedef zu::misc::Vector<float> Vector;

    enum Flags
    {
        FlagMainScene = 1,        // the scripts' own
        FlagSceneInNewWindow = 2, // the scene widget places itself by the offset
    };

    CScene() = default;
    // Copies every field, the parent level included, and shares the
    // objects, areas and total child list; Clone copies them.
    CScene(const CScene& other);
    // Objects that outlive the scene (carried, boxed, held by a script) stop
    // naming it as their parent scene (CNodeLink).
    ~CScene() override;

    const IdString& GetId() const { return m_Id; }
    void SetId(const IdString& id) { m_Id = id; }
    const Vector& GetSize() const { return m_Size; }
    void SetSize(const Vector& size) { m_Size = size; }
    const Vector& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector& offset) { m_Offset = offset; }
    int GetFlags() const { return m_Flags; }
    void SetFlags(int flags) { m_Flags = flags; }
    void RaiseFlag(int flag) { m_Flags |= flag; }
    void ClearFlag(int flag) { m_Flags &= ~flag; }
    bool ReadFlag(int flag) const { return (m_Flags & flag) != 0; }
    std::string GetScript() const { return m_Script; }
    void SetScript(const std::string& script) { m_Script = script; }
    const IdString& GetGroupId() const { return m_GroupId; }
    void SetGroupId(const IdString& id) { m_GroupId = id; }
    // Null once the level has ended.
    CLevel* GetParentLevel() const { return m_ParentLevel.Get(); }
    void SetParentLevel(CLevel* level);

    unsigned EnumObjects() const { return unsigned(m_Objects.size()); }
    unsigned EnumAreas() const { return unsigned(m_Areas.size()); }
    unsigned EnumChilds() const { return unsigned(m_Childs.size()); }
    ObjectIterator GetObjects() { return ObjectIterator(m_Objects); }
    ConstObjectIterator GetObjects() const { return ConstObjectIterator(m_Objects); }
    ObjectIterator GetAreas() { return ObjectIterator(m_Areas); }
    ConstObjectIterator GetAreas() const { return ConstObjectIterator(m_Areas); }
    ObjectIterator GetChilds() { return ObjectIterator(m_Childs); }
    ConstObjectIterator GetChilds() const { return ConstObjectIterator(m_Childs); }
    const ObjectList& GetObjectList() const { return m_Objects; }
    const ObjectList& GetAreaList() const { return m_Areas; }
    const ObjectList& GetChildList() const { return m_Childs; }

    // Every entry holding the object; parent links and the total child list stay.
    virtual void RemoveObject(const CBaseSceneObject& object);
    // Makes this scene the object's parent scene, then inserts it right
    // after `after` when that is in the list, else at the front. The total
    // child list is not rebuilt. A null object is refused (logged).
    virtual void InsertObject(const ObjectPtr& object, const CBaseSceneObject* after);
    virtual void RemoveArea(const CBaseSceneObject& area);
    virtual void InsertArea(const ObjectPtr& area, const CBaseSceneObject* after);

    // The objects list again, each group replaced by its states.
    void UpdateTotalChildList();

    // The first object from the front with the id (removed ones only when
    // asked), a group's states too when asked, then the first such area.
    CBaseSceneObject* FindObjectById(const IdString& id, bool searchStates, bool includeRemoved) const;
    // The same walk, matching the whole text against each candidate's full id.
    CBaseSceneObject* FindObjectByFullId(const std::string& fullId, bool searchStates, bool includeRemoved) const;
    // The last top-level object (removed ones too) or area with the id.
    CBaseSceneObject* IsContentObject(const IdString& id) const;
    CBaseSceneObject* IsContentArea(const IdString& id) const;

    // Every entry of the total child list, from the last to the first.
    void Update();
    // Every top-level object that is not removed, from the last to the first.
    void UpdateGame();
    // The game view: objects back to front (hidden ones only while they
    // fade), then the areas when the level shows them; a scene without a
    // level (its level has ended) shows none.
    void DrawGame(zu::graphics::CRenderer* renderer) const;
    // The editor view of the total child list, back to front.
    void Draw(zu::graphics::CRenderer* renderer) const;
    // The editor view at the offset, with the scene's outline and its areas.
    void DrawInEditor(zu::graphics::CRenderer* renderer) const;

    // Defines the script as "quest.on_show_scene(_current_scene)" in the
    // state "qe_level" and calls it with this scene. Nothing for an empty
    // script; nothing is called when the text does not compile.
    void RunSceneScript();

    // Writes the attributes and the "objects" and "areas" children on the
    // element, which the caller has created.
    void Save(zu::misc::CXmlElement& element, bool stateMode);
    // Reads a "scene" element, appending to the lists.
    void Load(const zu::core::CSettingsGroup* element, bool stateMode);

    // A new image ("type" "image") or clip ("clip") object loaded from the
    // element with the mode; null for any other type, an absent one
    // included, and for a null element. Nothing holds the new object yet:
    // the caller takes it over.
    static CBaseSceneObject* LoadObject(const zu::core::CSettingsGroup* element, bool stateMode);
    // "object" elements through LoadObject, "group" elements as a new group;
    // null for any other name.
    CBaseSceneObject* LoadSceneChild(const zu::core::CSettingsGroup* element, bool stateMode);

    // A deep copy whose objects and areas are new and name it as their
    // scene; the caller takes it over.
    CScene* Clone();
    // A placeholder image "new_image" of the texture "bounding_box" at the front.
    void CreateObject();

private:
    ObjectList m_Objects;
    ObjectList m_Areas;
    ObjectList m_Childs;
    IdString m_Id;
    Vector m_Size{0, 0};
    Vector m_Offset{0, 0};
    int m_Flags = 0;
    std::string m_Script;
    IdString m_GroupId;
    CNodeLink<CLevel> m_ParentLevel;
};

} // namespace qe
