#pragma once
// The scene widget shows a scene and turns the player's clicks and hovering
// into the objects' scripts. So far it offers the starting of object
// scripts, which the level and scripts use as well.
//
// An object script runs as a script thread: its stored text is wrapped into
// the Lua function "__object_script(self)", compiled in the state
// "qe_level", and handed with the object to "CreateScript" in the thread
// manager's state, which must be that same state. Click scripts are framed by
// "pre_click_event()" and "post_click_event()"; a click on an object also
// calls "wrone_item_click()" after its script, and a click on an object
// without any click script starts "empty_script_function" instead. A state
// without a script of its own runs its group's, with the group as self; a
// disabled group blocks its states' scripts. Main thread only: one script is
// compiled at a time, in one reused buffer.
#include "qe/BaseSceneObject.h"

namespace qe {

class CSceneWidget
{
public:
    // Compiles and starts the object's script of the slot. The click flag
    // frames it as a click script and hands the object to
    // "quest.SetScriptObject" first; the wrong-item flag adds
    // "wrone_item_click()" and starts "empty_script_function" when there is
    // no script. Nothing starts without a state in the thread manager, nor
    // when the script does not compile (the runtime reports it).
    static void RunScript(CBaseSceneObject::Scripts slot, CBaseSceneObject* object, bool click, bool wrongItem);
    // The enter and leave scripts, unless "IsClikThread" says a click script runs.
    static void RunMouseEnterScript(CBaseSceneObject* object);
    static void RunMouseLeaveScript(CBaseSceneObject* object);
};

} // namespace qe
