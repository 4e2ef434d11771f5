#pragma once
// The script classes of the quest model (tree node, scene objects, areas,
// quest, level, scene) with their pointer and iterator classes, added to the
// qe declarator by qe::LuaBind in the order their bases need.
#include "zu/lua/mluabind/impl/Declarator.h"

namespace qe {

// Inside a binding phase.
void AddSceneModel(mluabind::i::DeclaratorClass& qe);

} // namespace qe
