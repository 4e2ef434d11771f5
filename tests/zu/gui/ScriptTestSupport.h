#pragma once
// A script state named "gui_test" in which the GUI classes that handlers
// receive are bound (the framework's own bindings come with its script
// API): widgets and windows with an Id method, points with x and y, the
// renderer and settings groups. Handlers write what they see into the
// global list `calls`; message boxes are recorded.
#include "support/LuaList.h"
#include "support/MessageRecorder.h"
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/LuaWidget.h"
#include "zu/gui/Window.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/lua/mluabind/impl/StdString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu::test {

class ScriptedGuiTest : public ::testing::Test
{
protected:
    ScriptedGuiTest()
    {
        using namespace zu::gui;
        m_Lua.StartBinding();
        mluabind::BindStdLibrary(&m_Lua);
        m_Lua.Insert(
            *mluabind::Declare("zu") +
            mluabind::Class<zu::misc::Vector<int>>("IntVector")
                .Member("x", &zu::misc::Vector<int>::x)
                .Member("y", &zu::misc::Vector<int>::y) +
            mluabind::Class<zu::graphics::CRenderer>("CRenderer") +
            mluabind::Class<zu::core::CSettingsGroup>("CSettingsGroup").Method("Get", &SettingsValue) +
            mluabind::Class<CBaseWidget>("CBaseWidget").Method("Id", &WidgetId) +
            mluabind::Class<CWidget>("CWidget").Base<CBaseWidget>() +
            mluabind::Class<CBaseWindow>("CBaseWindow").Base<CBaseWidget>() +
            mluabind::Class<CWindow>("CWindow").Base<CBaseWindow>() +
            mluabind::Class<CLuaWidget>("CLuaWidget").Base<CWidget>().Method("BaseDoDraw", &CLuaWidget::BaseDoDraw));
        mluabind::CHost::FinishBinding();
        Run("calls = {}");
    }

    void Run(const std::string& code) { EXPECT_TRUE(m_Lua.Run(code)) << code; }

    // The entries of `calls`, then empties it.
    std::vector<std::string> TakeCalls() { return TakeStrings(m_Lua, "calls"); }

    std::vector<std::string> ErrorTexts() const { return m_Boxes.Texts(); }

    MessageRecorder m_Boxes;
    zu::lua::CLua m_Lua{"gui_test", false};

private:
    static const char* WidgetId(const zu::gui::CBaseWidget* widget)
    {
        static std::string id;
        id = widget->GetId().c_str();
        return id.c_str();
    }
    static const char* SettingsValue(const zu::core::CSettingsGroup* group, const char* key)
    {
        return group->GetValue(key).c_str();
    }
};

} // namespace zu::test
