#pragma once
// The dotted names the engine calls Lua functions by ("Init",
// "quest.StartLevel"), each component kept as a Lua string in the registry.
// With them a call finds its function through plain tables by raw reads
// alone: nothing is allocated, so nothing can run a finaliser or fail for
// memory before the call itself is protected.
//
// Entries are found by the address of the name the caller passed and checked
// by its text, so a reused buffer with another name is simply a miss.
#include <cstdint>
#include <cstring>
#include <string>

struct lua_State;

namespace mluabind::i {

class CalledNameCache
{
public:
    // Longer names are looked up the ordinary way every time.
    static constexpr int kMaxComponents = 4;

    struct Entry
    {
        const char* name = nullptr; // null: the entry is free
        std::string text;
        int count = 0;              // references held in `keys`
        int keys[kMaxComponents] = {};
    };

    // The entry learnt for this name, or null.
    const Entry* Find(const char* name) const
    {
        if (!name)
            return nullptr;
        const Entry& entry = m_Entries[SlotOf(name)];
        return entry.name == name && std::strcmp(entry.text.c_str(), name) == 0 ? &entry : nullptr;
    }
    // Makes the component strings and keeps them in the registry. Allocates
    // in Lua and may raise: callers run it protected. Names with more
    // components than kMaxComponents, or with a component longer than
    // `maxComponent`, are not learnt.
    void Learn(lua_State* L, const char* name, size_t maxComponent);

private:
    static constexpr int kSlots = 64;

    static int SlotOf(const char* name)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(name);
        return static_cast<int>(((address >> 3) ^ (address >> 11)) % kSlots);
    }
    static void Forget(lua_State* L, Entry& entry);

    Entry m_Entries[kSlots];
};

} // namespace mluabind::i
