#pragma once
// The tree of the tests in which a script ends what the engine goes on with
// once the script has returned (tests/lua/lib/ends.lua has the acts): the
// window `root`, the main window of a widget manager; the script widget G
// in it; in G the widget whose scripts act, which the test's script builds
// (its `build()`) and keeps in `kept` too; in that widget C, which, pressed,
// tells its parent of a choice and goes on with the press. The script state
// is "ends".
#include "support/CollectorSteps.h"
#include "support/LuaList.h"
#include "support/MessageRecorder.h"
#include "zu/gui/WidgetManager.h"
#include "zu/gui/WidgetTestSupport.h"
#include "zu/gui/Window.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zu::test {

// One of the engine's calls into the acting widget's scripts: the key the
// act is filed under ("<id> <event>"), and the call, as the engine makes it
// (through the widget manager) or as a script does.
struct EngineCall
{
    const char* name;
    const char* key;
    std::function<void()> run;
};

class ScriptEndsFixture : public ::testing::Test
{
protected:
    // `acting`: the id of the widget whose scripts act. The state has the
    // framework's script API; a test binds what else its script needs
    // before Start.
    explicit ScriptEndsFixture(const char* acting) : m_Acting(acting)
    {
        zu::lua::BindZU(m_Lua);
        m_Root->SetSize(100, 100);
    }

    // Gives the script `root`, the acts as `ends`, `find`, `name` and
    // `plainly`, and runs it; the window becomes the main window.
    void Start(const char* script)
    {
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") +
                     mluabind::Constant("root", static_cast<zu::gui::CBaseWidget*>(m_Root.get())));
        mluabind::CHost::FinishBinding();
        EXPECT_TRUE(m_Lua.Run(std::string("ends, find, name, plainly = dofile('" ZU_TEST_LUA_DIR
                                          "/lib/ends.lua')('") +
                              m_Acting + "')"));
        EXPECT_TRUE(m_Lua.Run(script));
        m_Manager.SetMainWindow(m_Root);
        m_Manager.Update();
    }

    // The tree anew, with nothing but the tree and `kept` holding it.
    void Build()
    {
        ASSERT_TRUE(m_Lua.Run("build() collectgarbage() collectgarbage()"));
        const zu::gui::CBaseWidget::WidgetPtr acting = m_Root->GetWidget(m_Acting, true);
        ASSERT_TRUE(acting);
        acting->AddWidget(new ChooserWidget("C"));
        ASSERT_TRUE(m_Lua.Run("heard = {}"));
    }

    void Click() { m_Manager.OnMouseDown(zu::misc::Vector<int>(5, 5), zu::gui::CBaseWidget::LeftButton, 0); }

    // C tells of a choice from inside a call into the state, as a script
    // thread would have it do; C is held by its parent alone, as a
    // script's view would not hold it.
    void ChooseFromScript()
    {
        CollectorSteps(m_Lua, m_Boxes).Call([this] {
            if (zu::gui::CWidget* const sender = m_Root->GetWidget("C", true).get())
                sender->OnChildAction("chosen", sender);
        });
    }

    const EngineCall& Call(const std::string& name) const
    {
        for (const EngineCall& call : m_Calls)
            if (name == call.name)
                return call;
        ADD_FAILURE() << "no call " << name;
        return m_Calls.front();
    }

    // Runs the call with the act filed under its key (plainly: the script
    // collects what the act let go), and gives back what the handlers heard.
    std::vector<std::string> RunPlainly(const EngineCall& call, const char* act)
    {
        EXPECT_TRUE(m_Lua.Run(std::string("acts['") + call.key + "'] = plainly('" + act + "')"));
        call.run();
        return TakeStrings(m_Lua, "heard");
    }

    // Each act, run by a finaliser at each point of each call in turn where
    // Lua may collect: nothing is left waiting, and a script was refused
    // only what had ended.
    void EndAtEveryStep()
    {
        for (const EngineCall& call : m_Calls)
            for (const char* act : {"itself", "itself_by_hand", "parent", "child"})
                for (int step = 1;; ++step) {
                    SCOPED_TRACE(std::string(call.name) + ", ending " + act + " at step " + std::to_string(step));
                    ASSERT_LT(step, 5000) << "the call never ends";
                    Build();
                    const size_t before = m_Boxes.Boxes().size();
                    const StepRun run =
                        CollectorSteps(m_Lua, m_Boxes).FromEngine(call.run, std::string("ends.") + act + "()", step);
                    ExpectEndedObjectsFreed(m_Boxes, before);
                    if (!run.ended)
                        break;
                }
    }

    const char* const m_Acting;
    MessageRecorder m_Boxes;
    zu::lua::CLua m_Lua{"ends", false};
    const boost::intrusive_ptr<zu::gui::CWindow> m_Root{new zu::gui::CWindow()};
    zu::gui::CWidgetManager m_Manager;
    std::vector<EngineCall> m_Calls;
};

} // namespace zu::test
