/*
 * Keeps a scene's top-level objects and areas in front-to-back order and walks them for lookup,
 * updating, drawing and copying. Inserting and removing change only those two lists. Update and
 * Draw instead walk the flattened child list, so after a change the caller has to run
 * UpdateTotalChildList before they see it; UpdateGame and DrawGame walk the top-level objects and
 * need no rebuild. Drawing and updating go from the last entry to the first, while the general
 * lookup goes from the front.
 */
#include "qe/Scene.h"

#include "qe/Area.h"
#include "qe/ImageObject.h"
#include "qe/Level.h"
#include "qe/NodeLists.h"
#include "qe/SceneGroup.h"
#include "qe/ScriptRunGuard.h"
#include "qe/StoredScripts.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"
#include "zu/misc/Matrix.h"

#include <vector>

namespace qe {

namespace {

const zu::graphics::Color kOutlineColour(255, 255, 255, 255);
// Used both to define the function and to call it, so the two cannot drift apart.
const zu::lua::ScriptName kShowSceneFunction("quest.on_show_scene");

bool IsRemoved(const CBaseSceneObject& object)
{
    return object.ReadObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
}

bool IsGroup(const CBaseSceneObject& object)
{
    return object.GetType() == CBaseSceneObject::GroupType;
}

// The lookup walk: top-level objects from the front (removed ones only when
// asked), each group's states when asked, then the areas.
template <typename Matches>
CBaseSceneObject* FindObject(const CScene::ObjectList& objects, const CScene::ObjectList& areas, bool searchStates,
                             bool includeRemoved, const Matches& matches)
{
    for (const CScene::ObjectPtr& object : objects) {
        // Skipping a removed group also skips its states. The states of a group that is searched
        // are matched without a look at their own removed flag.
        if (IsRemoved(*object) && !includeRemoved)
            continue;
        if (matches(*object))
            return object.get();
        if (searchStates && IsGroup(*object))
            for (const CScene::ObjectPtr& state : static_cast<const CSceneGroup&>(*object).GetChildList())
                if (matches(*state))
                    return state.get();
    }
    for (const CScene::ObjectPtr& area : areas)
        if (matches(*area))
            return area.get();
    return nullptr;
}

// Searches from the back, so among entries with the same id it finds the last, where FindObject
// would find the first.
CBaseSceneObject* FindLastById(const CScene::ObjectList& list, const IdString& id)
{
    for (auto position = list.rbegin(); position != list.rend(); ++position)
        if ((*position)->GetId() == id)
            return position->get();
    return nullptr;
}

// Updates each object from the last to the first. The objects are held
// apart from the list, since an update may change it.
void UpdateBackToFront(const CScene::ObjectList& list, bool skipRemoved)
{
    const std::vector<CScene::ObjectPtr> held(list.begin(), list.end());
    // The removed flag is read when each object's turn comes: one that an earlier update has
    // marked as removed is skipped, but one merely taken out of the list is still updated.
    for (auto position = held.rbegin(); position != held.rend(); ++position)
        if (!skipRemoved || !IsRemoved(**position))
            (*position)->Update();
}

} // namespace

// Defined here because the header only declares CBaseSceneObject, and copying or releasing the
// counted pointers needs its full type.
CScene::CScene(const CScene& other) = default;

CScene::~CScene() = default;

void CScene::SetParentLevel(CLevel* level)
{
    m_ParentLevel.Set(level);
}

void CScene::InsertObject(const ObjectPtr& object, const CBaseSceneObject* after)
{
    if (!object) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Scene \"%s\": a null object is not inserted", m_Id.c_str());
        return;
    }
    object->SetParentScene(this);
    InsertAfter(m_Objects, object, after);
}

void CScene::InsertArea(const ObjectPtr& area, const CBaseSceneObject* after)
{
    if (!area) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Scene \"%s\": a null area is not inserted", m_Id.c_str());
        return;
    }
    area->SetParentScene(this);
    InsertAfter(m_Areas, area, after);
}

void CScene::RemoveObject(const CBaseSceneObject& object)
{
    // The list may hold the last reference, in which case the object is destroyed here and the
    // caller's reference to it is no longer valid.
    RemoveEvery(m_Objects, object);
}

void CScene::RemoveArea(const CBaseSceneObject& area)
{
    RemoveEvery(m_Areas, area);
}

// With the objects A, a group of s1 and s2, and B, the result is A, s1, s2, B. An empty group adds
// nothing, an object of any other type is left out, and removed objects stay in.
void CScene::UpdateTotalChildList()
{
    m_Childs.clear();
    for (const ObjectPtr& object : m_Objects) {
        if (IsGroup(*object)) {
            const CSceneGroup::ChildList& states = static_cast<const CSceneGroup&>(*object).GetChildList();
            m_Childs.insert(m_Childs.end(), states.begin(), states.end());
        } else if (object->GetType() == CBaseSceneObject::ObjectType) {
            m_Childs.push_back(object);
        }
    }
}

CBaseSceneObject* CScene::FindObjectById(const IdString& id, bool searchStates, bool includeRemoved) const
{
    return FindObject(m_Objects, m_Areas, searchStates, includeRemoved,
                      [&id](const CBaseSceneObject& object) { return object.GetId() == id; });
}

