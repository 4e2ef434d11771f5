#pragma once
// The collector at every step: a use runs with Lua's collector finishing a
// whole cycle at every point where it may collect (each allocation the
// interpreter and the bindings make, as close as Lua 5.1 comes to it: pause
// 0, no step limit), and a script finaliser that runs the chunk `end` in the
// cycle of the step-th point, so that what `end` ends goes in the middle of
// whatever the use was doing there. A use that passes fewer points runs no
// `end`. A test runs step 1, 2, ... until a run no longer ends.
#include "support/MessageRecorder.h"

#include <functional>
#include <string>
#include <vector>

namespace zu::lua {
class CLua;
}

namespace zu::test {

// What a run with the collector at every step met.
struct StepRun
{
    int points = 0;     // the points where Lua may collect that the run passed
    bool ended = false; // the finaliser ran `end`
    std::vector<std::string> reports;
};

class CollectorSteps
{
public:
    // `end` runs in `lua`; reports are what `boxes` caught during the use.
    CollectorSteps(zu::lua::CLua& lua, MessageRecorder& boxes) : m_Lua(lua), m_Boxes(boxes) {}

    // The Lua chunk `use`, as the body of a function.
    StepRun InScript(const std::string& use, const std::string& end, int step);
    // Engine code called from a script: it runs inside a call into `lua`.
    StepRun InCall(const std::function<void()>& body, const std::string& end, int step);
    // Engine code as the engine runs it outside any call into a script (an
    // event, a frame's update): the collector is armed before and disarmed
    // after, each by a call of its own.
    StepRun FromEngine(const std::function<void()>& body, const std::string& end, int step);

    // Engine code called from a script, the collector as usual.
    void Call(const std::function<void()>& body);

private:
    void Install();
    StepRun Collect(size_t boxesBefore);

    zu::lua::CLua& m_Lua;
    MessageRecorder& m_Boxes;
};

// After engine code whose scripts end what it goes on with: nothing waits
// for the release gate any more, and every report since `before` refused an
// object that had ended.
void ExpectEndedObjectsFreed(const MessageRecorder& boxes, size_t before);

} // namespace zu::test
