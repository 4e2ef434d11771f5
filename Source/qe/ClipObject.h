#pragma once
// The scene object that plays an animation clip: a composition of images,
// particles, nested clips, texts and paths with key-framed motion and
// sounds. The object owns one clip instance and places it like any other
// object (position, angle, size, colour); the clip itself stays where
// loading put it (at the origin, at its view size, unturned), and the
// object's placement is applied around it when drawing and hit-testing.
//
// A freshly placed clip shows the end of its one-shot animations, silently.
// The clip falls silent while the object or its group is hidden, and keeps
// playing. Its hit test is its rectangle, or, with use alpha, the visible
// pixels of its images, nested clips included. The clip's sounds stop when
// the object ends, also when its memory waits for the release gate.
#include "qe/Object.h"
#include "zu/misc/animation/Clip.h"

namespace qe {

class CClipObject : public CObject
{
public:
    CClipObject() = default;
    // The clip is copied with every one of its objects.
    CClipObject(const CClipObject& other) = default;

    // The loaded clip's id; the empty id when none was loaded.
    const IdString& GetSourceId() const override { return m_Clip.GetId(); }
    Vector GetPos() const override { return m_Offset; }
    void SetPos(const Vector& pos) override { m_Offset = pos; }
    float GetAngle() const override { return m_Angle; }
    void SetAngle(float angle) override { m_Angle = angle; }
    // Mutes or unmutes the clip as its choice and the hidden flags say, then updates it.
    void Update() override;
    // The clip scaled from its own size to the object's, centred on the origin.
    void Draw(zu::graphics::CRenderer* renderer) const override;
    bool IsContains(const Vector& point) const override;
    // An "object" element under the given one, type "clip".
    void Save(zu::misc::CXmlElement& parent, bool stateMode) override;
    bool Load(const zu::core::CSettingsGroup* element, bool stateMode) override;
    CBaseSceneObject* Clone() override { return new CClipObject(*this); }

    // Loads the clip of that id and moves it, without its sounds, to the end
    // of its one-shot animations; its size becomes the source size. An id
    // that names no clip leaves an empty clip, which draws and hits nothing.
    void SetClipId(const IdString& id);
    zu::misc::anim::CClip& GetClip() { return m_Clip; }
    const zu::misc::anim::CClip& GetClip() const { return m_Clip; }
    void Play() { m_Clip.Play(); }
    void Stop() { m_Clip.Stop(); }
    void Pause() { m_Clip.Pause(); }
    // The longest period of the clip's own play-once objects, ms; -1 when it has none.
    float GetClipTime() const;
    // The object's own wish for silence; hiding mutes the clip as well.
    void DisableSounds(bool off);
    void UseAlpha(bool use) { m_UseAlpha = use; }
    bool IsUsingAlpha() const { return m_UseAlpha; }

protected:
    // The node's links, then the clip's sounds: an ended object is heard no more.
    void EndLinks() override;

private:
    zu::misc::anim::CClip m_Clip;
    bool m_UseAlpha = false;
    bool m_SoundsDisabled = false;
};

// Whether a point in the clip's own coordinates (those its objects are
// placed in) falls on a visible, non-transparent pixel of one of its image
// objects, looking into nested clips. Particles, texts and paths are never hit.
bool IsClipContains(const zu::misc::anim::CClip& clip, const zu::misc::Vector<float>& point);

} // namespace qe
