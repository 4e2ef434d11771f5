#pragma once
// The base of every object inside an animation clip: image, nested clip,
// path, particle system and text. It owns the object's timeline: the key
// points of its declaration record, the clock that says where the object is
// on it, the walk that applies every key point passed since the last frame
// and interpolates between the two around the current time, the sounds that
// key points start, and the optional binding of the position to a Bezier
// path of the same clip. The kinds supply the drawing and the storage of
// position, polygon, angle, colour and flags through the virtual operations.
//
// Key points are read in place from the clip declarations (ClipsLoader.h)
// until a caller edits them, which gives the object a private copy. Time
// comes from the object's own timer of the timer tree when it has one,
// otherwise from the time manager's clock. Scripts keep objects their clip
// lets go (a reload, the clip's end): an object tells their values when it
// has ended. Main thread only.
#include "zu/graphics/Color.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/Location.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <cstdint>
#include <vector>

namespace zu::core {
class CGroupTimer;
class CTimer;
} // namespace zu::core

namespace zu::graphics {
class CRenderer;
}

namespace zu::misc::anim {

class CPathObject;

class CClipObject : public zu::misc::CLifeTracked
{
public:
    typedef CClipsLoader::Id Id;
    typedef CClipsLoader::ClipObjectBase ClipObjectBase;
    typedef ClipObjectBase::KeyPoint KeyPoint;
    typedef ClipObjectBase::SoundPoint SoundPoint;

    // With an underlying type, so that any number data or a script gives
    // is a value the setters can look at and refuse.
    enum AnimationTypes : int
    {
        AnimationTypeOnce = 0,
        AnimationTypeLoop = 1,
        AnimationTypePingPong = 2,
    };

    enum AnimationDirections : int
    {
        AnimationDirectionForward = 0,
        AnimationDirectionBackward = 1,
    };

    enum AnimationStates : int
    {
        AnimationStatePlaying = 0,
        AnimationStatePaused = 1,
        AnimationStateStopped = 2,
    };

    // How an object finds a path object of its clip by id while it loads.
    class LoadPathHelper
    {
    public:
        // Null for an empty id or when the clip has no such path.
        virtual CPathObject* GetPath(const Id& id) const = 0;

    protected:
        ~LoadPathHelper() = default;
    };

    // A sound that a key point started and that is still registered.
    struct PlayedSound
    {
        const CClipObject* object;
        uint32_t sound; // live sound id of the audio manager
    };

    // With a group the object gets a timer of its own under it; without one
    // it follows the time manager's clock from now.
    explicit CClipObject(zu::core::CGroupTimer* group);
    // Shares the record and its key points (a private copy is copied), gives
    // the copy its own timer at the same time, and keeps the path pointer.
    CClipObject(const CClipObject& other);
    CClipObject& operator=(const CClipObject& other);
    // Stops the sounds this object started.
    virtual ~CClipObject();

    // The virtual operations, in the order the kinds override them.
    virtual void Draw(zu::graphics::CRenderer* renderer) const = 0;
    virtual void Update() {}
    virtual const Id& GetResourceId() const;
    virtual Vector<float> GetPos() const = 0;
    virtual void SetPoly(const Poly<4>& poly) = 0;
    virtual Poly<4> GetPoly() const = 0;
    virtual void ResetPoly() = 0;
    virtual void SetAngle(float angle) = 0;
    virtual float GetAngle() const = 0;
    virtual void SetColor(const zu::graphics::Color& color) = 0;
    virtual zu::graphics::Color GetColor() const = 0;
    virtual void SetAdditiveBlend(bool additive) = 0;
    virtual bool IsAdditiveBlend() const = 0;
    virtual int GetFlipFlags() const = 0;
    virtual void SetFlipFlags(int flags) = 0;
    virtual void AddFlipFlags(int flags) { SetFlipFlags(GetFlipFlags() | flags); }
    virtual void RemFlipFlags(int flags) { SetFlipFlags(GetFlipFlags() & ~flags); }
    // The base's own definitions: 0, and nothing.
    virtual int GetCustomFlags() const = 0;
    virtual void SetCustomFlags(int flags) = 0;
    virtual void AddCustomFlags(int flags) { SetCustomFlags(GetCustomFlags() | flags); }
    virtual void RemCustomFlags(int flags) { SetCustomFlags(GetCustomFlags() & ~flags); }
    // Snapping comes from the record only.
    virtual void SnapToPath(bool) {}
    virtual void SetPath(CPathObject* path) { m_Path = path; }
    virtual Location GetLocation() const;
    // Inside the placed polygon (either winding); a point on an edge is outside.
    virtual bool IsContains(const Vector<float>& point) const;
    virtual void Reload() {}
    // Takes the record (which must outlive the object) and its key points,
    // places the object as the record says, and binds the record's path.
    // The state, the last time and the clock stay as they are.
    virtual void Load(const ClipObjectBase* record, const LoadPathHelper& finder);
    // The address of the kind's static name: compare it with GetClassType().
    virtual const char* GetType() const = 0;
    virtual CClipObject* Clone() const = 0;
    virtual void DisableSounds(bool disable);
    virtual void StopAllSounds();
    // Jumps to ms: only key points at exactly ms are applied, with their sounds.
    virtual void SetTime(int ms, bool apply);
    // Moves to ms: the next walk applies every key point passed on the way.
    virtual void MoveTime(int ms, bool apply);
    virtual void Play();
    virtual void Pause();
    virtual void Stop();
    // Stores the position in the kind's own way.
    virtual void DoSetPos(const Vector<float>& position) = 0;

