// Windows shown modally by scripts, as a game shows its dialogs: the run
// ends when its window can no longer be seen, what its turns make and let
// go does not pile up while it is open, and a window that is a script's
// own value stays the script's.
#include "support/FakeApplication.h"
#include "support/MessageRecorder.h"
#include "zu/gui/Window.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/misc/ReleaseGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using zu::gui::CBaseWindow;
using zu::misc::CReleaseGate;
typedef boost::intrusive_ptr<zu::gui::CWindow> WindowPtr;

// `Churn` is the table of a script widget that makes a widget, puts it in
// its tree and takes it out again each frame, counting them in `made`;
// churn(window) gives a window one. show(host) shows `dialog` modally over
// `host` and keeps what DoModal returned in `result`.
const char* const kScript = R"(
made = 0
Churn = {}
function Churn.__CreateInstance() return "" end
function Churn.DoUpdate(widget)
    local child = zu.gui.CWidget("made", 0, 0)
    widget.AddWidget(child)
    widget.RemoveWidget(child)
    made = made + 1
    return false
end
function churn(window)
    local widget = zu.gui.CLuaWidget("churn", 0, 0)
    window.AddWidget(widget)
    widget.SetLua("modal")
    widget.SetOverloadTable("Churn")
end
function show(host)
    result = host.DoModal(dialog)
end
)";

class ModalScriptTest : public testing::Test
{
protected:
    ModalScriptTest()
    {
        zu::lua::BindZU(m_Lua);
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") +
                     mluabind::Constant("dialog", static_cast<CBaseWindow*>(m_Dialog.get())) +
                     mluabind::Constant("main", static_cast<CBaseWindow*>(m_Main.get())) +
                     mluabind::Constant("host", static_cast<CBaseWindow*>(m_Host.get())) +
                     mluabind::Constant("middle", static_cast<CBaseWindow*>(m_Middle.get())) +
                     mluabind::Constant("other", static_cast<CBaseWindow*>(m_Other.get())));
        mluabind::CHost::FinishBinding();
        Run(kScript);
        for (const WindowPtr& window : {m_Main, m_Host, m_Middle, m_Other, m_Dialog})
            window->SetSize(1024, 768);
        m_App.platform.maxTurns = 2000;
        m_App.manager.SetMainWindow(m_Main);
        m_App.Update();
    }

    ~ModalScriptTest() override
    {
        EXPECT_EQ(m_App.platform.runawayLevels, 0) << "a modal run was never ended";
        EXPECT_TRUE(m_Boxes.Texts().empty()) << testing::PrintToString(m_Boxes.Texts());
    }

    void Run(const std::string& code) { EXPECT_TRUE(m_Lua.Run(code)) << code; }
    // The global as a whole number; -1 when it holds none.
    int Global(const char* name)
    {
        lua_State* const L = m_Lua.GetLuaState();
        lua_getglobal(L, name);
        const int value = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : -1;
        lua_pop(L, 1);
        return value;
    }

    zu::test::FakeApplication m_App;
    zu::test::MessageRecorder m_Boxes;
    zu::lua::CLua m_Lua{"modal", false};
    const WindowPtr m_Main{new zu::gui::CWindow()};
    const WindowPtr m_Host{new zu::gui::CWindow()};
    const WindowPtr m_Middle{new zu::gui::CWindow()};
    const WindowPtr m_Other{new zu::gui::CWindow()};
    const WindowPtr m_Dialog{new zu::gui::CWindow()};
};

// The dialog is shown from a script, over a host on the screen; in the
// run's second frame the host leaves the screen, and the game goes on, with
// a script widget churning in whatever window is on the screen.
TEST_F(ModalScriptTest, ARunWhoseHostLeavesTheScreenEndsAfterThatTurn)
{
    const struct
    {
        const char* what;
        // The chain under the main window before the run.
        std::function<void()> set;
        // The run's host, as the script names it.
        const char* host;
        // The host leaves the screen.
        std::function<void()> leave;
    } rows[] = {
        {"another main window", [] {}, "main", [&] { m_App.manager.SetMainWindow(m_Other); }},
        {"the host taken out of the main window's chain", [&] { m_Main->AddChildWindow(m_Host); }, "host",
         [&] { m_Main->RemoveChildWindow(); }},
        {"the host's own chain replaced above it",
         [&] {
             m_Main->AddChildWindow(m_Middle);
             m_Middle->AddChildWindow(m_Host);
         },
         "host", [&] { m_Main->AddChildWindow(m_Other); }},
    };
    Run("churn(main) churn(other) churn(dialog)");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_App.manager.SetMainWindow(m_Main);
        m_Main->RemoveChildWindow();
        m_Middle->RemoveChildWindow();
        m_App.Update();
        ASSERT_TRUE(CReleaseGate::IsIdle());

        row.set();
        int frames = 0;
        std::vector<size_t> waiting;
        m_App.onUpdate = [&] {
            ++frames;
            if (frames == 2)
                row.leave();
            waiting.push_back(CReleaseGate::CountWaiting());
        };
        Run("result = nil");
        const int madeBefore = Global("made");
        Run(std::string("show(") + row.host + ")");
        EXPECT_EQ(Global("result"), 0) << "nobody answered the dialog";
        EXPECT_EQ(frames, 3) << "the run ends after the turn that saw its host gone";
        EXPECT_EQ(waiting, std::vector<size_t>(3, 0)) << "what the run's turns made went at their ends";
        EXPECT_EQ(m_Dialog->GetParentWindow(), nullptr);

        // The game goes on in the main loop; nothing waits after a frame.
        m_App.onUpdate = nullptr;
        for (int frame = 0; frame < 5; ++frame) {
            m_App.Update();
            EXPECT_TRUE(CReleaseGate::IsIdle()) << "after frame " << frame;
        }
        EXPECT_GE(Global("made"), madeBefore + 8) << "a widget made in each frame at least";
    }
}

// A dialog left open over a script widget that makes and drops a widget
// every frame: the game does not grow while it is open.
TEST_F(ModalScriptTest, WhatTheTurnsOfAnOpenDialogMakeAndDropGoesAtTheEndOfEachTurn)
{
    Run("churn(dialog)");
    constexpr int kFrames = 1500;
    int frames = 0;
    size_t mostWaiting = 0;
    m_App.onUpdate = [&] {
        mostWaiting = std::max(mostWaiting, CReleaseGate::CountWaiting());
        if (++frames == kFrames)
            m_Dialog->EndModal(4);
    };
    Run("show(main)");
    EXPECT_EQ(Global("result"), 4);
    EXPECT_EQ(Global("made"), kFrames);
    EXPECT_EQ(mostWaiting, 0u) << "a widget made in a turn goes when the turn is done with it";
    EXPECT_TRUE(CReleaseGate::IsIdle());
}

// A window that is a script's own value, and runs a dialog: the value is
// still the window once the dialog has closed, and the window goes with it.
TEST_F(ModalScriptTest, AScriptsOwnWindowStaysItsOwnThroughADialogItShows)
{
    m_App.onUpdate = [&] { m_Dialog->EndModal(2); };
    Run(R"(
        local own = zu.gui.CWindow()
        own.AddWidget(zu.gui.CWidget("kept", 0, 0))
        result = own.DoModal(dialog)
        widgets = own.GetWidget("kept", false).get() and 1 or 0
    )");
    EXPECT_EQ(Global("result"), 2);
    EXPECT_EQ(Global("widgets"), 1) << "the script's window was ended when DoModal returned";
    EXPECT_TRUE(CReleaseGate::IsIdle());
}

} // namespace
