/*
 * Lets scripts ask for the type of a value and view a bound object as another class. The type
 * queries share one routine and differ only in how they word an engine object. Both casts look the
 * target class up in the current host and push a view that does not own the object; the checked
 * one converts the pointer along the class graph, the other passes it on unchanged.
 */
#include "zu/lua/mluabind/impl/GlobalFunctions.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <lua.hpp>
#include <string>

namespace mluabind::i {

namespace {

enum class TypeText
{
    Plain,
    Extended,
    RunTime,
};

// All three look at the last argument.
int PushTypeText(lua_State* L, TypeText kind)
{
    const int top = lua_gettop(L);
    // A call without arguments answers just as one with an explicit nil.
    if (top == 0) {
        lua_pushstring(L, "nil");
        return 1;
    }
    const int type = lua_type(L, top);
    // Tested first because Lua's own type name is "userdata" for light and full userdata alike.
    if (type == LUA_TLIGHTUSERDATA) {
        lua_pushstring(L, "raw pointer");
        return 1;
    }
    if (const LuaCustomVariable* record = ToCustomVariable(L, top)) {
        if (kind == TypeText::RunTime) {
            lua_pushstring(L, record->klass->GetTypeID().name());
            return 1;
        }
        std::string text = record->klass->GetFullName().c_str();
        if (kind == TypeText::Extended) {
            // A const, script-owned object of class a.B reads "a.B const own".
            if (record->isConst)
                text += " const";
            if (record->owned)
                text += " own";
        }
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    lua_pushstring(L, lua_typename(L, type));
    return 1;
}

} // namespace

int LuaGetRTTIType(lua_State* L)
{
    return PushTypeText(L, TypeText::RunTime);
}

int LuaGetType(lua_State* L)
{
    return PushTypeText(L, TypeText::Plain);
}

int LuaGetTypeEx(lua_State* L)
{
    return PushTypeText(L, TypeText::Extended);
}

namespace {

// The class named by argument 2 (a full class name, or a class table); null
// after reporting, as `who`, that there is no name.
const char* CastTargetName(CHost* host, lua_State* L, const char* who)
{
    const char* name = nullptr;
    const int type = lua_type(L, 2);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // A number is turned into a string in its stack slot, so the pointer holds while argument
        // 2 stays there.
        name = lua_tostring(L, 2);
    } else if (type == LUA_TTABLE) {
        lua_getfield(L, 2, g_LuaNamespaceDescriptionTag);
        name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
        lua_pop(L, 1); // the class table keeps the string alive
    }
    if (!name)
        host->Error("%s: can't retreive target type name", who);
    return name;
}

// Pushes a non-owned view of the object as the target class (nil for none),
// keeping a script-owned argument 1 alive.
int PushCastView(lua_State* L, GenericClass* target, void* object, bool isConst)
{
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    target->PushObject(L, object, false, isConst);
    // The view holds only a pointer; without this link the collector could destroy the source
    // while the view is still in use.
    AnchorToSource(L, -1, 1);
    return 1;
}

} // namespace

int LuaCast(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "LuaCast");
    CHost::CallStateScope callState(host, L);
    LuaCustomVariable* record = lua_gettop(L) >= 2 ? ToCustomVariable(L, 1) : nullptr;
    if (!record) {
        host->Error("LuaCast: missings parameters");
        // Reached when the host's Error returns instead of raising; the script then gets no value.
        return 0;
    }
    const char* name = CastTargetName(host, L, "LuaCast");
    if (!name)
        return 0;
    GenericClass* target = host->FindLuaGenericClass(name);
    if (!target) {
        host->Error("LuaCast: can't target generic class for %s", name);
        return 0;
    }
    // A failed conversion ends as nil, not as an error. The const flag carries over, so casting
    // does not remove it.
    return PushCastView(L, target, record->klass->SafeCastToType(*host, target->GetTypeID(), LiveObject(record)),
                        record->isConst != 0);
}

int LuaCastUnsafe(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "LuaCastUnsafe");
    CHost::CallStateScope callState(host, L);
    const bool isRaw = lua_type(L, 1) == LUA_TLIGHTUSERDATA;
    LuaCustomVariable* record = isRaw ? nullptr : ToCustomVariable(L, 1);
    if (lua_gettop(L) < 2 || (!isRaw && !record)) {
        host->Error("LuaCastUnsafe: missings parameters");
        return 0;
    }
    const char* name = CastTargetName(host, L, "LuaCastUnsafe");
    if (!name)
        return 0;
    GenericClass* target = host->FindLuaGenericClass(name);
    if (!target) {
        // Unlike in LuaCast, an unknown class is an answer here and raises nothing.
        lua_pushnil(L);
        return 1;
    }
    // A bare pointer has no record to say whether it is const, so its view is non-const.
    if (isRaw)
        return PushCastView(L, target, lua_touserdata(L, 1), false);
    return PushCastView(L, target, LiveObject(record), record->isConst != 0);
}

int LuaMakeConst(lua_State* L)
{
    const int top = lua_gettop(L);
    if (top == 0) {
        lua_pushnil(L);
        return 1;
    }
    // The argument count decides first: __const(x) sets the flag, while __const(x, nil) clears it.
    // The record itself changes, so every script variable holding this userdata sees it.
    if (LuaCustomVariable* record = ToCustomVariable(L, 1))
        record->isConst = top == 1 ? 1 : (lua_toboolean(L, 2) ? 1 : 0);
    // Values that are not engine objects come back untouched.
    lua_pushvalue(L, 1);
    return 1;
}

} // namespace mluabind::i
