#pragma once
// The game's script API: the table `game` (with game.misc and one table per
// singleton holder, game.g_ProfileManager.Instance and the like) and the
// global function __QEBindGame.
//
// - LuaBind equips the main state: the global __QEBindGame, BindProfiles'
//   entries, and the options, the record table, CharToInt, CalcTextDrawRect
//   and CreateGUIDString. The game application runs it after the
//   framework's BindZU and before the quest engine's registration.
// - BindProfiles declares what every state with the game API has: the music
//   manager, the application's record/playback state, the level catalogue,
//   profiles with their statistics, the profile manager, and the helpers
//   IsValidProfileName, GetNextClipPhraseTime and misc.ReplaceTextInClipW.
//   It runs inside its caller's binding.
// - __QEBindGame gives another state (a level's) BindProfiles' entries and
//   the ambient sounds, the widget-effect, difficulty, volume and format
//   helpers, misc.RenderBorderedClip and the options' two difficulty
//   constants. It checks nothing: binding a state twice is refused by the
//   runtime as any repeated class is.
//
// No game class converts to another. Methods are called with a dot; objects
// the engine hands out by pointer or reference (singletons, the manager's
// profiles, levels) never belong to the script, and profiles from
// CProfileManager.GetProfile are read-only.
namespace zu::lua {
class CLua;
}

namespace game {

void LuaBind(zu::lua::CLua& lua);
void BindProfiles(zu::lua::CLua& lua);
void __QEBindGame(zu::lua::CLua& lua);

} // namespace game
