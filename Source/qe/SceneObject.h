#pragma once
// Scene objects hit-tested as their turned rectangle (GetPoly): the base of
// polygon areas and of placed objects. The sound accessors and the binary
// save are offered to scripts and do nothing.
#include "qe/BaseSceneObject.h"

#include <cstdio>
#include <string>

namespace qe {

class CSceneObject : public CBaseSceneObject
{
public:
    CSceneObject() = default;
    CSceneObject(const CSceneObject& other) = default;

    void Update() override {}
    void Draw(zu::graphics::CRenderer* renderer) const override {}
    // Strictly inside the rectangle: points on an edge, and every point of a
    // rectangle without area, are outside.
    bool IsContains(const Vector& point) const override;
    void Save(zu::misc::CXmlElement& element, bool stateMode) override;
    bool Load(const zu::core::CSettingsGroup* group, bool stateMode) override;
    // Null: only the concrete kinds copy themselves.
    CBaseSceneObject* Clone() override { return nullptr; }

    virtual void Save(FILE* file) {}
    virtual std::string GetSound() const { return std::string(); }
    virtual void SetSound(std::string sound) {}
};

} // namespace qe
