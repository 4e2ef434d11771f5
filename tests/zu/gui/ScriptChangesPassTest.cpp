// The passes that hand a frame's update or an input event to a widget's
// children, driven through script widgets: from the first child's handler
// the script removes that child, removes its sibling, adds a child, or takes
// the whole widget out of its parent. The pass goes on over the children it
// held: a child removed on the way is not called after its removal, one
// added waits for the next pass.
#include "support/LuaList.h"
#include "support/MessageRecorder.h"
#include "zu/gui/LuaWidget.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zu::gui::CBaseWidget;
using zu::gui::CWidget;
using zu::misc::Vector;
typedef std::vector<std::string> Heard;

// Three script widgets A, B and C over the whole of `host`, A in front, each
// asking for the broadcasts; every handler records the widget's id, runs the
// act filed under it once and leaves the event to the others.
const char* const kScript = R"(
local gui = zu.gui
calls = {}
acts = {}

W = {}
function W.__CreateInstance() return '' end
local function heard(widget)
  local id = widget.GetId().c_str()
  table.insert(calls, id)
  local act = acts[id]
  acts[id] = nil
  if act then act(widget) end
  return false
end
W.DoUpdate = heard
W.OnMouseDown = heard
W.OnKeyDown = heard

local function child(id)
  local widget = gui.CLuaWidget(id, 0, gui.CWidget.BroadcastOnMouseDown + gui.CWidget.BroadcastOnKeyDown)
  widget.SetSize(100, 100)
  widget.SetLua('walks')
  widget.SetOverloadTable('W')
  return widget
end

function children()
  host.RemoveAllWidgets()
  root.AddWidget(host)
  kids = { C = child('C'), B = child('B'), A = child('A') }
  for _, id in ipairs({ 'C', 'B', 'A' }) do host.AddWidget(kids[id]) end
end

removes_itself = function(widget) host.RemoveWidget(widget) end
removes_its_sibling = function() host.RemoveWidget(kids.B) end
adds_one = function() host.AddWidget(child('D')) end
ends_its_container = function() root.RemoveAllWidgets() end
)";

class ScriptChangesPassTest : public ::testing::Test
{
protected:
    ScriptChangesPassTest()
    {
        zu::lua::BindZU(m_Lua);
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Constant("host", m_Host.get()) +
                     mluabind::Constant("root", m_Root.get()));
        mluabind::CHost::FinishBinding();
        EXPECT_TRUE(m_Lua.Run(kScript));
        m_Host->SetSize(100, 100);
    }

    zu::test::MessageRecorder m_Boxes;
    const boost::intrusive_ptr<CWidget> m_Root{new CWidget("root", 0, 0)};
    const boost::intrusive_ptr<CWidget> m_Host{new CWidget("host", 0, 0)};
    zu::lua::CLua m_Lua{"walks", false};
};

TEST_F(ScriptChangesPassTest, EveryPassSurvivesWhatTheFirstChildsHandlerDoes)
{
    const struct
    {
        const char* name;
        std::function<void(CWidget&)> pass;
    } passes[] = {
        {"update", [](CWidget& host) { host.Update(); }},
        {"mouse", [](CWidget& host) { host.OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0, false); }},
        {"mouse broadcast",
         [](CWidget& host) { host.OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0, true); }},
        {"keys", [](CWidget& host) { host.OnKeyDown(65, 0, 0, false); }},
    };
    const struct
    {
        const char* act;
        Heard heard;
    } acts[] = {
        {"removes_itself", {"A", "B", "C"}},
        {"removes_its_sibling", {"A", "C"}},
        {"adds_one", {"A", "B", "C"}},
        {"ends_its_container", {"A", "B", "C"}},
    };
    for (const auto& pass : passes)
        for (const auto& act : acts) {
            EXPECT_TRUE(m_Lua.Run(std::string("children() acts.A = ") + act.act));
            pass.pass(*m_Host);
            EXPECT_EQ(zu::test::TakeStrings(m_Lua, "calls"), act.heard) << pass.name << ", " << act.act;
        }
    EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
}

} // namespace
