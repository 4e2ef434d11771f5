#pragma once
// Testing the script API: a script state whose errors are recorded (never a
// box, never the log), a fixture that equips one with BindZU, and a runner
// for case-table files of Lua.
//
// A case-table file returns a list of cases:
//
//   return {
//     { "BitwiseXor", function() check.eq(6, zu.misc.BitwiseXor(5, 3)) end },
//     { "index out of range", function() check.is_nil(m.Elem(3, 0)) end, errors = { "Elem" } },
//   }
//
// A case passes when its function returns without a Lua error and the script
// errors it caused match `errors`: as many as listed, each holding its text
// (none when `errors` is absent). The file's cases share one state. Checks
// available to the cases: check.eq(expected, actual [, note]),
// check.near(expected, actual, tolerance [, note]), check.is_true(value),
// check.is_false(value), check.is_nil(value).
#include "support/MessageRecorder.h"
#include "zu/lua/Lua.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zu::test {

class RecordingLua : public zu::lua::CLua
{
public:
    explicit RecordingLua(const std::string& id = "") : CLua(id, false) {}

    // Keeps the report for the test; the script goes on as with a real state.
    void Error(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    const std::vector<std::string>& Errors() const { return m_Errors; }
    // The reports so far, which are forgotten.
    std::vector<std::string> TakeErrors();

private:
    std::vector<std::string> m_Errors;
};

// A state equipped with the framework's API. Boxes that scripts show are
// caught in m_Boxes.
class ScriptApiTest : public ::testing::Test
{
protected:
    ScriptApiTest();

    // Runs code; false when it raised a Lua error (recorded like any other).
    bool Run(const std::string& code) { return m_Lua.Run(code); }
    // The value of a Lua expression as text: "nil", "true", "false", a number
    // or string as Lua's tostring gives it, or tostring of an object.
    std::string Eval(const std::string& expression);
    // The errors that running code reported.
    std::vector<std::string> ErrorsOf(const std::string& code);

    MessageRecorder m_Boxes;
    RecordingLua m_Lua;
};

// The *.lua files directly inside the folder, sorted.
std::vector<std::string> LuaCaseFiles(const std::string& folder);
// Runs every case of the file in the state; one text per failed case.
std::vector<std::string> RunLuaCaseFile(RecordingLua& lua, const std::string& path);
// Runs the case file in a fresh recording state that `equip` binds, with
// message boxes caught; each failed case is a test failure.
void ExpectEveryLuaCasePasses(const std::string& path, void (*equip)(RecordingLua& lua));
// A case file's name without folder and ending, as the name of its test.
std::string LuaCaseTestName(const ::testing::TestParamInfo<std::string>& info);

} // namespace zu::test
