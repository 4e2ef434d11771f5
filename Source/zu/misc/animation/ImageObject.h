#pragma once
// The clip object that draws a declared texture, still or animated, on its
// quad (record type 2). The texture's own frame animation follows the
// frame's time step, whatever the object's clock does, and restarts on Play.
// The absolute drawing quad is kept and recomputed only after the position,
// polygon, angle or flips changed.
#include "zu/misc/animation/ClipObject.h"

namespace zu::graphics {
class CTexture;
}

namespace zu::misc::anim {

class CImageObject : public CClipObject
{
public:
    // The texture manager's texture of that id (none for an empty or
    // undeclared id), its frame size centred on the position.
    explicit CImageObject(const char* textureId);

    static const char* GetClassType();

    // The polygon is kept.
    void SetImage(const char* textureId);
    const Id& GetImageId() const;
    const zu::graphics::CTexture* GetTexture() const { return m_Texture; }
    // ms into the texture's frame animation.
    int GetAnimationTime() const { return m_AnimationTime; }
    // The placed corners the texture's top left, top right, bottom right and
    // bottom left are drawn at, flips applied.
    const Poly<4>& GetDrawQuad() const;

    void Draw(zu::graphics::CRenderer* renderer) const override;
    // The frame time moves by the time manager's step of this frame.
    void Update() override;
    const Id& GetResourceId() const override { return GetImageId(); }
    Vector<float> GetPos() const override { return m_Location.Pos; }
    // Changes of at most 0.001 in every coordinate are no change.
    void SetPoly(const Poly<4>& poly) override;
    Poly<4> GetPoly() const override { return m_Location.Contour; }
    // The texture's frame size centred on the position; nothing without a texture.
    void ResetPoly() override;
    void SetAngle(float angle) override;
    float GetAngle() const override { return m_Location.Angle; }
    void SetColor(const zu::graphics::Color& color) override { m_Color = color; }
    zu::graphics::Color GetColor() const override { return m_Color; }
    void SetAdditiveBlend(bool additive) override { m_AdditiveBlend = additive; }
    bool IsAdditiveBlend() const override { return m_AdditiveBlend; }
    int GetFlipFlags() const override { return m_FlipFlags; }
    // The low byte is kept.
    void SetFlipFlags(int flags) override;
    int GetCustomFlags() const override { return 0; }
    void SetCustomFlags(int) override {}
    Location GetLocation() const override { return m_Location; }
    void Reload() override {}
    void Load(const ClipObjectBase* record, const LoadPathHelper& finder) override;
    const char* GetType() const override { return GetClassType(); }
    CClipObject* Clone() const override { return new CImageObject(*this); }
    // The base's Play, and the frame animation from its start.
    void Play() override;
    void DoSetPos(const Vector<float>& position) override;

private:
    const zu::graphics::CTexture* m_Texture = nullptr;
    Location m_Location;
    zu::graphics::Color m_Color{255, 255, 255, 255};
    // ms into the texture's frame animation.
    int m_AnimationTime = 0;
    // The absolute corners last computed, flips applied.
    mutable Poly<4> m_Quad;
    uint8_t m_FlipFlags = 0;
    bool m_AdditiveBlend = false;
    mutable bool m_QuadOutOfDate = true;
};

} // namespace zu::misc::anim
