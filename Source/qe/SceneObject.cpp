/*
 * Tests points against the object's own turned rectangle and passes saving and loading on to the
 * base class unchanged.
 */
#include "qe/SceneObject.h"

namespace qe {

bool CSceneObject::IsContains(const Vector& point) const
{
    return GetPoly().IsContains(point.x, point.y);
}

void CSceneObject::Save(zu::misc::CXmlElement& element, bool stateMode)
{
    CBaseSceneObject::Save(element, stateMode);
}

bool CSceneObject::Load(const zu::core::CSettingsGroup* group, bool stateMode)
{
    return CBaseSceneObject::Load(group, stateMode);
}

} // namespace qe