    // The record's id; the empty id before Load.
    const Id& GetId() const;
    bool IsSnapToPath() const;
    CPathObject* GetPath() const { return m_Path; }
    // Onto the nearest point of the path when the record snaps to one.
    void SetPos(const Vector<float>& position);

    AnimationStates GetAnimationState() const { return AnimationStates(m_AnimationState); }
    // Values outside the enumerations are ignored.
    void SetAnimationType(AnimationTypes type);
    AnimationTypes GetAnimationType() const { return AnimationTypes(m_AnimationType); }
    void SetAnimationDirection(AnimationDirections direction);
    AnimationDirections GetAnimationDirection() const { return AnimationDirections(m_AnimationDirection); }

    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    int GetUserFlags() const { return m_UserFlags; }
    void SetUserFlags(int flags) { m_UserFlags = flags; }

    // Where the object is inside its animation, ms (0 without key points).
    int GetTime() const;
    // The last key point's time, doubled for ping-pong; 0 without key points.
    int GetPeriodTime() const;
    // The sound id of the first sound point at that time; empty when none.
    const Id& GetSound(int time) const;
    // The first key point at that time; null when none.
    const KeyPoint* FindKeyState(int time) const;
    // The key point at that place of the time-ordered list; null past the last.
    const KeyPoint* GetKeyPoint(int index) const
    {
        return index >= 0 && index < KeyPointCount() ? &m_KeyPoints[index] : nullptr;
    }
    // Gives the object a private copy of its key points (once).
    void MakeStatesMutable();
    // MakeStatesMutable, then the first key point of the copy at that time; null when none.
    KeyPoint* FindMutableKeyState(int time);
    // Walks the timeline when the clock moved since the last walk; clips
    // call it after Update every frame.
    void UpdateState();
    // The current values as a key point (its time and interpolate fields mean nothing).
    KeyPoint GetState() const;

    // Every sound a key point started and that is still registered, of all objects.
    static const std::vector<PlayedSound>& GetPlayedSounds();

protected:
    // MakeStatesMutable, then the private copy, for a kind that edits every key point.
    std::vector<KeyPoint>& MutableKeyPoints();
    // The key points as the walk reads them, KeyPointCount() of them.
    const KeyPoint* GetKeyPoints() const { return m_KeyPoints; }
    int KeyPointCount() const;

private:
    // The timer's time, or the time manager's since the start time.
    int ObjectTime() const;
    void SetObjectTime(int ms);
    void CopyFrom(const CClipObject& other);
    void ReleaseTimer();
    // Points m_KeyPoints, m_Previous and m_Next at the private copy.
    void RebaseOnPrivateKeyPoints(const KeyPoint* from);

    void InterpolateState();
    // The walk of a playing or paused object from the last time to now.
    void WalkKeyPoints(int now);
    void DoInterpolateState(float x, KeyPoint& out);
    void InterpolatePathCoef(float x, float& out) const;
    // Position, polygon, angle, colour and flags of the key point.
    void ApplyValues(const KeyPoint& keyPoint);
    // ApplyValues, then the sound of the key time, started `late` ms into it.
    void ApplyState(const KeyPoint& keyPoint, int key, int late);
    void StartSound(int key, int late);
    void RemoveDeadSounds();

    CPathObject* m_Path = nullptr;
    const ClipObjectBase* m_Definition = nullptr;
    int m_UserFlags = 0;
    bool m_SoundsDisabled = false;
    bool m_Visible = true;
    bool m_KeyPointsPrivate = false;
    uint8_t m_AnimationState = AnimationStateStopped;
    uint8_t m_AnimationType = AnimationTypeOnce;
    uint8_t m_AnimationDirection = AnimationDirectionForward;
    // Object time up to which key points have been applied; -1: none yet.
    int m_LastTime = -1;
    const KeyPoint* m_KeyPoints = nullptr;
    // The pair last interpolated between.
    const KeyPoint* m_Previous = nullptr;
    const KeyPoint* m_Next = nullptr;
    KeyPoint m_State;
    zu::core::CTimer* m_Timer = nullptr;
    // The time manager's time that counts as object time 0 without a timer.
    int m_StartTime = 0;
    std::vector<KeyPoint> m_PrivateKeyPoints;
};

} // namespace zu::misc::anim
