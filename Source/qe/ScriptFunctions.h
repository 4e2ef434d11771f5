#pragma once
// The quest engine's free functions for scripts (reached through the qe
// table): starting a level in a fresh script state, the close request, text
// helpers for profile names and messages, moving the system mouse cursor,
// clip lookups, and numbers that stand for tree nodes.
#include "qe/Identifier.h"

#include <string>

namespace zu::core {
class CSettings;
}
namespace zu::gui {
class CWindow;
}
namespace zu::lua {
class CLua;
}
namespace zu::misc::anim {
class CClip;
class CClipObject;
}

namespace qe {

class CBaseSceneObject;
class CLevel;
class CSceneObject;
class CTreeNode;

// Equips the fresh level state with the quest-engine and mini-game APIs,
// defines the init script as the global function __g_InitScript, runs
// "scripts/game_engine/quest.lua" and returns what its quest.StartLevel
// returns for (window, level, level id, settings, first, second, flag); the
// id and texts reach Lua as strings. Each step runs whatever the one before
// it gave; failures are reported by the state, and a missing or failing
// quest.StartLevel gives 0.
int StartLevel(zu::lua::CLua* lua, zu::gui::CWindow* window, CLevel* level, const IdString& levelId,
               const zu::core::CSettings* settings, const std::string& initScript, const std::wstring& first,
               const std::wstring& second, bool flag);

// What the state's quest.OnClose returns; false when it is missing or fails.
bool OnClose(zu::lua::CLua* lua);

// Leading and trailing spaces (U+0020 only) dropped, dollar signs made into S.
std::wstring PrepareProfileName(const std::wstring& name);
std::wstring ReplaceDollarByS(const std::wstring& text);

// Moves the system mouse cursor to the point given in source-resolution
// coordinates, through the application's renderer and system integration.
void ChangeCursorPos(int x, int y);

// The format applied to the arguments, at most 1023 characters.
std::wstring StringFormat(const std::wstring& format, int a, int b);
std::wstring StringFormat(const std::wstring& format, const std::wstring& text);

// The clip's first own object whose id is exactly the id; null for none.
zu::misc::anim::CClipObject* Clip_GetObjectById(zu::misc::anim::CClip* clip, const char* id);
// The longest period of the clip's visible play-once objects; -1 for none, 0 for no clip.
float GetClipTime(const zu::misc::anim::CClip* clip);

// The object that shows the given one in the inventory box, as a scene object.
CSceneObject* FindObjectInventCondition(CBaseSceneObject* object);

// A small number that stands for the node while it lives (the same number
// each time); IntToIntTreeNode gives the node back, and null for 0, for a
// number never handed out and for a node that has been destroyed since.
int TreeNodeToInt(CTreeNode* node);
CTreeNode* IntToIntTreeNode(int handle);
// Called as a node dies: its number then leads nowhere.
void ForgetTreeNodeHandle(const CTreeNode* node);

} // namespace qe
