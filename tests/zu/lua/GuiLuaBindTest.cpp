// zu.gui with engine objects on the other side: a script-driven window's
// Super handlers reach the window base's handling without calling the script
// again, and pointer holders never adopt an object the engine owns.
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "zu/core/SettingsGroup.h"
#include "zu/gui/KeyCodes.h"
#include "zu/gui/Widget.h"
#include "zu/gui/Window.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <vector>

namespace {

using zu::gui::CWidget;
using zu::gui::CWindow;

// Checks two agreements between C++ widgets and scripts: a script's key handler can pass a key on
// to the window base without being entered again, and script-made pointer holders share only
// objects that are already counted. The fixture binds the API into a recording Lua state, and
// Expose puts C++ objects there as globals. The state is created under this id and the window's
// "lua" setting carries the same one, which is how the window gets to its script. Errors pile up
// in the state until they are taken.
constexpr const char* kStateId = "gui-bind-test";

// A child that takes every key it is given.
class KeyTaker : public CWidget
{
public:
    KeyTaker() : CWidget(IdString("taker"), 0, 0) {}
    // Notes the key and answers true, the result that has to travel back through SuperOnKeyDown
    // and the script handler to the caller.
    bool OnKeyDown(int key, int, int, bool) override
    {
        keys.push_back(key);
        return true;
    }
    std::vector<int> keys;
};

class GuiApi : public ::testing::Test
{
protected:
    GuiApi() { zu::lua::BindZU(m_Lua); }

    // Makes the engine object visible to scripts as the global `name`, as a
    // pointer the script does not own.
    template <class T>
    void Expose(const char* name, T* object)
    {
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Constant(name, object));
        mluabind::CHost::FinishBinding();
    }

    // Takes and drops earlier errors first, so the result holds only those of this chunk. Run must
    // still succeed: a refused call adds an error but does not end the script.
    std::vector<std::string> ErrorsOf(const std::string& code)
    {
        m_Lua.TakeErrors();
        EXPECT_TRUE(m_Lua.Run(code)) << code;
        return m_Lua.TakeErrors();
    }

    // Declared before m_Lua, so the recorder is in place before the state is built and goes only
    // after it.
    zu::test::MessageRecorder m_Boxes;
    zu::test::RecordingLua m_Lua{kStateId};
};

TEST_F(GuiApi, SuperOnKeyDownGivesTheWindowBaseHandlingAndNotTheScriptHandlerAgain)
{
    const boost::intrusive_ptr<CWindow> window(new CWindow());
    zu::core::CSettingsGroup node("window");
    node.AddValue("lua", kStateId);
    // Names the global table that holds the window's script handlers. The table is created after
    // Load, so it only has to exist by the time a key arrives.
    node.AddValue("lua_overload_table", "Menu");
    window->Load(node, zu::core::CSettingsGroup());
    const boost::intrusive_ptr<KeyTaker> taker(new KeyTaker());
    window->AddWidget(taker);
    // The base window hands keys to its focused child, so without this the taker would get
    // nothing.
    window->SetChildFocused(taker.get());
    // The handler receives the window first and then the four arguments of OnKeyDown. Methods are
    // called with a dot, so w is not passed again.
    ASSERT_TRUE(m_Lua.Run("calls = 0\n"
                          "Menu = { OnKeyDown = function(w, key, state, word, broadcast)\n"
                          "  calls = calls + 1\n"
                          "  return w.SuperOnKeyDown(key, state, word, broadcast)\n"
                          "end }"));

    // The key goes from the window to Menu.OnKeyDown, through SuperOnKeyDown to the base handling,
    // and on to the taker.
    EXPECT_TRUE(window->OnKeyDown(zu::gui::ZU_TAB, 0, 0, false));
    EXPECT_EQ(std::vector<int>{zu::gui::ZU_TAB}, taker->keys) << "the base window serves its focused child";
    // If SuperOnKeyDown went through the overridden handler, the script would call itself again
    // and the count would pass 1.
    ASSERT_TRUE(m_Lua.Run("assert(calls == 1, 'the script handler ran ' .. calls .. ' times')"));
    EXPECT_TRUE(m_Lua.Errors().empty());
}

TEST_F(GuiApi, HoldersRefuseAnEngineObjectNothingCountsAndLeaveItAlive)
{
    // Owned by this test, as a member or singleton is owned by the engine:
    // a holder's last release would delete it.
    CWidget engineOwned(CWidget::IdString("owned"), 0, 0);
    Expose("engineOwned", &engineOwned);
    // Three of these statements hand the object over and are refused: both holders and AddWidget.
    // The collections at the end would finalise any holder made in spite of that, and its release
    // would hit the object.
    const std::vector<std::string> errors = ErrorsOf("held = zu.gui.CWidgetPtrT(engineOwned)\n"
                                                     "parent = zu.gui.CWidget('parent', 0, 0)\n"
                                                     "parent.AddWidget(engineOwned)\n"
                                                     "base = zu.gui.CBaseWidgetPtrT(engineOwned)\n"
                                                     "collectgarbage() collectgarbage()");
    ASSERT_EQ(3u, errors.size());
    for (const std::string& error : errors)
        EXPECT_NE(std::string::npos, error.find("not the script's to hand over")) << error;
    EXPECT_NE(std::string::npos, errors[0].find("CWidgetPtrT")) << errors[0];
    ASSERT_TRUE(m_Lua.Run("assert(held == nil and base == nil)\n"
                          "assert(parent.GetWidgets().IsEnd(), 'nothing was added')"));
    // Reading the id after the collections shows that the object is still alive, and the check
    // below that no holder counts it.
    EXPECT_EQ("owned", std::string(engineOwned.GetId().c_str()));
    EXPECT_FALSE(engineOwned.IsCounted());
}

TEST_F(GuiApi, HoldersShareAnEngineObjectThatHoldersCountAlready)
{
    // This intrusive_ptr already counts the widget, which is the difference from the test before:
    // further holders only add to the count.
    const boost::intrusive_ptr<CWidget> counted(new CWidget(CWidget::IdString("counted"), 0, 0));
    Expose("counted", counted.get());
    // Both the holder and the parent widget take a share. They are then set to nil and collected,
    // so their shares are given back before the checks below.
    EXPECT_TRUE(ErrorsOf("held = zu.gui.CWidgetPtrT(counted)\n"
                         "parent = zu.gui.CWidget('parent', 0, 0)\n"
                         "parent.AddWidget(counted)\n"
                         "assert(parent.GetWidget('counted').GetId().c_str() == 'counted')\n"
                         "held, parent = nil, nil\n"
                         "collectgarbage() collectgarbage()")
                    .empty());
    EXPECT_EQ("counted", std::string(counted->GetId().c_str())) << "the script's holders let go of it";
    // The parent is gone by now, so the child must not keep a pointer to it.
    EXPECT_EQ(nullptr, counted->GetParentWidget());
}

} // namespace
