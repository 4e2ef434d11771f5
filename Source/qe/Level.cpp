/*
 * Holds the scenes of one quest stage and connects them with the mouse, the game cursor and Lua.
 * Load builds the scenes and makes this level their parent; lookups then walk the scene list in
 * order. A hover change goes from UpdateFocusedObject through the leave and enter scripts to the
 * cursor's hint. Scripts run from here may remove objects or the level itself, so the hover code
 * holds its objects by counted references and the level scripts run under a guard. The hovered
 * object is kept apart from the scene list, and RemoveObject has to keep the two in step.
 */
#include "qe/Level.h"

#include "qe/BaseSceneObject.h"
#include "qe/Cursor.h"
#include "qe/NodeLists.h"
#include "qe/ObjectEffects.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "qe/ScriptRunGuard.h"
#include "qe/StoredScripts.h"
#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"
#include "zu/misc/XmlWriter.h"

#include <unordered_set>

namespace qe {

namespace {

const zu::lua::ScriptName kLevelScriptFunction("quest.runlevelscript");
const zu::lua::ScriptName kStartScriptFunction("quest.on_box_take");
// The attribute names of the two scripts, by index.
const char* const kScriptAttributes[CLevel::ScriptCount] = {"s1", "s2"};

bool IsScriptIndex(int index)
{
    return index >= 0 && index < CLevel::ScriptCount;
}

void RunLevelFunction(zu::lua::ScriptName name, const std::string& script)
{
    // The script may take its level out of the quest.
    const CScriptRunGuard running;
    if (zu::lua::CLua* const level = DefineStoredFunction(name, "", script, "level scripts"))
        zu::lua::CallScript(level, name);
}

// The object and, for a group, every state within it.
void CollectObject(const CBaseSceneObject& object, std::unordered_set<const CBaseSceneObject*>& objects)
{
    // An object already in the set ends the walk, so a state shared between groups is visited once
    // and a cycle cannot recurse for ever.
    if (!objects.insert(&object).second)
        return;
    if (const CSceneGroup* const group = dynamic_cast<const CSceneGroup*>(&object))
        for (const boost::intrusive_ptr<CBaseSceneObject>& state : group->GetChildList())
            CollectObject(*state, objects);
}

} // namespace

CLevel::CLevel() = default;

CLevel::CLevel(const CLevel& other) = default;

CLevel::~CLevel()
{
    // The fades of the level's objects end now, at their final values,
    // before anything of the level goes. Other fades run on: a level let go
    // inside the call that starts the next one goes after that call, when
    // the next level's fades already run.
    std::unordered_set<const CBaseSceneObject*> own;
    // Members are destroyed only after this body has run, so the scenes still hold their objects
    // and the plain pointers collected here stay valid while the effects finish. An object found
    // in several lists enters the set once.
    for (const ScenePtr& scene : m_Scenes) {
        const CScene::ObjectList* const lists[] = {&scene->GetObjectList(), &scene->GetAreaList(),
                                                   &scene->GetChildList()};
        for (const CScene::ObjectList* const list : lists)
            for (const CScene::ObjectPtr& object : *list)
                CollectObject(*object, own);
    }
    if (!own.empty())
        g_EffectsList::Instance().FinishDriving(own);
}

const std::string& CLevel::GetLuaScript(int index) const
{
    return IsScriptIndex(index) ? m_Scripts[index] : zu::EmptyStdString;
}

void CLevel::SetLuaScript(const std::string& script, int index)
{
    if (IsScriptIndex(index))
        m_Scripts[index] = script;
}

void CLevel::InsertScene(const ScenePtr& scene, const CScene* after)
{
    if (!scene) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Level \"%s\": a null scene is not inserted", m_Id.c_str());
        return;
    }
    scene->SetParentLevel(this);
    InsertAfter(m_Scenes, scene, after);
}

void CLevel::RemoveScene(const CScene& scene)
{
    RemoveEvery(m_Scenes, scene);
}

CScene* CLevel::GetSceneById(const IdString& id) const
{
    for (const ScenePtr& scene : m_Scenes)
        if (scene->GetId() == id)
            return scene.get();
    return nullptr;
}

void CLevel::UpdateLinks()
{
    for (const ScenePtr& scene : m_Scenes)
        scene->SetParentLevel(this);
}

void CLevel::ClearObjectsList()
{
    RemoveAll(m_Scenes);
}

CBaseSceneObject* CLevel::FindObjectById(const IdString& sceneId, const IdString& objectId, bool searchStates,
                                         bool includeRemoved) const
{
    if (const CScene* const scene = GetSceneById(sceneId))
        return scene->FindObjectById(objectId, searchStates, includeRemoved);
    zu::diag::message::ShowFormatA("Error", "Scene \"%s\" not found on level", sceneId.c_str());
    return nullptr;
}

