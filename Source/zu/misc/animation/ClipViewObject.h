#pragma once
// The clip object that shows another clip nested inside this one (record
// type 4). Its animated position, size, angle, colour, flips and blending are
// the nested clip's own: the view object stores none of them itself, and
// hands its time operations on to the nested clip's objects, which keep
// clocks of their own.
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"

namespace zu::misc::anim {

class CClipViewObject : public CClipObject
{
public:
    // An empty nested clip.
    CClipViewObject();
    // The nested clip loaded (and reset) from the declaration of that id.
    explicit CClipViewObject(const Id& clipId);

    static const char* GetClassType();

    // Stores the id and reloads the nested clip; false when there is no such clip.
    bool SetClip(const Id& clipId);
    const Id& GetClipId() const { return m_ClipId; }
    const CClip& GetClip() const { return m_Clip; }
    CClip& GetClip() { return m_Clip; }

    void Draw(zu::graphics::CRenderer* renderer) const override;
    void Update() override { m_Clip.Update(); }
    const Id& GetResourceId() const override { return m_ClipId; }
    Vector<float> GetPos() const override { return m_Clip.GetPos(); }
    // Only the diagonal from corner 0 to corner 2 counts: it gives the size.
    void SetPoly(const Poly<4>& poly) override;
    // The nested size centred on the origin.
    Poly<4> GetPoly() const override;
    // The nested clip's view size.
    void ResetPoly() override;
    void SetAngle(float angle) override { m_Clip.SetAngle(angle); }
    float GetAngle() const override { return m_Clip.GetAngle(); }
    void SetColor(const zu::graphics::Color& color) override { m_Clip.SetColor(color); }
    zu::graphics::Color GetColor() const override { return m_Clip.GetColor(); }
    void SetAdditiveBlend(bool additive) override { m_Clip.SetAdditiveBlend(additive); }
    bool IsAdditiveBlend() const override { return m_Clip.IsAdditiveBlend(); }
    int GetFlipFlags() const override { return m_Clip.GetFlipFlags(); }
    void SetFlipFlags(int flags) override { m_Clip.SetFlipFlags(flags); }
    void AddFlipFlags(int flags) override { m_Clip.SetFlipFlags(m_Clip.GetFlipFlags() | flags); }
    void RemFlipFlags(int flags) override { m_Clip.SetFlipFlags(m_Clip.GetFlipFlags() & ~flags); }
    int GetCustomFlags() const override { return 0; }
    void SetCustomFlags(int) override {}
    void Reload() override { m_Clip.Reload(); }
    void Load(const ClipObjectBase* record, const LoadPathHelper& finder) override;
    const char* GetType() const override { return GetClassType(); }
    CClipObject* Clone() const override { return new CClipViewObject(*this); }
    // Each the base's operation, then the nested clip's.
    void DisableSounds(bool disable) override;
    void StopAllSounds() override;
    void SetTime(int ms, bool apply) override;
    void MoveTime(int ms, bool apply) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void DoSetPos(const Vector<float>& position) override { m_Clip.SetPos(position); }

private:
    Id m_ClipId;
    CClip m_Clip;
};

} // namespace zu::misc::anim
