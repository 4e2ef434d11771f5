#pragma once
// A scene group: the alternative states of one thing in a scene (a door open
// and shut). It is a scene object of its own kind; its states know it as
// their parent group, and read its flags: an invisible group hides its
// states in editor drawing, a hidden one silences their clips.
#include "qe/BaseSceneObject.h"

namespace qe {

class CSceneGroup : public CBaseSceneObject
{
public:
    CSceneGroup() = default;
    CSceneGroup(const CSceneGroup& other) = default;

    int GetType() const override { return GroupType; }
    CBaseSceneObject* Clone() override { return new CSceneGroup(*this); }
};

} // namespace qe
