#pragma once
// The scene object that shows one declared texture, still or animated,
// scaled to its size, turned by its angle and centred on its position: the
// backgrounds, hidden objects and inventory items of a scene. Its hit test
// is exact to the pixel: a point hits only where the texture is not fully
// transparent, by the prebuilt alpha masks when they are loaded and by the
// texture's own pixels (read back once per texture) otherwise.
//
// The texture manager's textures live for the whole run, but a script may
// give the object one of its own that goes before the object does: the
// object links its texture, and shows nothing once the texture has ended.
#include "qe/Object.h"
#include "zu/misc/LifeToken.h"

namespace zu::graphics {
class CTexture;
}

namespace qe {

class CImageObject : public CObject
{
public:
    CImageObject() = default;
    CImageObject(const CImageObject& other) = default;

    const IdString& GetSourceId() const override { return GetTextureId(); }
    Vector GetPos() const override { return m_Offset; }
    void SetPos(const Vector& pos) override { m_Offset = pos; }
    float GetAngle() const override { return m_Angle; }
    void SetAngle(float angle) override { m_Angle = angle; }
    // Advances an animated texture by the frame's step of the time manager.
    void Update() override;
    void Draw(zu::graphics::CRenderer* renderer) const override;
    bool IsContains(const Vector& point) const override;
    // An "object" element under the given one, type "image".
    void Save(zu::misc::CXmlElement& parent, bool stateMode) override;
    bool Load(const zu::core::CSettingsGroup* element, bool stateMode) override;
    CBaseSceneObject* Clone() override { return new CImageObject(*this); }

    // The declared texture with that id; its frame size becomes the source
    // size. An id that names no texture (the empty one included) leaves no
    // texture and a source size of (0, 0), with a warning.
    void SetTextureId(const IdString& id);
    // Replaces the texture only; the source size stays.
    void SetTexture(zu::graphics::CTexture* texture);
    zu::graphics::CTexture* GetTexture() const { return m_Texture.Get(); }
    // The empty id without a texture.
    const IdString& GetTextureId() const;
    void PlayFromStart() { m_AnimationTime = 0; }
    int GetAnimationTime() const { return m_AnimationTime; }
    // The texture's whole animation in ms; 0 without a texture.
    float GetTotalTime() const;

private:
    zu::misc::CLifeLink<zu::graphics::CTexture> m_Texture;
    // Chooses the frame of an animated texture; -1 until played.
    int m_AnimationTime = -1;
};

// Whether pixel (x, y) of the texture's frame is not transparent: by the
// alpha masks when they are loaded, otherwise by the texture's pixels, read
// back from the graphics memory the first time they are needed. The pixel is
// given in texture pixels before truncation; anything outside the frame (or
// not a number) answers false.
bool IsTexturePixelOpaque(zu::graphics::CTexture& texture, int frame, double x, double y);

} // namespace qe
