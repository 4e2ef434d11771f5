// The widget kinds seen from scripts where the engine has to set the scene:
// a button driven through every state, a tab widget loaded with panels, and
// an edit field the engine built. Each widget reaches the script as a global
// reference; `IdOf` tells the test which widget a script got back.
#include "support/LuaHarness.h"
#include "zu/core/Settings.h"
#include "zu/graphics/Image.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/EditWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/TabWidget.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <vector>

namespace {

using zu::gui::CButtonWidget;
using zu::gui::CWidget;

// Builds widgets in C++, exposes them to scripts as globals and compares what the scripts read
// with what the C++ getters return. The fixture binds this helper once, so that a widget returned
// to a script can be reduced to its id, or to "(none)" for null. Expose then runs a further round
// of binding for each widget after the test has made it. Every test holds its widget in an
// intrusive_ptr, which has to outlive the script calls that use the global.
std::string IdOf(const CWidget* widget)
{
    return widget ? widget->GetId().c_str() : "(none)";
}

class GuiKindsLuaBindTest : public zu::test::ScriptApiTest
{
protected:
    GuiKindsLuaBindTest()
    {
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("IdOf", &IdOf));
        mluabind::CHost::FinishBinding();
    }

    // The widget type is deduced from the pointer and passed on to Constant, so a button is bound
    // as a button and not as a plain CWidget. Scripts could not reach calls such as
    // GetButtonStateInt otherwise.
    template <class Widget>
    void Expose(const char* name, Widget* widget)
    {
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Constant(name, widget));
        mluabind::CHost::FinishBinding();
    }
};

TEST_F(GuiKindsLuaBindTest, ButtonStateIntIsTheButtonStateInEveryState)
{
    const boost::intrusive_ptr<CButtonWidget> button(
        new CButtonWidget(zu::graphics::CImage(nullptr), new zu::gui::CLabelWidget(), "button", 0, 0));
    Expose("button", button.get());
    const zu::misc::Vector<int> inside(0, 0);
    // One move in the button's life and the state it should lead to. The lambdas capture nothing,
    // so they convert to the plain function pointer kept here.
    struct Step
    {
        const char* name;
        void (*apply)(CButtonWidget& button, const zu::misc::Vector<int>& at);
        CButtonWidget::States expected;
    };
    // The order matters, since all steps act on the same button and each starts where the last one
    // ended. Enabling must give StateNormal although the button was pressed before it was
    // disabled.
    const Step steps[] = {
        {"new", [](CButtonWidget&, const zu::misc::Vector<int>&) {}, CButtonWidget::StateNormal},
        {"hovered", [](CButtonWidget& b, const zu::misc::Vector<int>& at) { b.OnMouseMove(at, 0, false); },
         CButtonWidget::StateOver},
        {"pressed",
         [](CButtonWidget& b, const zu::misc::Vector<int>& at) { b.OnMouseDown(at, CWidget::LeftButton, 0, false); },
         CButtonWidget::StatePressed},
        {"disabled", [](CButtonWidget& b, const zu::misc::Vector<int>&) { b.DisableButton(true); },
         CButtonWidget::StateDisabled},
        {"enabled", [](CButtonWidget& b, const zu::misc::Vector<int>&) { b.DisableButton(false); },
         CButtonWidget::StateNormal},
    };
    for (const Step& step : steps) {
        step.apply(*button, inside);
        // Checks the C++ side first and stops on a mismatch, as the script comparison and the
        // later steps build on this state.
        ASSERT_EQ(button->GetButtonState(), step.expected) << step.name;
        // Eval returns text, so the enum value is turned into its number as text. Both script
        // getters must yield that number.
        const std::string expected = std::to_string(int(step.expected));
        EXPECT_EQ(Eval("button.GetButtonStateInt()"), expected) << step.name;
        EXPECT_EQ(Eval("button.GetButtonState()"), expected) << step.name;
    }
    EXPECT_EQ(m_Lua.Errors(), std::vector<std::string>{});
}

