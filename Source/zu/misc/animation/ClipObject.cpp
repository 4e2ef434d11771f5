#include "zu/misc/animation/ClipObject.h"

#include "zu/core/TimeManager.h"
#include "zu/misc/animation/ClipSoundPlayer.h"
#include "zu/misc/animation/PathObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zu::misc::anim {

using zu::core::detail::Saturate;

namespace {

// Every sound a key point started, of all objects; the order means nothing.
// Never destroyed: objects that outlive main still unregister their sounds.
std::vector<CClipObject::PlayedSound>& g_PlayedSounds = *new std::vector<CClipObject::PlayedSound>;

zu::core::CTimeManager& Time()
{
    return zu::core::g_TimeManager::Instance();
}

// Longer than any sound a key point starts, ms: a loop passed later than
// this starts nothing, and its whole cycles need not be walked.
constexpr int64_t kLongestSound = 600000;

// Removes entry i by moving the last entry into its place.
void RemovePlayedSound(size_t index)
{
    g_PlayedSounds[index] = g_PlayedSounds.back();
    g_PlayedSounds.pop_back();
}

void PauseAllSoundsHelper(const CClipObject* object, bool pause)
{
    IClipSoundPlayer& player = GetClipSoundPlayer();
    for (const CClipObject::PlayedSound& played : g_PlayedSounds)
        if (played.object == object)
            player.Pause(played.sound, pause);
}

// A path coefficient taken into 0..1: the fraction of a larger magnitude,
// counted back from 1 for a negative one.
float NormalisePathCoef(float coefficient)
{
    float value = std::fabs(coefficient);
    if (value > 1.001f)
        value -= std::trunc(value);
    if (coefficient < 0)
        value = 1 - value;
    return value;
}

// Remainder with the sign of the divisor (divisor > 0): the place inside
// the period, also for times before 0.
int64_t FloorMod(int64_t value, int64_t divisor)
{
    const int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// A walk along the key points in travel order, each passed at its walk
// time. At the end a loop continues at its first key point without adding
// time; ping-pong turns and walks back (the end is passed once); a play-once
// walk ends.
struct KeyPointWalk
{
    KeyPointWalk(const CClipObject::KeyPoint* keys_, int count, int type_, bool backward)
        : keys(keys_), type(type_), first(backward ? count - 1 : 0), end(backward ? 0 : count - 1),
          step(backward ? -1 : 1), current(first)
    {
    }

    // False when a play-once walk has passed its end.
    bool Advance()
    {
        if (current == end) {
            if (type == CClipObject::AnimationTypeOnce)
                return false;
            if (type == CClipObject::AnimationTypeLoop) {
                previous = current;
                current = first;
                return true;
            }
            std::swap(first, end);
            step = -step;
        }
        const int next = current + step;
        time += (int64_t{keys[next].time} - keys[current].time) * step;
        previous = current;
        current = next;
        return true;
    }

    // Moves a loop or ping-pong walk on by whole cycles that lie entirely at
    // or before `before`, as walking them would: after one cycle the walk is
    // back in the state it left, one cycle's time later. Key times close
    // together could otherwise make such cycles number in the millions.
    void SkipCyclesBefore(int64_t before)
    {
        if (type == CClipObject::AnimationTypeOnce)
            return;
        KeyPointWalk probe = *this;
        int64_t highest = probe.time;
        do {
            probe.Advance();
            highest = std::max(highest, probe.time);
        } while (!probe.IsInStateOf(*this));
        const int64_t cycle = probe.time - time;
        const int64_t reach = highest - time;
        if (cycle > 0 && before - time > reach)
            time += (before - time - reach) / cycle * cycle;
    }

    // At the same key point, going on the same way: at either end of a
    // ping-pong walk the way on is the same whichever way it arrived.
    bool IsInStateOf(const KeyPointWalk& other) const
    {
        return current == other.current && (step == other.step || current == first || current == end);
    }

    const CClipObject::KeyPoint* keys;
    int type;
    int first;
    int end;
    int step;
    int current;
    int previous = -1;
    int64_t time = 0;
};

CClipObject::KeyPoint InitialState()
{
    CClipObject::KeyPoint state{};
    state.color = zu::graphics::Color(255, 255, 255, 255);
    return state;
}

} // namespace

CClipObject::CClipObject(zu::core::CGroupTimer* group) : m_State(InitialState())
{
    if (group)
        m_Timer = Time().AttachTimer(group);
    else
        m_StartTime = Time().GetTime();
}

CClipObject::CClipObject(const CClipObject& other) : CLifeTracked(), m_State(InitialState())
{
    CopyFrom(other);
}

CClipObject& CClipObject::operator=(const CClipObject& other)
{
    if (this != &other) {
        ReleaseTimer();
        CopyFrom(other);
    }
    return *this;
}

CClipObject::~CClipObject()
{
    CClipObject::StopAllSounds();
    ReleaseTimer();
}

void CClipObject::CopyFrom(const CClipObject& other)
{
    m_Path = other.m_Path;
    m_Definition = other.m_Definition;
    m_UserFlags = other.m_UserFlags;
    m_SoundsDisabled = other.m_SoundsDisabled;
    m_Visible = other.m_Visible;
    m_KeyPointsPrivate = other.m_KeyPointsPrivate;
    m_AnimationState = other.m_AnimationState;
    m_AnimationType = other.m_AnimationType;
    m_AnimationDirection = other.m_AnimationDirection;
    m_LastTime = other.m_LastTime;
    m_KeyPoints = other.m_KeyPoints;
    m_Previous = other.m_Previous;
    m_Next = other.m_Next;
    m_State = other.m_State;
    m_Timer = other.m_Timer ? other.m_Timer->Copy(nullptr) : nullptr;
    m_StartTime = other.m_StartTime;
    m_PrivateKeyPoints = other.m_PrivateKeyPoints;
    if (m_KeyPointsPrivate)
        RebaseOnPrivateKeyPoints(other.m_KeyPoints);
}

void CClipObject::ReleaseTimer()
{
    if (m_Timer)
        m_Timer->Destroy();
    m_Timer = nullptr;
}

void CClipObject::RebaseOnPrivateKeyPoints(const KeyPoint* from)
{
    KeyPoint* const copy = m_PrivateKeyPoints.data();
    const auto rebase = [&](const KeyPoint* point) -> const KeyPoint* {
        return point && from && point >= from && point < from + m_PrivateKeyPoints.size() ? copy + (point - from)
                                                                                           : nullptr;
    };
    m_Previous = rebase(m_Previous);
    m_Next = rebase(m_Next);
    m_KeyPoints = copy;
}

const CClipObject::Id& CClipObject::GetResourceId() const
{
    return EmptyIdString;
}

int CClipObject::GetCustomFlags() const
{
    return 0;
}

void CClipObject::SetCustomFlags(int) {}

Location CClipObject::GetLocation() const
{
    Location location;
    location.Pos = GetPos();
    location.Contour = GetPoly();
    location.Angle = GetAngle();
    return location;
}

bool CClipObject::IsContains(const Vector<float>& point) const
{
    return GetLocation().IsContains(point);
}

void CClipObject::Load(const ClipObjectBase* record, const LoadPathHelper& finder)
{
    m_PrivateKeyPoints.clear();
    m_KeyPointsPrivate = false;
    m_KeyPoints = nullptr;
    m_Previous = m_Next = nullptr;
    StopAllSounds();

    m_Definition = record;
    if (!record)
        return;
    m_KeyPoints = record->GetKeyPoints();

    SetPos(record->position);
    SetPoly(record->polygon);
    SetAngle(record->angle);
    SetColor(record->color);
    SetAdditiveBlend(record->additiveBlend != 0);
    SetFlipFlags(record->flipFlags);

    m_UserFlags = record->userFlags;
    m_Visible = record->visible != 0;
    SetAnimationType(AnimationTypes(record->animationType));
    SetAnimationDirection(AnimationDirections(record->animationDirection));
    if (!record->pathId.empty())
        SetPath(finder.GetPath(record->pathId));
}

const CClipObject::Id& CClipObject::GetId() const
{
    return m_Definition ? m_Definition->id : EmptyIdString;
}

bool CClipObject::IsSnapToPath() const
{
    return m_Definition && m_Definition->snapToPath != 0;
}

void CClipObject::SetPos(const Vector<float>& position)
{
    if (IsSnapToPath() && m_Path) {
        const CPath& path = *m_Path->GetPathData();
        Vector<float> offset;
        DoSetPos(path.GetPosByCoef(path.GetCoefByPos(position, offset)));
    } else {
        DoSetPos(position);
    }
}

void CClipObject::SetAnimationType(AnimationTypes type)
{
    if (type == AnimationTypeOnce || type == AnimationTypeLoop || type == AnimationTypePingPong)
        m_AnimationType = uint8_t(type);
}

void CClipObject::SetAnimationDirection(AnimationDirections direction)
{
    if (direction == AnimationDirectionForward || direction == AnimationDirectionBackward)
        m_AnimationDirection = uint8_t(direction);
}

int CClipObject::KeyPointCount() const
{
    return m_KeyPoints && m_Definition ? m_Definition->keyPointCount : 0;
}

int CClipObject::ObjectTime() const
{
    if (m_Timer)
        return m_Timer->GetTime();
    return Saturate<int32_t>(int64_t{Time().GetTime()} - m_StartTime);
}

int CClipObject::GetTime() const
{
    const int count = KeyPointCount();
    if (count == 0)
        return 0;
    const int64_t last = m_KeyPoints[count - 1].time;
    if (last == 0)
        return 0;
    const int64_t raw = ObjectTime();
    const bool backward = m_AnimationDirection == AnimationDirectionBackward;
    int64_t time = 0;
    if (m_AnimationType == AnimationTypeLoop) {
        time = raw % last;
        if (time == 0 && raw != 0)
            time = last;
        if (backward)
            time = last - time;
    } else if (m_AnimationType == AnimationTypePingPong) {
        const int64_t period = 2 * last;
        int64_t m = raw % period;
        if (m == 0 && raw != 0)
            m = period;
        if (!backward)
            time = m <= last ? m : period - m;
        else
            time = m <= last ? last - m : m - last;
    } else {
        time = raw < std::min<int64_t>(0, last) ? std::min<int64_t>(0, last)
                                                : std::min(raw, std::max<int64_t>(0, last));
        if (backward)
            time = last - time;
    }
    return Saturate<int32_t>(time);
}

int CClipObject::GetPeriodTime() const
{
    const int count = KeyPointCount();
    if (count == 0)
        return 0;
    const int64_t last = m_KeyPoints[count - 1].time;
    return Saturate<int32_t>(m_AnimationType == AnimationTypePingPong ? 2 * last : last);
}

const CClipObject::Id& CClipObject::GetSound(int time) const
{
    if (m_Definition) {
        const SoundPoint* const sounds = m_Definition->GetSoundPoints();
        for (int i = 0; i < m_Definition->soundPointCount; ++i)
            if (sounds[i].time == time)
                return sounds[i].soundId;
    }
    return EmptyIdString;
}

const CClipObject::KeyPoint* CClipObject::FindKeyState(int time) const
{
    const int count = KeyPointCount();
    for (int i = 0; i < count; ++i)
        if (m_KeyPoints[i].time == time)
            return &m_KeyPoints[i];
    return nullptr;
}

void CClipObject::MakeStatesMutable()
{
    if (m_KeyPointsPrivate)
        return;
    const int count = KeyPointCount();
    const KeyPoint* const from = m_KeyPoints;
    m_PrivateKeyPoints.assign(from, from + count);
    m_KeyPointsPrivate = true;
    RebaseOnPrivateKeyPoints(from);
}

std::vector<CClipObject::KeyPoint>& CClipObject::MutableKeyPoints()
{
    MakeStatesMutable();
    return m_PrivateKeyPoints;
}

CClipObject::KeyPoint* CClipObject::FindMutableKeyState(int time)
{
    for (KeyPoint& keyPoint : MutableKeyPoints())
        if (keyPoint.time == time)
            return &keyPoint;
    return nullptr;
}

void CClipObject::UpdateState()
{
    if (m_LastTime != ObjectTime())
        InterpolateState();
}

CClipObject::KeyPoint CClipObject::GetState() const
{
    KeyPoint state = m_State;
    state.position = GetPos();
    state.pathCoefficient = 0;
    if (IsSnapToPath() && m_Path) {
        Vector<float> offset;
        state.pathCoefficient = m_Path->GetPathData()->GetCoefByPos(GetPos(), offset);
    }
    state.polygon = GetPoly();
    state.angle = GetAngle();
    state.color = GetColor();
    state.flipFlags = GetFlipFlags();
    state.customFlags = GetCustomFlags();
    return state;
}

const std::vector<CClipObject::PlayedSound>& CClipObject::GetPlayedSounds()
{
    return g_PlayedSounds;
}

void CClipObject::Play()
{
    if (m_AnimationState == AnimationStatePaused) {
        RemoveDeadSounds();
        PauseAllSoundsHelper(this, false);
    }
    if (m_Timer && m_Timer->IsPaused())
        m_Timer->Pause(false);
    // Key points at exactly the current time are applied at the next update, none before.
    m_LastTime = Saturate<int32_t>(int64_t{ObjectTime()} - 1);
    m_AnimationState = AnimationStatePlaying;
}

void CClipObject::Pause()
{
    RemoveDeadSounds();
    PauseAllSoundsHelper(this, true);
    if (KeyPointCount() == 0)
        return;
    if (!m_Timer) {
        // A timer of its own holds the clock still; it starts where the clock was.
        const int now = ObjectTime();
        m_Timer = Time().AttachTimer(nullptr);
        m_Timer->SetTime(now);
    }
    if (!m_Timer->IsPaused())
        m_Timer->Pause(true);
    m_AnimationState = AnimationStatePaused;
}

void CClipObject::Stop()
{
    StopAllSounds();
    if (KeyPointCount() == 0)
        return;
    if (!m_Timer)
        m_Timer = Time().AttachTimer(nullptr);
    m_Timer->SetTime(0);
    if (!m_Timer->IsPaused())
        m_Timer->Pause(true);
    m_LastTime = -1;
    m_AnimationState = AnimationStateStopped;
}

void CClipObject::SetTime(int ms, bool apply)
{
    if (KeyPointCount() == 0)
        return;
    SetObjectTime(ms);
    m_LastTime = Saturate<int32_t>(int64_t{ObjectTime()} - 1);
    if (apply)
        InterpolateState();
}

void CClipObject::MoveTime(int ms, bool apply)
{
    if (KeyPointCount() == 0)
        return;
    SetObjectTime(ms);
    if (apply)
        InterpolateState();
}

void CClipObject::SetObjectTime(int ms)
{
    if (m_Timer)
        m_Timer->SetTime(ms);
    else
        m_StartTime = Saturate<int32_t>(int64_t{Time().GetTime()} - ms);
}

void CClipObject::InterpolateState()
{
    const int count = KeyPointCount();
    if (count == 0)
        return;
    const KeyPoint* const keys = m_KeyPoints;
    const int now = ObjectTime();

    if (m_AnimationState == AnimationStateStopped) {
        if (count == 1) {
            ApplyValues(keys[0]);
        } else if (now > keys[count - 1].time) {
            // The last key point's values, with custom flags 0.
            m_Previous = m_Next = &keys[count - 1];
            DoInterpolateState(0.5f, m_State);
            ApplyValues(m_State);
        } else {
            for (int i = 0; i + 1 < count; ++i) {
                if (keys[i].time > now || now > keys[i + 1].time)
                    continue;
                m_Previous = &keys[i];
                m_Next = &keys[i + 1];
                const int64_t span = int64_t{keys[i + 1].time} - keys[i].time;
                // Equal times leave no span to interpolate across.
                const float x = keys[i].interpolate && span > 0 ? float(double(now - keys[i].time) / double(span)) : 0;
                DoInterpolateState(x, m_State);
                ApplyValues(m_State);
                break;
            }
        }
        m_LastTime = now;
        return;
    }

    if (count == 1) {
        if (m_LastTime == -1)
            ApplyState(keys[0], 0, 0);
        m_LastTime = now;
        return;
    }
    WalkKeyPoints(now);
}

// The walk gives every key point a walk time: the object time at which it is
// passed. It starts at the first key point of the travel direction at the
// start of the period that holds the last time, skips what was applied
// before, applies what lies up to now, and interpolates towards the next.
void CClipObject::WalkKeyPoints(int now)
{
    const KeyPoint* const keys = m_KeyPoints;
    const int count = KeyPointCount();
    const int last = m_LastTime;
    const int64_t lastKeyTime = keys[count - 1].time;

    // Times that do not increase leave a loop no time to advance in: such an
    // object plays once.
    int type = m_AnimationType;
    if (type != AnimationTypeOnce && (lastKeyTime <= 0 || lastKeyTime - keys[0].time <= 0))
        type = AnimationTypeOnce;

    KeyPointWalk walk(keys, count, type, m_AnimationDirection == AnimationDirectionBackward);
    if (last != -1 && type != AnimationTypeOnce) {
        const int64_t period = type == AnimationTypeLoop ? lastKeyTime : 2 * lastKeyTime;
        walk.time = last - FloorMod(last, period);
        walk.SkipCyclesBefore(last);
    }

    while (walk.time <= last)
        if (!walk.Advance())
            return;

    // Passes later than any sound lasts would start nothing: whole cycles of
    // them are skipped.
    walk.SkipCyclesBefore(int64_t{now} - kLongestSound);
    while (walk.time <= now) {
        // Measured from this pass of the key point, so that a sound of a
        // later period starts where it would be by now, not periods late.
        const KeyPoint& passed = keys[walk.current];
        ApplyState(passed, passed.time, Saturate<int32_t>(now - walk.time));
        if (!walk.Advance()) {
            m_LastTime = now;
            return;
        }
    }

    if (walk.previous >= 0) {
        const KeyPoint& from = keys[walk.previous];
        const KeyPoint& to = keys[walk.current];
        const int64_t span = std::llabs(int64_t{to.time} - from.time);
        const int64_t fromTime = walk.time - span;
        if (now != fromTime && from.interpolate && span > 0) {
            m_Previous = &from;
            m_Next = &to;
            DoInterpolateState(float(double(now - fromTime) / double(span)), m_State);
            ApplyValues(m_State);
        }
    }
    m_LastTime = now;
}

void CClipObject::DoInterpolateState(float x, KeyPoint& out)
{
    const KeyPoint& a = *m_Previous;
    const KeyPoint& b = *m_Next;
    const auto mix = [x](float from, float to) { return from + (to - from) * x; };
    out.position = Vector<float>(mix(a.position.x, b.position.x), mix(a.position.y, b.position.y));
    for (int i = 0; i < 4; ++i)
        out.polygon.Points[i] = Vector<float>(mix(a.polygon.Points[i].x, b.polygon.Points[i].x),
                                              mix(a.polygon.Points[i].y, b.polygon.Points[i].y));
    out.angle = mix(a.angle, b.angle);
    if (m_Path)
        InterpolatePathCoef(x, out.pathCoefficient);
    if (x > 0.999f) {
        out.flipFlags = b.flipFlags;
        out.customFlags = b.customFlags;
    } else {
        out.flipFlags = a.flipFlags;
        out.customFlags = x < 0.001f ? a.customFlags : 0;
    }
    // Held in 0..255, which x outside 0..1 (a walk backwards) would leave.
    const auto component = [&](int16_t from, int16_t to) {
        return zu::graphics::Color::ClampComponent(TruncateToInt(mix(float(from), float(to))));
    };
    out.color = zu::graphics::Color(component(a.color.r, b.color.r), component(a.color.g, b.color.g),
                                    component(a.color.b, b.color.b), component(a.color.a, b.color.a));
}

// On a closed path the object takes the shorter way, also across 0.
void CClipObject::InterpolatePathCoef(float x, float& out) const
{
    const float a = NormalisePathCoef(m_Previous->pathCoefficient);
    const float b = NormalisePathCoef(m_Next->pathCoefficient);
    if (m_Path && !m_Path->IsClosed()) {
        out = a + (b - a) * x;
        return;
    }
    const float forward = a <= b && b <= 1.001f ? b - a : 1 - a + b;
    const float backward = b >= 0 && a >= b ? a - b : 1 - b + a;
    const float c = backward > forward ? a + forward * x : a - backward * x;
    out = NormalisePathCoef(c);
}

void CClipObject::ApplyValues(const KeyPoint& keyPoint)
{
    if (IsSnapToPath() && m_Path)
        DoSetPos(m_Path->GetPathData()->GetPosByCoef(keyPoint.pathCoefficient));
    else
        DoSetPos(keyPoint.position);
    SetPoly(keyPoint.polygon);
    SetAngle(keyPoint.angle);
    SetColor(keyPoint.color);
    SetFlipFlags(keyPoint.flipFlags);
    SetCustomFlags(keyPoint.customFlags);
}

void CClipObject::ApplyState(const KeyPoint& keyPoint, int key, int late)
{
    ApplyValues(keyPoint);
    if (!m_SoundsDisabled)
        StartSound(key, late);
}

// A key point starts at most one sound: the first sound point of its time.
// A sound passed late starts where it would be by now, and one that would
// be over already does not start.
void CClipObject::StartSound(int key, int late)
{
    if (!m_Definition)
        return;
    const SoundPoint* sound = nullptr;
    const SoundPoint* const sounds = m_Definition->GetSoundPoints();
    for (int i = 0; i < m_Definition->soundPointCount && !sound; ++i)
        if (sounds[i].time == key && !sounds[i].soundId.empty())
            sound = &sounds[i];
    if (!sound)
        return;

    IClipSoundPlayer& player = GetClipSoundPlayer();
    const char* const type = sound->soundId.c_str();
    const int elapsed = late < 0 ? 0 : late;
    double length = player.GetRepeatCount(type) == -1 ? -1 : player.GetLength(type);
    if (length != -1 && elapsed >= length)
        return;
    const uint32_t live = player.Play(type);
    if (live == 0)
        return;
    if (length == -1)
        length = player.GetLength(live);
    if (length <= 0)
        return;
    if (elapsed > length) {
        player.Stop(live, 0);
        return;
    }
    const int whole = TruncateToInt(float(length));
    const int into = whole > 0 ? elapsed % whole : 0;
    if (into != 0)
        player.SetPosition(live, float(into) / 1000.0f);
    g_PlayedSounds.push_back(PlayedSound{this, live});
    RemoveDeadSounds();
}

void CClipObject::RemoveDeadSounds()
{
    const IClipSoundPlayer& player = GetClipSoundPlayer();
    for (size_t i = g_PlayedSounds.size(); i-- > 0;)
        if (g_PlayedSounds[i].object == this && !player.IsSound(g_PlayedSounds[i].sound))
            RemovePlayedSound(i);
}

void CClipObject::StopAllSounds()
{
    RemoveDeadSounds();
    IClipSoundPlayer& player = GetClipSoundPlayer();
    for (size_t i = g_PlayedSounds.size(); i-- > 0;) {
        if (g_PlayedSounds[i].object != this)
            continue;
        player.Stop(g_PlayedSounds[i].sound, 0);
        RemovePlayedSound(i);
    }
}

void CClipObject::DisableSounds(bool disable)
{
    if (disable == m_SoundsDisabled)
        return;
    m_SoundsDisabled = disable;
    RemoveDeadSounds();
    IClipSoundPlayer& player = GetClipSoundPlayer();
    for (const PlayedSound& played : g_PlayedSounds)
        if (played.object == this)
            player.SetVolume(played.sound, disable ? 0 : player.GetMaxVolume(played.sound), 0, 0);
}

} // namespace zu::misc::anim
