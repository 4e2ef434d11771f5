// Feeds arbitrary formats to the script function FormatString, as a string
// table entry would, with each of its six argument lists. The first byte
// picks the arguments; the rest (7-bit, NUL-free, as scripts' texts reach a
// wide format) is the format.
//
// Checks: no format reads an argument that was not given or writes through
// one (a fault the sanitizers see), and a result never passes 32,767
// characters.
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"

#include <cstdint>
#include <cstdlib>
#include <lua.hpp>
#include <string>

namespace {

// Refusals are expected; nothing is shown or logged.
class QuietLua : public zu::lua::CLua
{
public:
    QuietLua() : CLua("", false) {}
    void Error(const char*, ...) override {}
};

const char* const kCalls[] = {
    "r = FormatString(fmt, 7)",          "r = FormatString(fmt, txt)",
    "r = FormatString(fmt, -7, 8)",      "r = FormatString(fmt, 2147483647, txt)",
    "r = FormatString(fmt, txt, -1)",    "r = FormatString(fmt, txt, txt)",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietLua* lua = [] {
        auto* state = new QuietLua();
        zu::lua::BindMisc(*state);
        state->Run("txt = std.wstring('text')");
        return state;
    }();
    if (size == 0)
        return 0;
    std::string format;
    for (size_t i = 1; i < size; ++i)
        format.push_back(static_cast<char>((data[i] & 0x7F) == 0 ? '%' : (data[i] & 0x7F)));
    lua_State* L = lua->GetLuaState();
    lua_pushlstring(L, format.data(), format.size());
    lua_setglobal(L, "raw");
    lua->Run("fmt = std.wstring(raw) r = nil");
    lua->Run(kCalls[data[0] % (sizeof kCalls / sizeof kCalls[0])]);
    lua->Run("n = r and r.length() or 0 r = nil");
    lua_getglobal(L, "n");
    if (lua_tonumber(L, -1) > 32767)
        std::abort();
    lua_pop(L, 1);
    lua->Run("collectgarbage('step')");
    return 0;
}