void CLevel::RemoveObject(const IdString& id)
{
    CScene* scene = nullptr;
    CScene::ObjectPtr chosen;
    // There is no break, so when two scenes have an object with this id, the one in the later
    // scene is taken. Only the top-level object lists are searched, not the areas or the states of
    // groups. The counted reference keeps the object alive after its scene lets it go.
    for (const ScenePtr& candidate : m_Scenes)
        for (const CScene::ObjectPtr& object : candidate->GetObjectList())
            if (object->GetId() == id) {
                scene = candidate.get();
                chosen = object;
            }
    if (!chosen)
        return;
    // The focus is dropped before the removal; otherwise the next hover would run the leave script
    // of an object no longer in the scene. A hovered state is recognised through its parent group.
    if (m_FocusedObject &&
        (m_FocusedObject == chosen || m_FocusedObject->GetParentGroup() == chosen.get())) {
        m_FocusedObject.reset();
        SetHintTextByObject(nullptr, false);
    }
    scene->RemoveObject(*chosen);
    scene->UpdateTotalChildList();
}

void CLevel::UpdateFocusedObject(CBaseSceneObject* object)
{
    if (object == m_FocusedObject.get())
        return;
    // Both stay alive through the scripts run here, which may remove or
    // release them.
    const boost::intrusive_ptr<CBaseSceneObject> previous = m_FocusedObject;
    const boost::intrusive_ptr<CBaseSceneObject> next(object);
    if (previous)
        CSceneWidget::RunMouseLeaveScript(previous.get());
    // Set between the two scripts: the leave script still finds the old object focused, the enter
    // script already finds the new one.
    m_FocusedObject = next;
    if (next) {
        CSceneWidget::RunMouseEnterScript(next.get());
        // A hovered state is reported as its group, so the script side receives the group's full
        // id.
        const CBaseSceneObject* const shown = next->GetParentGroup();
        const std::string fullId = (shown ? shown : next.get())->GetFullId();
        if (zu::lua::CLua* const level = FindLevelState("the cursor widget's calls"))
            zu::lua::CallScript(level, "cursor_lua_widget.SetGameCursor", fullId.c_str());
    } else if (previous) {
        // The drop is sent only when the mouse moves on to no object; going straight from one
        // object to another sends just SetGameCursor.
        if (zu::lua::CLua* const level = FindLevelState("the cursor widget's calls"))
            zu::lua::CallScript(level, "cursor_lua_widget.DropGameCursor");
    }
    SetHintTextByObject(next.get(), true);
}

void CLevel::UpdateHint(CBaseSceneObject* object)
{
    // Without this test, a hint changed on some other object would replace the text of the hovered
    // one. Null is refused first because it would match an empty focus.
    if (object && object == m_FocusedObject.get())
        SetHintTextByObject(object, false);
}

void CLevel::SetHintTextByObject(CBaseSceneObject* object, bool flag)
{
    CCursor& cursor = g_Cursor::Instance();
    if (!object) {
        cursor.SetHintText(std::wstring(), false);
        return;
    }
    const CSceneGroup* const group = object->GetParentGroup();
    if (object->GetHint().empty() && group)
        cursor.SetHintText(group->GetHint(), flag);
    else
        cursor.SetHintText(object->GetHint(), flag);
}

void CLevel::RunLevelScript()
{
    RunLevelFunction(kLevelScriptFunction, m_Scripts[ScriptLevel]);
}

void CLevel::RunStartLevelScript()
{
    RunLevelFunction(kStartScriptFunction, m_Scripts[ScriptStart]);
}

void CLevel::Load(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!element)
        return;
    m_Id = MakeId(element->GetValue("id"));
    // State mode neither saves nor loads the scripts, so those already in the level stay.
    if (!stateMode)
        for (int index = 0; index < ScriptCount; ++index)
            m_Scripts[index] = element->GetValue(kScriptAttributes[index]);
    // The first "scene" anywhere below, then every sibling after it.
    for (const zu::core::CSettingsGroup* child = element->GetChildRef("scene", true); child;
         child = child->GetNextSiblingRef()) {
        const ScenePtr scene(new CScene());
        scene->Load(child, stateMode);
        scene->SetParentLevel(this);
        // Appending keeps the file order; InsertScene without a predecessor would put each scene
        // at the front and reverse them. Scenes from an earlier Load stay in the list.
        m_Scenes.push_back(scene);
    }
}

void CLevel::Save(zu::misc::CXmlElement& parent, bool stateMode)
{
    zu::misc::CXmlElement level(parent, "level");
    WriteTextAttribute(level, "id", m_Id.c_str());
    if (!stateMode)
        for (int index = 0; index < ScriptCount; ++index)
            WriteTextAttribute(level, kScriptAttributes[index], m_Scripts[index]);
    for (const ScenePtr& scene : m_Scenes) {
        zu::misc::CXmlElement element(level, "scene");
        scene->Save(element, stateMode);
    }
}

CLevel* CLevel::Clone()
{
    // The copy constructor shares the scene pointers, so the copy's list is emptied and refilled
    // with clones. Linking the shared scenes to the copy instead would take them away from this
    // level.
    CLevel* const copy = new CLevel(*this);
    copy->m_Scenes.clear();
    for (const ScenePtr& scene : m_Scenes) {
        const ScenePtr sceneCopy(scene->Clone());
        sceneCopy->SetParentLevel(copy);
        copy->m_Scenes.push_back(sceneCopy);
    }
    return copy;
}

} // namespace qe
