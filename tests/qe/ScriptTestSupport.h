#pragma once
// A script state for the quest engine's script tests: registered under an
// id (the level's, "qe_level", by default), its error reports recorded
// instead of shown, scene objects and scenes reaching Lua as userdata that
// know their id, and a Lua function record(...) that appends its arguments
// (an object, scene or widget by its id, a float vector as "(x,y)") as one line to the list the test reads back.
#include "zu/lua/Lua.h"

#include <memory>
#include <string>
#include <vector>

namespace zu::test {
class MessageRecorder;
}

namespace qe::test {

// The Lua side of object scripts for a recording state: the click frame
// functions, "quest.SetScriptObject" and "IsClikThread" (answering the global
// click_running) record their calls, and "CreateScript" records its call and
// runs the function at once, so a test sees the thread's first step.
extern const char* const kObjectScriptSide;

class RecordingState
{
public:
    explicit RecordingState(const std::string& id = "qe_level");
    // Without the stand-in classes of objects and scenes, for a state that
    // gets the real script API.
    RecordingState(const std::string& id, bool standIns);
    ~RecordingState();

    zu::lua::CLua& Lua() { return m_Lua; }
    // Runs the code; a failure is a test failure.
    void Run(const std::string& code);
    // The lines recorded since the last call, oldest first.
    std::vector<std::string> TakeCalls();
    // A global as text: "nil", a number, a string, or its type's name.
    std::string Global(const char* name);
    // The "Lua Error" reports so far.
    std::vector<std::string> Reports() const;
    // Each report so far is a test failure.
    void ExpectNoReports() const;
    // What records the reports.
    zu::test::MessageRecorder& Boxes() { return *m_Boxes; }

private:
    // Held apart: its header does not mix with the GL test headers.
    std::unique_ptr<zu::test::MessageRecorder> m_Boxes;
    zu::lua::CLua m_Lua;
};

} // namespace qe::test
