#pragma once
// A placed object: a resource (an image's texture frame, a clip's view)
// shown at a position, turned by an angle and scaled from its source size to
// its size, in a colour. The concrete kinds (images, clips) map the
// position and angle accessors to the offset and the angle held here.
//
// In the quest file the placement follows the shared attributes:
// offset="x y" angle="a" size="w h". A saved game keeps only the offset,
// and only of objects whose scripts raised ObjectFlagSavePos.
#include "qe/SceneObject.h"

namespace qe {

class CObject : public CSceneObject
{
public:
    CObject() = default;
    CObject(const CObject& other) = default;

    Vector GetSize() const override { return m_Size; }
    void SetSize(const Vector& size) override { m_Size = size; }
    zu::graphics::Color GetColor() const override { return m_Color; }
    void SetColor(const zu::graphics::Color& colour) override { m_Color = colour; }
    void Draw(zu::graphics::CRenderer* renderer) const override {}
    void Save(zu::misc::CXmlElement& element, bool stateMode) override;
    bool Load(const zu::core::CSettingsGroup* group, bool stateMode) override;

    // Replaces the offset; the same as the concrete kinds' SetPos.
    virtual void SetPos(Vector pos) { m_Offset = pos; }

    const Vector& GetSourceSize() const { return m_SourceSize; }

protected:
    // The natural size of the resource shown.
    Vector m_SourceSize;
    // The position of the centre in the scene.
    Vector m_Offset;
    float m_Angle = 0;
    Vector m_Size;
    zu::graphics::Color m_Color = zu::graphics::Color(255, 255, 255, 255);
};

} // namespace qe