TEST_F(GuiKindsLuaBindTest, PanelsAreFoundByNumberOrById)
{
    zu::core::CSettings settings;
    // The tab widget must directly follow GUITemplates, because Load below is given the next
    // sibling of that node. Its tab_template attribute names the template by the id 'tabs'.
    ASSERT_TRUE(settings.LoadXmlString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><GUITemplates>"
                                       "<tab_template id='tabs'/></GUITemplates>"
                                       "<tab_widget id='tw' tab_template='tabs'><named_object name='tabs'><tabs>"
                                       "<tab id='first' caption='A' width='60' height='40'/>"
                                       "<tab id='second' caption='B' width='60' height='40'/>"
                                       "</tabs></named_object></tab_widget></root>"));
    const zu::core::CSettingsGroup& templates = settings.GetChild("root").GetChild("GUITemplates");
    const boost::intrusive_ptr<zu::gui::CTabWidget> tabs(new zu::gui::CTabWidget());
    tabs->Load(templates.GetNextSibling(), templates);
    // The lookups below mean nothing unless both panels were loaded.
    ASSERT_EQ(tabs->EnumPanels(), 2u);
    Expose("tabs", tabs.get());

    // A script expression that looks up a panel, and the id IdOf should report for it.
    struct Lookup
    {
        const char* call;
        const char* found;
    };
    // Numbers count from zero, so with two panels 0 and 1 are found, while 2 is the first one past
    // the end. Numbers out of range and unknown ids give no panel and no script error.
    const Lookup lookups[] = {
        {"tabs.GetPanelContent(0)", "first"},
        {"tabs.GetPanelContent(1)", "second"},
        {"tabs.GetPanelContent('second')", "second"},
        {"tabs.GetPanelContent(zu.StringA88('first'))", "first"},
        // A text is an id, even one that reads as a number.
        {"tabs.GetPanelContent('1')", "(none)"},
        {"tabs.GetPanelContent(2)", "(none)"},
        {"tabs.GetPanelContent(-1)", "(none)"},
        {"tabs.GetPanelContent('third')", "(none)"},
    };
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(Eval(std::string("IdOf(") + lookup.call + ")"), lookup.found) << lookup.call;
    // Without IdOf around it, a missing panel is plain nil to the script.
    EXPECT_EQ(Eval("tabs.GetPanelContent(5)"), "nil");
    EXPECT_EQ(Eval("tabs.EnumPanels()"), "2");
    ASSERT_TRUE(Run("tabs.SelectPanel(1)"));
    EXPECT_EQ(tabs->GetSelectedPanel(), 1);
    EXPECT_EQ(Eval("tabs.GetSelectedPanel()"), "1");
    EXPECT_EQ(m_Lua.Errors(), std::vector<std::string>{});
}

TEST_F(GuiKindsLuaBindTest, AnEditFieldTakesTextSelectionAndLimitsFromScripts)
{
    const boost::intrusive_ptr<zu::gui::CEditWidget> edit(new zu::gui::CEditWidget());
    Expose("edit", edit.get());
    // Colours are set for 2 and then for 7, and justification for 1 and then for 9; none of these
    // calls may raise a script error. The limit of 8 is set after the text of 11 characters is in
    // place.
    ASSERT_TRUE(Run("edit.SetText('hello world')\n"
                    "edit.SelectText(0, 5)\n"
                    "edit.SetMaxChars(8)\n"
                    "edit.SetTextJustification(1)\n"
                    "edit.SetEditColors(2, zu.graphics.Color(255, 1, 2, 3))\n"
                    "edit.SetEditColors(7, zu.graphics.Color(255, 9, 9, 9))\n"
                    "edit.SetTextJustification(9)\n"
                    "edit.OnTextChanged()"));
    // The text keeps its 11 characters: a lower limit set later does not shorten it.
    EXPECT_EQ(edit->GetText(), L"hello world");
    EXPECT_EQ(Eval("edit.GetText().c_str()"), "hello world");
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    // The range from 0 to 5 covers "hello", so the end is the position after the last selected
    // character.
    EXPECT_EQ(edit->GetSelectionEnd(), 5);
    EXPECT_EQ(edit->GetMaxChars(), 8u);
    // Blue is 3 from the colour set for 2. A 9 here would mean that the call for 7 had overwritten
    // it.
    EXPECT_EQ(edit->GetEditColor(zu::gui::CEditWidget::EditColorSelection).b, 3);
    EXPECT_EQ(m_Lua.Errors(), std::vector<std::string>{});
}

} // namespace
