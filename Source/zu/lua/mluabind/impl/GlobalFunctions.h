#pragma once
// Global functions every script state offers for inspecting and re-typing
// engine objects: __const, __get_type, __get_typeex, __get_rtti_type, __cast
// and __cast_unsafe.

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
// __cast(object, class or full class name): a non-owned view of the object
// as that class, found along the class graph (up, tested down, across); nil
// when the object is not one.
int LuaCast(lua_State* L);
// __cast_unsafe(object or raw pointer, class or full class name): a
// non-owned view of the same pointer as that class, without any check; nil
// for an unknown class. The one way a script can reinterpret memory.
int LuaCastUnsafe(lua_State* L);

} // namespace mluabind::i
