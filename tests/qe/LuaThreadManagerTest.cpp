// The script thread manager: its clock, the once-per-frame call that lets
// the Lua side resume its threads, and a state that dies while it is set.
// The recording state keeps its threads in a Lua list and resumes them in
// the order they were created, as the game's scripts do.
#include "ScriptTestSupport.h"
#include "qe/LuaThreadManager.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/ManualTimeClock.h"
#include "support/MessageRecorder.h"
#include "platform/sys/MessageBox.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/lua/mluabind/impl/GenericFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qe {
namespace {

using qe::test::RecordingState;
using Strings = std::vector<std::string>;

const char* const kThreads = R"(
threads = {}
function CreateScript(name, object)
    threads[#threads + 1] = { name = name, co = coroutine.create(_G[name]), object = object }
end
function ManageThreads()
    local running = {}
    for _, thread in ipairs(threads) do
        local ok, problem = coroutine.resume(thread.co, thread.object)
        if not ok then
            record('failed', thread.name)
        elseif coroutine.status(thread.co) == 'dead' then
            record('ended', thread.name)
        else
            running[#running + 1] = thread
        end
    end
    threads = running
end
function twice(self) record('twice 1') coroutine.yield() record('twice 2') end
function broken(self) record('broken') coroutine.yield() error('broken down') end
function forever(self) while true do record('forever') coroutine.yield() end end
)";

class ScriptThreads : public testing::Test
{
protected:
    void TearDown() override { g_LuaThreadManager::Instance().Clear(); }

    RecordingState m_State;
};

TEST_F(ScriptThreads, EachFrameResumesTheThreadsInTheirOrder)
{
    m_State.Run(kThreads);
    CLuaThreadManager& manager = g_LuaThreadManager::Instance();
    manager.SetLua(m_State.Lua());
    for (const char* name : {"forever", "broken", "twice"})
        mluabind::i::CallLuaFunction<void, const char*>::Do(&m_State.Lua(), "CreateScript", 1, name);

    manager.ResumeLuaThreads();
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"forever", "broken", "twice 1"}));
    manager.ResumeLuaThreads();
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"forever", "failed broken", "twice 2", "ended twice"}));
    for (int frame = 0; frame < 3; ++frame) {
        manager.ResumeLuaThreads();
        EXPECT_EQ(m_State.TakeCalls(), Strings{"forever"}) << "a thread that never ends runs every frame";
    }
    EXPECT_TRUE(m_State.Reports().empty()) << "the scripts handle their threads' errors";
}

TEST_F(ScriptThreads, WithoutAStateNothingIsCalled)
{
    CLuaThreadManager manager;
    m_State.Run("function ManageThreads() record('resumed') end");
    manager.ResumeLuaThreads();
    EXPECT_EQ(manager.GetElapsedTime(), 0.0f);
    manager.SetLua(m_State.Lua());
    manager.ResumeLuaThreads();
    manager.Clear();
    manager.ResumeLuaThreads();
    EXPECT_EQ(m_State.TakeCalls(), Strings{"resumed"});
}

TEST_F(ScriptThreads, AMissingOrFailingManageThreadsIsReportedEveryFrame)
{
    CLuaThreadManager manager;
    manager.SetLua(m_State.Lua());
    manager.ResumeLuaThreads();
    m_State.Run("function ManageThreads() error('threads lost') end");
    manager.ResumeLuaThreads();
    manager.ResumeLuaThreads();
    const Strings reports = m_State.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "Lua Error: CallLuaFunction: error - can't find function ManageThreads.");
    EXPECT_NE(reports[2].find("threads lost"), std::string::npos);
}

TEST_F(ScriptThreads, TheElapsedTimeIsTheTimersWhileItLasts)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    zu::core::CTimeManager& time = zu::core::g_TimeManager::Instance();
    zu::core::CGroupTimer* const group = time.AttachGroupTimer("", nullptr);
    CLuaThreadManager manager;
    manager.SetTimer(group);
    zu::test::RunFrames(clock, 1500);
    EXPECT_EQ(manager.GetElapsedTime(), 1500.0f);
    group->Pause(true);
    zu::test::RunFrames(clock, 300);
    EXPECT_EQ(manager.GetElapsedTime(), 1500.0f) << "paused";
    manager.SetTimer(nullptr);
    EXPECT_EQ(manager.GetElapsedTime(), 0.0f);
    // A script removes the level's group while its threads wait.
    manager.SetTimer(group);
    time.RemoveGroupTimer(group);
    EXPECT_EQ(manager.GetElapsedTime(), 0.0f) << "a removed timer is no timer";
}

TEST_F(ScriptThreads, ErrorShowsALuaErrorBox)
{
    zu::test::MessageRecorder boxes;
    g_LuaThreadManager::Instance().Error("thread failed");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Lua Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "thread failed");
}

