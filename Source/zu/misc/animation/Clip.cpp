/*
 * Builds a clip from its declaration and drives the resulting objects as one. Load looks the
 * declaration up, makes the path objects, then the other objects that may point at them, and ends
 * by playing the clip; Update and Draw then pass over the objects. Path objects sit in an array of
 * their own and are neither updated nor drawn here. Because objects hold raw pointers into that
 * array, it is cleared only after them, and a copied clip looks its paths up afresh.
 */
#include "zu/misc/animation/Clip.h"

#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/animation/ClipObjectKinds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zu::misc::anim {

namespace {

constexpr const char* kChannel = "anim";

using Declaration = CClipsLoader::Clip;
using Record = CClipsLoader::ClipObjectBase;

// The declarations being built, outermost first: a clip that is already
// among them would nest itself.
std::vector<const Declaration*> s_Building;

// Lists a declaration for as long as its Load runs and takes it off on every way out, an exception
// included. Copying is barred because a second destructor would pop an entry that is not its own.
class BuildingGuard
{
public:
    explicit BuildingGuard(const Declaration* declaration) { s_Building.push_back(declaration); }
    ~BuildingGuard() { s_Building.pop_back(); }
    BuildingGuard(const BuildingGuard&) = delete;
    BuildingGuard& operator=(const BuildingGuard&) = delete;
};

// Finds a path object of the clip by id while the clip loads.
class PathFinder : public CClipObject::LoadPathHelper
{
public:
    explicit PathFinder(CClip& clip) : m_Clip(clip) {}
    CPathObject* GetPath(const CClipObject::Id& id) const override
    {
        return id.empty() ? nullptr : m_Clip.FindPath(id.c_str());
    }

private:
    CClip& m_Clip;
};

} // namespace

bool CClip::m_LoadHiddenObjects = false;

CClip::CClip() : m_Id(&EmptyIdString), m_Color(255, 255, 255, 255) {}

CClip::CClip(const CClip& other)
    : CLifeTracked(), m_PathObjects(other.m_PathObjects), m_View(other.m_View), m_Id(other.m_Id), m_Pos(other.m_Pos),
      m_Size(other.m_Size), m_Angle(other.m_Angle), m_Color(other.m_Color), m_FlipFlags(other.m_FlipFlags),
      m_AdditiveBlend(other.m_AdditiveBlend), m_SoundsDisabled(other.m_SoundsDisabled)
{
    m_Objects.reserve(other.m_Objects.size());
    for (const std::unique_ptr<CClipObject>& object : other.m_Objects)
        m_Objects.emplace_back(object->Clone());
    // The clones still point at the source's path objects, whose ids are read here, so the source
    // must be alive.
    RebindPaths();
}

CClip& CClip::operator=(const CClip& other)
{
    if (this == &other)
        return *this;
    // The copy is finished before anything here changes, so a throw leaves this clip as it was.
    // Swapping vectors keeps the elements at their addresses, so the paths bound in the copy stay
    // valid.
    CClip copy(other);
    std::swap(m_Objects, copy.m_Objects);
    std::swap(m_PathObjects, copy.m_PathObjects);
    std::swap(m_View, copy.m_View);
    std::swap(m_Id, copy.m_Id);
    std::swap(m_Pos, copy.m_Pos);
    std::swap(m_Size, copy.m_Size);
    std::swap(m_Angle, copy.m_Angle);
    std::swap(m_Color, copy.m_Color);
    std::swap(m_FlipFlags, copy.m_FlipFlags);
    std::swap(m_AdditiveBlend, copy.m_AdditiveBlend);
    std::swap(m_SoundsDisabled, copy.m_SoundsDisabled);
    return *this;
}

CClip::~CClip()
{
    // Members are destroyed in reverse order of declaration, so the path array would go before the
    // objects that point into it; clearing the objects here keeps the order right.
    ClearObjects();
}

void CClip::RebindPaths()
{
    const auto rebind = [this](CClipObject& object) {
        if (const CPathObject* const path = object.GetPath())
            object.SetPath(FindPath(path->GetId().c_str()));
    };
    for (const std::unique_ptr<CClipObject>& object : m_Objects)
        rebind(*object);
    // Path objects too: a copy must not point into the source's array.
    for (CPathObject& path : m_PathObjects)
        rebind(path);
}

