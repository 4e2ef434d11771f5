#pragma once
// A script run for an object, a scene or a level may take that very node
// out of the quest model (a click script that removes its object, a scene
// script that removes its scene, a level script that removes its level), and
// the Lua code goes on using it after the call that removed it. The lists of
// the model therefore hand the nodes they let go to ReleaseAfterScripts:
// while any call into a script is in progress, or a guard is alive, the node
// is kept, leaving its list at once but dying only when the last call and
// the outermost guard have ended; otherwise it dies as before. The script
// runtime defers for every call into a script (whoever makes it: a node's
// script, a widget's handler, a state's Run); the engine opens a guard
// where its own code goes on with the node between such calls (the steps of
// a click, a scene or level script, the level start, the resumed script
// threads). A script thread that yields goes on after the guard has ended;
// its object reaches it as a value that counts the object
// (CSceneWidget::RunScript), so that one node outlives the guard for as long
// as the scripts keep it; any other node a script keeps past its call is
// reached through a link that knows when it is gone. Main thread only.
#include "zu/misc/RefCountedObj.h"
#include "zu/misc/ReleaseGate.h"

#include <boost/intrusive_ptr.hpp>

#include <utility>

namespace qe {

// The engine's hold on releases (zu/misc/ReleaseGate.h), named for the runs it guards.
using CScriptRunGuard = zu::misc::CReleaseHold;

// Called by a list just before it lets go of the node: while a call into a
// script is in progress or a guard is alive (or a modal run newer than the
// node is), holds one more reference until they have ended; otherwise
// nothing.
inline void ReleaseAfterScripts(boost::intrusive_ptr<const zu::misc::CRefCountedObj> node)
{
    zu::misc::CReleaseGate::KeepWhileBusy(std::move(node));
}

using zu::misc::KeepWhileCounted;

} // namespace qe
