/*
 * Splits a dotted name into its components and keeps each as a registry reference, in the one slot
 * the name's address hashes to. A name learnt into an occupied slot replaces the one there.
 */
#include "zu/lua/mluabind/impl/CalledNameCache.h"

#include <cstdint>
#include <cstring>
#include <lua.hpp>

namespace mluabind::i {

void CalledNameCache::Forget(lua_State* L, Entry& entry)
{
    // Cleared before the references go, so Find cannot match an entry whose keys are partly
    // released.
    entry.name = nullptr;
    while (entry.count > 0)
        luaL_unref(L, LUA_REGISTRYINDEX, entry.keys[--entry.count]);
}

void CalledNameCache::Learn(lua_State* L, const char* name, size_t maxComponent)
{
    if (!name)
        return;
    int components = 1;
    for (const char* dot = std::strchr(name, '.'); dot; dot = std::strchr(dot + 1, '.'))
        ++components;
    if (components > kMaxComponents)
        return;
    Entry& entry = m_Entries[SlotOf(name)];
    Forget(L, entry);
    // The references are counted as they are made: an error half-way leaves
    // a free entry whose references the next Learn gives back.
    const char* component = name;
    for (;;) {
        const char* dot = std::strchr(component, '.');
        const size_t length = dot ? static_cast<size_t>(dot - component) : std::strlen(component);
        if (length > maxComponent) {
            Forget(L, entry);
            return;
        }
        lua_pushlstring(L, component, length);
        entry.keys[entry.count++] = luaL_ref(L, LUA_REGISTRYINDEX);
        if (!dot)
            break;
        component = dot + 1;
    }
    // Filled in only once every key exists; the name comes last because a non-null name is what
    // lets Find use the entry.
    entry.text = name;
    entry.name = name;
}

} // namespace mluabind::i
