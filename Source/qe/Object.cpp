/*
 * Saves and loads an object's placement after CSceneObject has handled the shared attributes, in
 * full for the quest file and at most the offset for a saved game.
 */
#include "qe/Object.h"

#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"

namespace qe {

void CObject::Save(zu::misc::CXmlElement& element, bool stateMode)
{
    CSceneObject::Save(element, stateMode);
    if (!stateMode || ReadObjectFlag(ObjectFlagSavePos))
        element.Attr("offset", zu::misc::ToString(GetPos()));
    if (stateMode)
        return;
    element.Attr("angle", zu::misc::ToString(GetAngle()));
    element.Attr("size", zu::misc::ToString(GetSize()));
}

bool CObject::Load(const zu::core::CSettingsGroup* group, bool stateMode)
{
    if (!CSceneObject::Load(group, stateMode))
        return false;
    // Save writes through the accessors, but loading fills the fields directly, so an overridden
    // SetPos is not called.
    if (!stateMode || ReadObjectFlag(ObjectFlagSavePos))
        ReadVectorAttribute(*group, "offset", m_Offset);
    if (stateMode)
        return true;
    ReadNumberAttribute(*group, "angle", m_Angle);
    ReadVectorAttribute(*group, "size", m_Size);
    return true;
}

} // namespace qe
