#pragma once
// Script tests let Lua write what it saw into a global list of strings and
// read it back here.
#include "zu/lua/Lua.h"

#include <string>
#include <vector>

namespace zu::test {

// The strings of the list held by the global, first to last (up to the first
// nil); the global then holds a new empty list.
std::vector<std::string> TakeStrings(zu::lua::CLua& lua, const char* global);

} // namespace zu::test
