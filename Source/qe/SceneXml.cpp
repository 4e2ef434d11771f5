// The "scene" element of the quest file and of saved levels.
#include "qe/Area.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"

namespace qe {

// State mode writes nothing of the scene itself but its id. The mode is handed on to the objects
// and areas, so each child settles for itself what a saved level needs of it.
void CScene::Save(zu::misc::CXmlElement& element, bool stateMode)
{
    WriteTextAttribute(element, "id", m_Id.c_str());
    if (!stateMode) {
        element.Attr("size", zu::misc::ToString(m_Size));
        element.Attr("offset", zu::misc::ToString(m_Offset));
        element.Attr("flags", zu::misc::ToString(m_Flags));
        WriteTextAttribute(element, "script", m_Script);
        WriteTextAttribute(element, "group_id", m_GroupId.c_str());
    }
    {
        // The block ends this element's life before "areas" is made on the same parent, so the two
        // lists become siblings instead of one inside the other.
        zu::misc::CXmlElement objects(element, "objects");
        for (const ObjectPtr& object : m_Objects)
            object->Save(objects, stateMode);
    }
    zu::misc::CXmlElement areas(element, "areas");
    for (const ObjectPtr& area : m_Areas)
        area->Save(areas, stateMode);
}

// Children are appended in document order after whatever the two lists already hold. A null
// element leaves the scene as it was.
void CScene::Load(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!element)
        return;
    m_Id = MakeId(element->GetValue("id"));
    // Mirrors Save: an element written in state mode has none of these attributes, so the scene
    // keeps the values it already has.
    if (!stateMode) {
        ReadNumberAttribute(*element, "flags", m_Flags);
        m_Script = element->GetValue("script");
        ReadVectorAttribute(*element, "size", m_Size);
        ReadVectorAttribute(*element, "offset", m_Offset);
        m_GroupId = MakeId(element->GetValue("group_id"));
    }
    if (const zu::core::CSettingsGroup* const objects = element->GetChildRef("objects"))
        for (const zu::core::CSettingsGroup* child = objects->GetFirstChildRef(); child;
             child = child->GetNextSiblingRef())
            if (CBaseSceneObject* const object = LoadSceneChild(child, stateMode)) {
                // The parent is set only after the child has loaded, so a child's Load must not
                // count on this scene being its parent yet.
                object->SetParentScene(this);
                m_Objects.push_back(object);
            }
    // The first "area" below the first "areas", then every sibling after it.
    if (const zu::core::CSettingsGroup* const areas = element->GetChildRef("areas", true))
        for (const zu::core::CSettingsGroup* child = areas->GetChildRef("area", true); child;
             child = child->GetNextSiblingRef()) {
            const ObjectPtr area(new CArea());
            area->Load(child, stateMode);
            area->SetParentScene(this);
            m_Areas.push_back(area);
        }
    // Has to come after both loops, when the object and area lists are filled. A state load leaves
    // it out.
    if (!stateMode)
        UpdateTotalChildList();
}

// The result is loaded but has no parent yet and is held by nobody here; Load sets the parent and
// stores it. Null means an element to skip: of the children "object", "note" and "group", Load
// keeps two.
CBaseSceneObject* CScene::LoadSceneChild(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!element)
        return nullptr;
    const zu::core::CSettingsGroup::IdString name = element->GetId();
    if (name == zu::core::CSettingsGroup::IdString("object"))
        return LoadObject(element, stateMode);
    if (name == zu::core::CSettingsGroup::IdString("group")) {
        CSceneGroup* const group = new CSceneGroup();
        group->Load(element, stateMode);
        return group;
    }
    return nullptr;
}

} // namespace qe
