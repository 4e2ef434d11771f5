// Starting object scripts as script threads.
#include "qe/Level.h"
#include "qe/LuaThreadManager.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "qe/ScriptRunGuard.h"
#include "qe/StoredScripts.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"

#include <string>

namespace qe {

namespace {

const zu::lua::ScriptName kObjectFunction("__object_script");
const zu::lua::ScriptName kEmptyFunction("empty_script_function");
// The calls the text of a click script makes around the script: the first
// before it, the second after it for a click on the scene (an item carried
// there was the wrong one), the last at its end.
const zu::lua::ScriptName kBeforeClick("pre_click_event");
const zu::lua::ScriptName kWrongItem("wrone_item_click");
const zu::lua::ScriptName kAfterClick("post_click_event");

// What comes before and after the script, made once from the names above.
struct ClickFrame
{
    std::string prologue;
    // By the wrong-item and click flags.
    std::string epilogues[2][2];
};

const ClickFrame& Frame()
{
    static const ClickFrame frame = [] {
        ClickFrame made;
        made.prologue = std::string(kBeforeClick.c_str()) + "(); ";
        const std::string wrongItem = std::string("\n") + kWrongItem.c_str() + "()";
        const std::string after = std::string("\n") + kAfterClick.c_str() + "()";
        made.epilogues[0][1] = after;
        made.epilogues[1][0] = wrongItem;
        made.epilogues[1][1] = wrongItem + after;
        return made;
    }();
    return frame;
}

const char* const kWhat = "object scripts";

// The chunk of an object script is named after the place of the script in
// properties/quest.xml, which Lua then writes before the line of each of its
// errors, at compile time and later in its thread. Lua keeps 59 characters
// of a name: the object, which the game maker looks for, comes first.
std::string ChunkName(const CBaseSceneObject& self)
{
    std::string name = std::string("object \"") + self.GetId().c_str() + "\"";
    if (const CScene* const scene = self.GetParentScene()) {
        name += std::string(", scene \"") + scene->GetId().c_str() + "\"";
        if (const CLevel* const level = scene->GetParentLevel())
            name += std::string(", level \"") + level->GetId().c_str() + "\"";
    }
    return name + ", quest.xml";
}

// The one buffer every object script is built in.
std::string& ScriptText()
{
    static std::string text;
    return text;
}

// Whether "IsClikThread" in the level state says a click script runs.
bool IsClickScriptRunning()
{
    zu::lua::CLua* const level = FindLevelState(kWhat);
    return !level || zu::lua::CallScript<bool>(level, "IsClikThread");
}

} // namespace

void CSceneWidget::RunScript(CBaseSceneObject::Scripts slot, CBaseSceneObject* object, bool click, bool wrongItem)
{
    if (!object || !g_LuaThreadManager::Instance().GetLua())
        return;
    const CScriptRunGuard running;
    CSceneGroup* const group = object->GetParentGroup();
    if (group && group->ReadObjectFlag(CBaseSceneObject::ObjectFlagDisable))
        return;
    const std::string* script = &object->GetLuaScript(slot);
    CBaseSceneObject* self = object;
    if (group && script->empty()) {
        script = &group->GetLuaScript(slot);
        self = group;
    }
    if (script->empty() && !wrongItem)
        return;

    const char* function = kEmptyFunction.c_str();
    if (!script->empty()) {
        zu::lua::CLua* const level = FindLevelState(kWhat);
        if (!level)
            return;
        std::string& text = ScriptText();
        const ClickFrame& frame = Frame();
        WrapStoredScript(text, kObjectFunction, "self", click ? frame.prologue.c_str() : "", *script,
                         frame.epilogues[wrongItem][click].c_str());
        // A text that does not compile leaves the previous object's function
        // under the name: starting it would run another object's script.
        if (!level->Run(text, ChunkName(*self)))
            return;
        function = kObjectFunction.c_str();
    }
    // The thread may outlive its object's place in the model: its script can
    // take the object (or its scene or level) out and go on with it after a
    // yield, on a later frame, long after the run guard let go. So the object
    // goes to the thread state as a value that counts it, and dies only once
    // the scripts have dropped every such value (the thread ended and was
    // collected). Asked again before each call: the scripts just run may have
    // let the thread state go.
    using Held = mluabind::i::CountedView<CBaseSceneObject>;
    const Held held{self};
    if (click)
        if (zu::lua::CLua* const threads = g_LuaThreadManager::Instance().GetLua())
            zu::lua::CallScript(threads, "quest.SetScriptObject", held);
    if (zu::lua::CLua* const threads = g_LuaThreadManager::Instance().GetLua())
        zu::lua::CallScript(threads, "CreateScript", function, held);
}

const std::string& CSceneWidget::GetLastScriptText()
{
    return ScriptText();
}

void CSceneWidget::RunMouseEnterScript(CBaseSceneObject* object)
{
    if (!IsClickScriptRunning())
        RunScript(CBaseSceneObject::ScriptMouseEnter, object, false, false);
}

void CSceneWidget::RunMouseLeaveScript(CBaseSceneObject* object)
{
    if (!IsClickScriptRunning())
        RunScript(CBaseSceneObject::ScriptMouseLeave, object, false, false);
}

} // namespace qe