// Every script error, whoever reports it, is an error line of the log with
// its text, in the file before its box comes; the box's own lines stay
// information lines. The scripts report their threads' errors through the
// manager's Error, the script runtime the errors of ManageThreads.
TEST_F(ScriptThreads, EveryScriptErrorIsAnErrorLineBeforeItsBox)
{
    struct Row
    {
        const char* what;
        std::function<void(CLuaThreadManager&, RecordingState&)> fail;
        const char* text; // what the error line holds
    };
    const Row rows[] = {
        {"a thread's error, reported by the scripts",
         [](CLuaThreadManager& manager, RecordingState&) {
             manager.Error("[string \"__object_script\"]:1: attempt to call global 'nosuch_fn' (a nil value)");
         },
         "[string \"__object_script\"]:1: attempt to call global 'nosuch_fn' (a nil value)"},
        {"ManageThreads missing",
         [](CLuaThreadManager& manager, RecordingState&) { manager.ResumeLuaThreads(); },
         "CallLuaFunction: error - can't find function ManageThreads."},
        {"ManageThreads failing",
         [](CLuaThreadManager& manager, RecordingState& state) {
             state.Run("function ManageThreads() error('threads lost', 0) end");
             manager.ResumeLuaThreads();
         },
         "threads lost"},
    };
    CLuaThreadManager manager;
    manager.SetLua(m_State.Lua());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const zu::test::LogCapture log;
        zu::diag::message::ForgetShownOnce();
        std::vector<std::string> loggedAtTheBoxes;
        const auto previous = ::platform::sys::SetMessageBoxSink(
            [&](const std::string&, const std::string&) { loggedAtTheBoxes.push_back(zu::test::ReadFile(log.Path())); });
        row.fail(manager, m_State);
        ::platform::sys::SetMessageBoxSink(previous);
        ASSERT_EQ(loggedAtTheBoxes.size(), 1u);
        EXPECT_NE(loggedAtTheBoxes[0].find(std::string("[lua][3]: ") + row.text + "\n"), std::string::npos)
            << loggedAtTheBoxes[0];
        EXPECT_NE(log.Text().find(std::string("[message][1]: caption: Lua Error\nmessage: ") + row.text + "\n"),
                  std::string::npos)
            << log.Text();
    }
}

// ManageThreads failing on every frame with a text that names the frame:
// for 25 s of frames the player meets one box, with the text of the error's
// one line; the other frames' errors are counted, not written, so they show
// no box, and the log holds at the close the count with the last frame's
// text. The one faulty handler leaves the run's other boxes to other faults.
TEST_F(ScriptThreads, AFaultOfEveryFrameWhoseTextChangesShowsOneBoxWithItsOneLine)
{
    constexpr int kFrames = 25 * 1000 / 16;
    zu::test::ManualClock clock(1000);
    const zu::test::LogCapture log;
    zu::diag::message::ForgetShownOnce();
    Strings boxes;
    const auto previous = ::platform::sys::SetMessageBoxSink(
        [&boxes](const std::string& caption, const std::string& text) { boxes.push_back(caption + ": " + text); });
    m_State.Run("frame = 0\n"
                "function ManageThreads()\n"
                "    frame = frame + 1\n"
                "    error('frame ' .. frame .. ': the tile is missing')\n"
                "end");
    CLuaThreadManager& manager = g_LuaThreadManager::Instance();
    manager.SetLua(m_State.Lua());
    for (int frame = 0; frame < kFrames; ++frame) {
        manager.ResumeLuaThreads();
        clock.Advance(16);
    }
    const std::string other = "[string \"__object_script\"]:1: the key is missing";
    manager.Error(other);
    zu::diag::g_Log::Instance().LogRepeatCounts();
    ::platform::sys::SetMessageBoxSink(previous);

    const std::string place = "[string \"frame = 0...\"]:4: ";
    EXPECT_EQ(boxes, (Strings{"Lua Error: " + place + "frame 1: the tile is missing", "Lua Error: " + other}));
    EXPECT_EQ(log.Count("further script errors are in the log only"), 0u);
    EXPECT_EQ(log.Count("[lua][3]: "), 3u) << log.Text();
    EXPECT_EQ(log.Count("[lua][3]: " + place + "frame 1: the tile is missing\n"), 1u);
    EXPECT_EQ(log.Count("[lua][3]: " + other + "\n"), 1u);
    EXPECT_EQ(log.Count("[lua][3]: " + place + "frame " + std::to_string(kFrames) + ": the tile is missing (" +
                        std::to_string(kFrames - 1) + " times more since its last line)\n"),
              1u)
        << log.Text();
}

// What a script does to host its threads in a state it creates.
void UseForThreads(zu::lua::CLua& lua)
{
    g_LuaThreadManager::Instance().SetLua(lua);
}

TEST_F(ScriptThreads, AStateTheCollectorDeletesIsForgotten)
{
    m_State.Lua().StartBinding();
    m_State.Lua().Insert(*mluabind::Declare("zu") +
                         mluabind::Class<zu::lua::CLua>("CLua").Constructor<const char*, bool>() +
                         mluabind::Function("UseForThreads", &UseForThreads));
    mluabind::CHost::FinishBinding();
    zu::test::LogCapture log;
    m_State.Run("level = zu.CLua('level', false) zu.UseForThreads(level)");
    CLuaThreadManager& manager = g_LuaThreadManager::Instance();
    ASSERT_NE(manager.GetLua(), nullptr);

    m_State.Run("level = nil collectgarbage('collect') collectgarbage('collect')");
    ASSERT_EQ(zu::lua::CLua::GetLua("level"), nullptr) << "the collector deleted the state";
    manager.ResumeLuaThreads();
    EXPECT_EQ(manager.GetLua(), nullptr);
    EXPECT_TRUE(log.Contains("The script state \"level\" of the script threads was destroyed"));
}

TEST_F(ScriptThreads, AStateThatCannotBeFoundByItsIdIsRefused)
{
    zu::test::LogCapture log;
    CLuaThreadManager manager;
    zu::lua::CLua unnamed("", false);
    manager.SetLua(unnamed);
    EXPECT_EQ(manager.GetLua(), nullptr);
    zu::lua::CLua second(m_State.Lua().GetId(), false);
    manager.SetLua(m_State.Lua());
    manager.SetLua(second);
    EXPECT_EQ(manager.GetLua(), nullptr) << "a second state under a taken id; the earlier state is forgotten too";
    EXPECT_EQ(log.Count("is not, so no state hosts the threads"), 2u);
}

} // namespace
} // namespace qe
