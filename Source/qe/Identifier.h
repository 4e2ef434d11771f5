#pragma once
// Identifiers of the quest model: ids of levels, scenes, objects, textures and
// clips, compared exactly. They hold at most 87 characters; a longer text
// from a quest file, a save or a script is cut there, and the cut is logged
// so that a game maker sees why a lookup by the whole text fails.
#include "zu/misc/String.h"

#include <string>

namespace qe {

typedef zu::String<char, 88> IdString;

// The text as an identifier, cut to IdString::kMaxLength characters with a
// warning (channel "quest") when it is longer.
IdString MakeId(const std::string& text);

} // namespace qe