bool CClip::Load(const Id& id, bool reset)
{
    ClearObjects();
    m_PathObjects.clear();
    const Declaration* const declaration = g_ClipsLoader::Instance()->FindById(id);
    if (!declaration)
        return false;
    diag::CLog& log = diag::g_Log::Instance();
    if (std::find(s_Building.begin(), s_Building.end(), declaration) != s_Building.end()) {
        log.LogA(kChannel, diag::LogError, "Clip '%s' contains itself; the inner copy is left empty", id.c_str());
        return false;
    }
    // The outermost clip counts too: sixteen declarations can be under construction at once, and a
    // seventeenth is refused.
    if (s_Building.size() >= size_t(kMaxNesting)) {
        log.LogA(kChannel, diag::LogError, "Clip '%s' is nested more than %i deep; it is left empty", id.c_str(),
                 kMaxNesting);
        return false;
    }
    const BuildingGuard building(declaration);

    // The id is borrowed, not copied, so the declaration has to stay alive while this clip refers
    // to it.
    m_Id = &declaration->id;
    m_View = Rect<float>(declaration->x, declaration->y, declaration->width, declaration->height);
    const PathFinder finder(*this);

    // Objects keep pointers to path objects, some of them made during this
    // pass: the array is sized for every path first, so it never moves.
    size_t paths = 0;
    for (const Record* record = declaration->GetFirstObject(); record; record = record->GetNext())
        paths += record->type == CClipsLoader::ObjectTypePath ? 1 : 0;
    m_PathObjects.reserve(paths);
    // Paths come first because the other objects look theirs up by id while loading. A path that
    // looks up another finds only those already added.
    for (const Record* record = declaration->GetFirstObject(); record; record = record->GetNext()) {
        if (record->type != CClipsLoader::ObjectTypePath)
            continue;
        m_PathObjects.emplace_back();
        m_PathObjects.back().Load(record, finder);
    }

    for (const Record* record = declaration->GetFirstObject(); record; record = record->GetNext()) {
        // Path records were handled above whatever their visible flag, so a hidden path can still
        // guide objects.
        if (record->type == CClipsLoader::ObjectTypePath || (!m_LoadHiddenObjects && record->visible == 0))
            continue;
        std::unique_ptr<CClipObject> object(CreateClipObject(record->type));
        if (!object) {
            log.LogA(kChannel, diag::LogWarning, "Clip '%s': object '%s' of type %i is of a kind this build cannot show; it is left out",
                     id.c_str(), record->id.c_str(), int(record->type));
            continue;
        }
        object->Load(record, finder);
        m_Objects.push_back(std::move(object));
    }

    if (reset) {
        m_Pos = Vector<float>(0, 0);
        m_Size = GetViewSize();
        m_Angle = 0;
        m_Color = zu::graphics::Color(255, 255, 255, 255);
        m_AdditiveBlend = false;
        m_FlipFlags = 0;
        m_SoundsDisabled = false;
    }
    // CClipObject::Play puts the last time one millisecond before now, so a key point at the
    // current time is applied by the next Update.
    Play();
    return true;
}

void CClip::Draw(zu::graphics::CRenderer* renderer) const
{
    // A view without area has no scale to draw at.
    const bool hasArea = std::isfinite(m_View.width) && std::isfinite(m_View.height) && m_View.width != 0 &&
                         m_View.height != 0;
    if (!renderer || !hasArea)
        return;
    renderer->PushState();
    // A flip is a negative scale about the view's centre, so the picture is mirrored in place.
    const float flipX = (m_FlipFlags & FlipHorizontal) ? -1.0f : 1.0f;
    const float flipY = (m_FlipFlags & FlipVertical) ? -1.0f : 1.0f;
    // The view's centre to the origin, scaled and flipped, turned, and moved to the position.
    const FloatMatrix transform =
        MatrixTranslation(-0.5f * m_View.width - m_View.x, -0.5f * m_View.height - m_View.y) *
        MatrixScale(m_Size.x / m_View.width * flipX, m_Size.y / m_View.height * flipY) * MatrixRotation(m_Angle) *
        MatrixTranslation(m_Pos.x, m_Pos.y);
    // For a view of 200 by 100 at (0, 0), size (400, 100), position (50, 60) and no turn or flip,
    // the corner (200, 100) becomes (100, 50), then (200, 50), then (250, 110).
    renderer->ApplyMatrix(transform);
    renderer->SetClipPoly(Poly4FromRect(m_View));
    renderer->SetColor(renderer->GetColor() * m_Color);
    if (m_AdditiveBlend)
        renderer->SetBlendMode(zu::graphics::BlendAdditive);
    for (const std::unique_ptr<CClipObject>& object : m_Objects)
        object->Draw(renderer);
    renderer->PopState();
}

void CClip::Update()
{
    for (const std::unique_ptr<CClipObject>& object : m_Objects) {
        object->Update();
        object->UpdateState();
    }
}

void CClip::Play()
{
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        (*object)->Play();
}

void CClip::Pause()
{
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        (*object)->Pause();
}

// An object with key points goes back to time 0 but takes on the values of that time only at the
// next Update: CClipObject::Stop sets the last time to -1 and does not interpolate.
void CClip::Stop()
{
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        (*object)->Stop();
}

void CClip::SetTime(int ms)
{
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        (*object)->SetTime(ms, true);
}

// Unlike SetTime, this leaves each object's last time alone, so a playing object passes the key
// points in between. Going from 100 to 700 with a key point at 500 applies it and may start its
// sound; SetTime(700) sets the last time to 699 and starts nothing from it.
void CClip::MoveTime(int ms)
{
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        (*object)->MoveTime(ms, true);
}

void CClip::StopAllSounds()
{
    for (const std::unique_ptr<CClipObject>& object : m_Objects)
        object->StopAllSounds();
}

void CClip::DisableSounds(bool disable)
{
    m_SoundsDisabled = disable;
    for (const std::unique_ptr<CClipObject>& object : m_Objects)
        object->DisableSounds(disable);
}

void CClip::Reload()
{
    for (const std::unique_ptr<CClipObject>& object : m_Objects)
        object->Reload();
    for (CPathObject& path : m_PathObjects)
        path.Reload();
}

void CClip::ClearObjects()
{
    m_Objects.clear();
}

void CClip::Clear()
{
    ClearObjects();
    m_PathObjects.clear();
}

// Searches m_Objects only, so paths and objects left out at load are not found. The clip keeps
// ownership: the pointer is good until the objects are cleared or replaced.
CClipObject* CClip::FindObject(const char* id) const
{
    if (!id)
        return nullptr;
    for (const std::unique_ptr<CClipObject>& object : m_Objects)
        if (object->GetId().RawCompare(1, id) == 0)
            return object.get();
    return nullptr;
}

CPathObject* CClip::FindPath(const char* id)
{
    if (!id)
        return nullptr;
    for (CPathObject& path : m_PathObjects)
        if (path.GetId().RawCompare(1, id) == 0)
            return &path;
    return nullptr;
}

} // namespace zu::misc::anim
