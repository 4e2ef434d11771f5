#pragma once
// Global functions every script state offers for inspecting and re-typing
// engine objects: __const, __get_type, __get_typeex, __get_rtti_type (and
// __cast, __cast_unsafe with the class machinery).

struct lua_State;

namespace mluabind::i {

// __get_rtti_type(value): the compiler's name of the object's class type, else as __get_type.
int LuaGetRTTIType(lua_State* L);
// __get_type(value): "raw pointer", an object's class full name, or Lua's type name.
int LuaGetType(lua_State* L);
// __get_typeex(value): as __get_type, with " const" and " own" after an object's class name.
int LuaGetTypeEx(lua_State* L);
// __const(object [, flag]): sets an object's const flag; returns the first argument.
int LuaMakeConst(lua_State* L);

} // namespace mluabind::i
