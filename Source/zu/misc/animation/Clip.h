#pragma once
// One running instance of a clip declaration: the objects built from the
// declaration's records, the clip's path objects, and the transform the
// whole clip is drawn with (where the centre of its view rectangle goes, the
// size it is drawn at, angle, flips, colour, additive blending). Loaded by id
// from the clips loader, updated once per frame and drawn through the
// renderer. Widgets, scene objects and scripts own clips by value; the clip
// view object nests one clip inside another, which goes when its object
// does: a clip tells scripts' values when it has ended. Main thread only.
#include "zu/graphics/Color.h"
#include "zu/misc/Vector.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/animation/PathObject.h"

#include <memory>
#include <vector>

namespace zu::graphics {
class CRenderer;
}

namespace zu::misc::anim {

class CClipObject;

class CClip : public zu::misc::CLifeTracked
{
public:
    typedef CClipsLoader::Id Id;

    enum FlipFlags : int
    {
        FlipHorizontal = 1,
        FlipVertical = 2,
    };

    // Nested clips deeper than this are refused: a declaration that nests
    // itself would otherwise build without end.
    static constexpr int kMaxNesting = 16;

    CClip();
    // A deep copy whose objects are bound to the copy's own path objects.
    CClip(const CClip& other);
    CClip& operator=(const CClip& other);
    ~CClip();

    // Rebuilds the clip from the declaration of that id and plays it; with
    // reset the transform starts over at the view size. False, with an empty
    // clip whose id, view and transform stay, when there is no such
    // declaration (or it would nest itself).
    bool Load(const Id& id, bool reset);
    // The objects in declaration order under the clip's transform, clipped to
    // its view rectangle. Nothing for a view of width or height 0.
    void Draw(zu::graphics::CRenderer* renderer) const;
    // Each object's Update, then its key-point walk.
    void Update();

    // On every object, from the last to the first.
    void Play();
    void Pause();
    void Stop();
    void SetTime(int ms);
    void MoveTime(int ms);
    // On every object, from the first to the last.
    void StopAllSounds();
    void DisableSounds(bool disable);
    void Reload();
    static void ReloadClips() {}

    // Deletes the objects; the path objects stay.
    void ClearObjects();
    void Clear();
    // The first object with that id; null when none.
    CClipObject* FindObject(const char* id) const;
    // The first path object with that id; null when none.
    CPathObject* FindPath(const char* id);

    const Id& GetId() const { return *m_Id; }
    void SetPos(const Vector<float>& position) { m_Pos = position; }
    const Vector<float>& GetPos() const { return m_Pos; }
    void SetSize(const Vector<float>& size) { m_Size = size; }
    const Vector<float>& GetSize() const { return m_Size; }
    void SetAngle(float angle) { m_Angle = angle; }
    float GetAngle() const { return m_Angle; }
    void SetColor(const zu::graphics::Color& color) { m_Color = color; }
    const zu::graphics::Color& GetColor() const { return m_Color; }
    void SetAdditiveBlend(bool additive) { m_AdditiveBlend = additive; }
    bool IsAdditiveBlend() const { return m_AdditiveBlend; }
    void SetFlipFlags(int flags) { m_FlipFlags = flags; }
    int GetFlipFlags() const { return m_FlipFlags; }
    Vector<float> GetViewSize() const { return Vector<float>(m_View.width, m_View.height); }
    size_t GetObjectsCount() const { return m_Objects.size(); }
    // The objects in declaration order, which is the draw order; null past the last.
    CClipObject* GetObject(size_t index) const
    {
        return index < m_Objects.size() ? m_Objects[index].get() : nullptr;
    }
    // What DisableSounds last set (sounds are on after a reset).
    bool IsSoundsDisabled() const { return m_SoundsDisabled; }
    // The part of the clip's space that is shown, in the clip's own coordinates.
    const Rect<float>& GetViewRect() const { return m_View; }
    size_t GetPathObjectsCount() const { return m_PathObjects.size(); }

    static void ShouldLoadHiddenObjects(bool load) { m_LoadHiddenObjects = load; }
    static bool m_LoadHiddenObjects;

private:
    // Points the copied objects' and path objects' paths at this clip's own
    // path objects, by the id of the path each pointed at.
    void RebindPaths();

    std::vector<std::unique_ptr<CClipObject>> m_Objects;
    std::vector<CPathObject> m_PathObjects;
    Rect<float> m_View;
    const Id* m_Id;
    Vector<float> m_Pos;
    Vector<float> m_Size;
    float m_Angle = 0;
    zu::graphics::Color m_Color;
    int m_FlipFlags = 0;
    bool m_AdditiveBlend = false;
    bool m_SoundsDisabled = false;
};

} // namespace zu::misc::anim
