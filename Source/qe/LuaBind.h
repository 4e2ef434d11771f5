#pragma once
// The quest engine's script API: qe::LuaBind declares the qe table (the
// quest model, the services and widgets of the quest engine, and its free
// functions) and sminigames::LuaBindMiniGames the sminigames table (the
// mini-game widget). Both run once on a state that already holds the
// framework's API (zu::lua::BindZU): their classes convert to framework ones.
namespace zu::lua {
class CLua;
}

namespace qe {
void LuaBind(zu::lua::CLua& lua);
}

namespace sminigames {
void LuaBindMiniGames(zu::lua::CLua& lua);
}
