/*
 * Runs Lua test code in a state that records script errors, and turns what happened into test
 * failures. Data crosses between C++ and Lua through globals: C++ sets __case_file, Lua fills
 * __cases, then __case, __case_ok and __case_message for the case at hand, and GlobalText and
 * CompareErrors read them back. Recorded errors pile up in the state until TakeErrors empties it,
 * so the code drains them before each run whose errors it wants to judge.
 */
#include "support/LuaHarness.h"

#include "zu/lua/LuaBindings.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <dirent.h>
#include <lua.hpp>

namespace zu::test {

namespace {

// Reports longer than this are cut; no test needs more.
constexpr size_t kReportSize = 8192;

// fail raises at level 3: level 1 is fail itself, level 2 the check function, level 3 the case
// that called it. The message thus carries the line of the failing check inside the case file,
// which a wrapper around these functions would shift.
const char kChecks[] = R"lua(
check = {}
local function describe(value)
  if type(value) == "string" then return string.format("%q", value) end
  return tostring(value)
end
local function fail(text, note)
  error(text .. (note and (" (" .. tostring(note) .. ")") or ""), 3)
end
function check.eq(expected, actual, note)
  if expected ~= actual then fail("expected " .. describe(expected) .. ", got " .. describe(actual), note) end
end
function check.near(expected, actual, tolerance, note)
  if type(actual) ~= "number" or math.abs(expected - actual) > tolerance then
    fail("expected " .. describe(expected) .. " within " .. tolerance .. ", got " .. describe(actual), note)
  end
end
function check.is_true(value, note) if value ~= true then fail("expected true, got " .. describe(value), note) end end
function check.is_false(value, note) if value ~= false then fail("expected false, got " .. describe(value), note) end end
function check.is_nil(value, note) if value ~= nil then fail("expected nil, got " .. describe(value), note) end end
)lua";

std::string GlobalText(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    // The text is copied before the pop, since Lua only vouches for the pointer while the value is
    // on the stack. Anything but a string or number gives an empty text, so callers put booleans
    // through Lua's tostring first.
    std::string value = text ? text : "";
    lua_pop(L, 1);
    return value;
}

// The listed texts that the errors must hold, or why the list is wrong.
std::string CompareErrors(lua_State* L, const std::vector<std::string>& errors)
{
    std::vector<std::string> expected;
    lua_getglobal(L, "__case");
    lua_getfield(L, -1, "errors");
    if (lua_istable(L, -1)) {
        // The list ends at the first entry that is neither string nor number. Without an `errors`
        // table the expected list stays empty, and each recorded error then counts as unexpected.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            const char* text = lua_tostring(L, -1);
            lua_pop(L, 1);
            if (!text)
                break;
            expected.push_back(text);
        }
    }
    lua_pop(L, 2);
    std::string mismatch;
    // Errors are matched by position, up to the longer list. With two texts listed and one error
    // recorded, index 0 compares the pair and index 1 reports the second text as missing.
    for (size_t i = 0; i < std::max(expected.size(), errors.size()); ++i) {
        if (i >= errors.size())
            mismatch += "  missing error holding \"" + expected[i] + "\"\n";
        else if (i >= expected.size())
            mismatch += "  unexpected error: " + errors[i];
        else if (errors[i].find(expected[i]) == std::string::npos)
            mismatch += "  error " + std::to_string(i + 1) + " lacks \"" + expected[i] + "\": " + errors[i];
    }
    return mismatch;
}

} // namespace

void RecordingLua::Error(const char* format, ...)
{
    char text[kReportSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    m_Errors.push_back(text);
}

std::vector<std::string> RecordingLua::TakeErrors()
{
    std::vector<std::string> errors;
    // The swap leaves the member empty, so the next call returns only errors recorded after this
    // one.
    errors.swap(m_Errors);
    return errors;
}

ScriptApiTest::ScriptApiTest()
{
    zu::lua::BindZU(m_Lua);
}

std::string ScriptApiTest::Eval(const std::string& expression)
{
    // A failing expression marks the test as failed but does not end it, so a text is still
    // returned.
    EXPECT_TRUE(Run("__eval = tostring(" + expression + ")")) << expression;
    return GlobalText(m_Lua.GetLuaState(), "__eval");
}

std::vector<std::string> ScriptApiTest::ErrorsOf(const std::string& code)
{
    // Drops errors left from earlier code. The result of Run can be ignored below because a raised
    // Lua error is recorded too.
    m_Lua.TakeErrors();
    Run(code);
    return m_Lua.TakeErrors();
}

std::vector<std::string> LuaCaseFiles(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The size test also skips a file named just ".lua", so each listed name has something
            // left once the ending is cut off.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0)
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting keeps the order of the tests the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string LuaCaseTestName(const ::testing::TestParamInfo<std::string>& info)
{
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is taken.
    std::string name = info.param.substr(info.param.rfind('/') + 1);
    name.resize(name.size() - 4);
    // GoogleTest accepts only letters, digits and underscores in parameter names: "bit-ops.lua"
    // becomes "bit_ops". Two files that differ only in such characters would get the same name.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<std::string> RunLuaCaseFile(RecordingLua& lua, const std::string& path)
{
    std::vector<std::string> failures;
    lua_State* L = lua.GetLuaState();
    lua.Run(kChecks);
    // The path goes in as a value rather than as part of the code text, so quotes or backslashes
    // in it need no escaping.
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "__case_file");
    lua.TakeErrors();
    if (!lua.Run("__cases = dofile(__case_file)") || !lua.Run("assert(type(__cases) == 'table', 'no case table')")) {
        for (const std::string& error : lua.TakeErrors())
            failures.push_back(path + ": " + error);
        return failures;
    }
    lua.Run("__case_count = #__cases");
    lua_getglobal(L, "__case_count");
    const int count = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    for (int i = 1; i <= count; ++i) {
        lua.TakeErrors();
        const std::string index = std::to_string(i);
        // pcall keeps an error raised by the case out of the recorded list, which then holds only
        // script errors reported along the way. The raised one is judged separately through
        // __case_ok.
        lua.Run("__case = __cases[" + index + "] __case_ok, __case_message = pcall(__case[2])");
        const std::vector<std::string> errors = lua.TakeErrors();
        lua.Run("__case_name = tostring(__case[1]) __case_ok = tostring(__case_ok)");
        const std::string name = GlobalText(L, "__case_name");
        std::string problem;
        if (GlobalText(L, "__case_ok") != "true")
            problem += "  " + GlobalText(L, "__case_message") + "\n";
        problem += CompareErrors(L, errors);
        if (!problem.empty())
            failures.push_back(path + ": case " + index + " \"" + name + "\":\n" + problem);
    }
    return failures;
}

void ExpectEveryLuaCasePasses(const std::string& path, void (*equip)(RecordingLua& lua))
{
    // Declared before the state, so it is destroyed after it and still catches boxes shown while
    // the state is torn down.
    MessageRecorder boxes;
    RecordingLua lua;
    equip(lua);
    for (const std::string& failure : RunLuaCaseFile(lua, path))
        ADD_FAILURE() << failure;
}

} // namespace zu::test
