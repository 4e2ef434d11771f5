#pragma once
// The dotted names the engine calls Lua functions by ("Init",
// "quest.StartLevel"), each component kept as a Lua string in the registry.
// With them a call finds its function through plain tables by raw reads
// alone: nothing is allocated, so nothing can run a finaliser or fail for
// memory before the call itself is protected.
//
// Entries are found by the address of the name the caller passed and checked
// by its text, so a reused buffer with another name is simply a miss. A call
// made through an entry pins it: the entry's text names the function in a
// report after the call, whatever the function did meanwhile to the text the
// caller's name lay in, and no other name takes the entry's slot until then.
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
        mutable int pins = 0;       // calls in progress through the entry
    };

    // Pins an entry for the length of a scope.
    class Pin
    {
    public:
        explicit Pin(const Entry& entry) : m_Entry(entry) { ++entry.pins; }
        ~Pin() { --m_Entry.pins; }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        const Entry& m_Entry;
    };

    // The entry learnt for this name (with `text`, a copy of it), or null.
    const Entry* Find(const char* name) const { return Find(name, name); }
    const Entry* Find(const char* name, const char* text) const
    {
        if (!name)
            return nullptr;
        const Entry& entry = m_Entries[SlotOf(name)];
        return entry.name == name && std::strcmp(entry.text.c_str(), text) == 0 ? &entry : nullptr;
    }
    // Makes the component strings of `text` and keeps them in the registry,
    // found by `name` (the caller's pointer, of which `text` is a copy that
    // stays as it is while Lua allocates). Allocates in Lua and may raise:
    // callers run it protected. Names with more components than
    // kMaxComponents, or with a component longer than `maxComponent`, are not
    // learnt, nor is a name whose slot is pinned.
    void Learn(lua_State* L, const char* name, const char* text, size_t maxComponent);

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