CBaseSceneObject* CScene::FindObjectByFullId(const std::string& fullId, bool searchStates,
                                             bool includeRemoved) const
{
    return FindObject(m_Objects, m_Areas, searchStates, includeRemoved,
                      [&fullId](const CBaseSceneObject& object) { return object.GetFullId() == fullId; });
}

CBaseSceneObject* CScene::IsContentObject(const IdString& id) const
{
    return FindLastById(m_Objects, id);
}

CBaseSceneObject* CScene::IsContentArea(const IdString& id) const
{
    return FindLastById(m_Areas, id);
}

void CScene::Update()
{
    UpdateBackToFront(m_Childs, false);
}

void CScene::UpdateGame()
{
    UpdateBackToFront(m_Objects, true);
}

void CScene::DrawGame(zu::graphics::CRenderer* renderer) const
{
    renderer->PushState();
    for (auto position = m_Objects.rbegin(); position != m_Objects.rend(); ++position) {
        const CBaseSceneObject& object = **position;
        if (IsRemoved(object))
            continue;
        // A hidden object is still drawn while an effect fades it.
        if (!object.ReadObjectFlag(CBaseSceneObject::ObjectFlagHidden) ||
            object.GetTransparency() > CBaseSceneObject::kNoTransparency)
            object.DrawGame(renderer);
    }
    const CLevel* const level = m_ParentLevel.Get();
    if (level && level->GetShowChildSceneAreas())
        for (auto position = m_Areas.rbegin(); position != m_Areas.rend(); ++position)
            (*position)->Draw(renderer);
    renderer->PopState();
}

void CScene::Draw(zu::graphics::CRenderer* renderer) const
{
    renderer->PushState();
    for (auto position = m_Childs.rbegin(); position != m_Childs.rend(); ++position)
        (*position)->DoDrawForEditor(renderer);
    renderer->PopState();
}

void CScene::DrawInEditor(zu::graphics::CRenderer* renderer) const
{
    renderer->PushState();
    // Everything below is drawn relative to the offset, so the outline starts at (0, 0) and not at
    // the offset.
    renderer->ApplyMatrix(zu::misc::MatrixTranslation(m_Offset.x, m_Offset.y));
    const Vector topLeft(0, 0), topRight(m_Size.x, 0), bottomLeft(0, m_Size.y), bottomRight(m_Size.x, m_Size.y);
    renderer->RenderLine(topLeft, topRight, kOutlineColour);
    renderer->RenderLine(topLeft, bottomLeft, kOutlineColour);
    renderer->RenderLine(topRight, bottomRight, kOutlineColour);
    renderer->RenderLine(bottomLeft, bottomRight, kOutlineColour);
    Draw(renderer);
    for (auto position = m_Areas.rbegin(); position != m_Areas.rend(); ++position) {
        const Vector pos = (*position)->GetPos();
        renderer->PushState();
        // Shifts by the negated position, for an area at (100, 50) by (-100, -50). The inner
        // PushState and PopState keep the shift from adding up over the areas.
        renderer->ApplyMatrix(zu::misc::MatrixTranslation(-pos.x, -pos.y));
        (*position)->DoDrawForEditor(renderer);
        renderer->PopState();
    }
    renderer->PopState();
}

void CScene::RunSceneScript()
{
    // The script may take this scene out of its level.
    const CScriptRunGuard running;
    // The variable is a Lua state, not a CLevel; it is null when there is nothing to call.
    if (zu::lua::CLua* const level =
            DefineStoredFunction(kShowSceneFunction, "_current_scene", m_Script, "scene scripts"))
        zu::lua::CallScript(level, kShowSceneFunction, this);
}

CScene* CScene::Clone()
{
    // The copy starts out sharing the original's objects and areas. Clearing its lists drops only
    // those shares, and the original keeps its own.
    CScene* const copy = new CScene(*this);
    copy->m_Areas.clear();
    for (const ObjectPtr& area : m_Areas)
        if (CBaseSceneObject* const areaCopy = area->Clone()) {
            // Set on each copy because the parent scene has to be the new scene and not the
            // original.
            areaCopy->SetParentScene(copy);
            copy->m_Areas.push_back(areaCopy);
        }
    copy->m_Objects.clear();
    for (const ObjectPtr& object : m_Objects)
        if (CBaseSceneObject* const objectCopy = object->Clone()) {
            objectCopy->SetParentScene(copy);
            copy->m_Objects.push_back(objectCopy);
        }
    // Has to follow both loops: until now the child list still holds the original's objects, and
    // updating the copy would update those.
    copy->UpdateTotalChildList();
    return copy;
}

void CScene::CreateObject()
{
    // Held by a counted pointer from the start, so the image is released even if it never gets
    // into the list.
    const boost::intrusive_ptr<CImageObject> image(new CImageObject());
    image->SetId(MakeId("new_image"));
    image->SetTextureId(MakeId("bounding_box"));
    image->SetPos(Vector(0, 0));
    InsertObject(image, nullptr);
    // InsertObject leaves the child list as it was, and without this rebuild the editor view would
    // not show the new image.
    UpdateTotalChildList();
}

} // namespace qe
