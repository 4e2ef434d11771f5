// The scene widget: the Lua calls of a click on an object, on an object
// without a script, during a click thread and on empty space; which object
// the hit test finds; how widget points map to scene points; sizing by
// scene and insets; hovering through the level, which a leave script may
// let go; closing.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Area.h"
#include "qe/Level.h"
#include "qe/LuaThreadManager.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "zu/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::ProbeObject;
using qe::test::RecordingState;
using Strings = std::vector<std::string>;
using zu::misc::Vector;

const char* const kClickSide = R"(
modify = false
function quest.SetModifyFlag(flag) record('quest.SetModifyFlag', flag) modify = flag end
function quest.GetModifyFlag() record('quest.GetModifyFlag') return modify end
function quest.SetClickPos(pos) record('quest.SetClickPos', pos) end
function quest.right_click(pos) record('quest.right_click', pos) end
function wrong_click(pos) record('wrong_click', pos) end
function clear_cursor() record('clear_cursor') end
cursor_lua_widget = {}
function cursor_lua_widget.AllowChangeCursor() record('cursor_lua_widget.AllowChangeCursor') end
function cursor_lua_widget.SetGameCursor(id) record('SetGameCursor', id) end
function cursor_lua_widget.DropGameCursor() record('DropGameCursor') end
function quest._OnCloseScene(widget, flag) record('quest._OnCloseScene', widget, flag) end
function quest.OnCloseScene(widget, flag) record('quest.OnCloseScene', widget, flag) end
function quest.OnLevelChanged() record('quest.OnLevelChanged') end
)";

// A 100 × 100 probe object centred on the point.
boost::intrusive_ptr<ProbeObject> Box(const char* id, float x, float y, float size = 100)
{
    const boost::intrusive_ptr<ProbeObject> object(new ProbeObject());
    object->SetId(id);
    object->SetPos(Vector<float>(x, y));
    object->SetSize(Vector<float>(size, size));
    return object;
}

boost::intrusive_ptr<CArea> Area(const char* id, std::initializer_list<Vector<float>> points)
{
    const boost::intrusive_ptr<CArea> area(new CArea());
    area->SetId(id);
    for (const Vector<float>& point : points)
        area->InsertPoint(new CAreaPoint(point), area->EnumPoints() ? area->GetPoints().Get().get() : nullptr);
    return area;
}

class SceneWidgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_State.Run(qe::test::kObjectScriptSide);
        m_State.Run(kClickSide);
        g_LuaThreadManager::Instance().SetLua(m_State.Lua());
        m_Scene->SetId("room");
        m_Scene->SetSize(Vector<float>(800, 600));
        m_Scene->SetParentLevel(m_Level.get());
        m_Widget->SetScene(m_Scene.get());
    }
    void TearDown() override
    {
        m_Scene->SetParentLevel(nullptr);
        g_LuaThreadManager::Instance().Clear();
    }

    // Objects listed front first.
    void Fill(std::initializer_list<boost::intrusive_ptr<CBaseSceneObject>> objects)
    {
        const CBaseSceneObject* after = nullptr;
        for (const auto& object : objects) {
            m_Scene->InsertObject(object, after);
            after = object.get();
        }
        m_Scene->UpdateTotalChildList();
    }

    bool Click(int x, int y)
    {
        return m_Widget->OnMouseDown(Vector<int>(x, y), zu::gui::CBaseWidget::MouseButtons(0), 0, false);
    }

    RecordingState m_State;
    boost::intrusive_ptr<CLevel> m_Level{new CLevel()};
    boost::intrusive_ptr<CScene> m_Scene{new CScene()};
    boost::intrusive_ptr<CSceneWidget> m_Widget{new CSceneWidget()};
};

TEST_F(SceneWidgetTest, ClickRoadCallsLuaInOrder)
{
    struct Case
    {
        const char* name;
        const char* script;
        bool clickRunning;
        Vector<int> point;
        Strings calls;
    };
    const Case cases[] = {
        {"hit on an object with a script", "record('script', self)", false, {150, 150},
         {"IsClikThread", "quest.SetModifyFlag false", "quest.SetClickPos (150,150)",
          "quest.SetScriptObject key", "CreateScript __object_script key", "pre_click_event", "script key",
          "wrone_item_click", "post_click_event", "quest.GetModifyFlag", "wrong_click (150,150)", "clear_cursor"}},
        {"hit whose script sets the modify flag", "quest.SetModifyFlag(true)", false, {150, 150},
         {"IsClikThread", "quest.SetModifyFlag false", "quest.SetClickPos (150,150)",
          "quest.SetScriptObject key", "CreateScript __object_script key", "pre_click_event",
          "quest.SetModifyFlag true", "wrone_item_click", "post_click_event", "quest.GetModifyFlag",
          "quest.right_click (150,150)", "clear_cursor"}},
        {"hit on an object with an empty script", "", false, {150, 150},
         {"IsClikThread", "quest.SetModifyFlag false", "quest.SetClickPos (150,150)",
          "quest.SetScriptObject key", "CreateScript empty_script_function key", "empty_script_function key",
          "quest.GetModifyFlag", "wrong_click (150,150)", "clear_cursor"}},
        {"hit during a click thread", "record('script', self)", true, {150, 150}, {"IsClikThread"}},
        {"miss during a click thread", "", true, {500, 500}, {"IsClikThread"}},
        {"miss", "", false, {500, 500},
         {"IsClikThread", "cursor_lua_widget.AllowChangeCursor", "wrong_click (500,500)", "clear_cursor"}},
    };
    const auto key = Box("key", 150, 150);
    Fill({key});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        key->SetLuaScript(c.script, CBaseSceneObject::ScriptMouseClick);
        m_State.Run(std::string("click_running = ") + (c.clickRunning ? "true" : "false") + " modify = false");
        EXPECT_TRUE(Click(c.point.x, c.point.y));
        EXPECT_EQ(m_State.TakeCalls(), c.calls);
    }
    EXPECT_TRUE(m_State.Reports().empty());
}

TEST_F(SceneWidgetTest, ClickPositionIsRelativeToTheWindowAndAnyButtonClicks)
{
    const boost::intrusive_ptr<zu::gui::CWidget> holder(new CSceneWidget());
    holder->SetOffset(30, 40);
    holder->AddWidget(m_Widget);
    m_Widget->SetOffset(5, 6);
    Fill({Box("key", 150, 150)});
    for (int button = 0; button < 3; ++button) {
        m_Widget->OnMouseDown(Vector<int>(150, 150), zu::gui::CBaseWidget::MouseButtons(button), 0, false);
        const Strings calls = m_State.TakeCalls();
        ASSERT_GT(calls.size(), 3u);
        EXPECT_EQ(calls[2], "quest.SetClickPos (185,196)") << button;
    }
}

TEST_F(SceneWidgetTest, HitTestSkipsBlockedObjectsAndGroupStates)
{
    const auto front = Box("front", 150, 150);
    const auto back = Box("back", 150, 150, 200);
    const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
    group->SetId("group");
    const auto state = Box("state", 150, 150, 150);
    group->InsertChild(state, nullptr);
    state->SetParentGroup(group.get());
    const auto area = Area("area", {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    Fill({front, group, back});
    m_Scene->InsertArea(area, nullptr);

    const Vector<float> point(150, 150);
    EXPECT_EQ(m_Widget->HitTest(point), front.get());
    for (auto flag : {CBaseSceneObject::ObjectFlagDisable, CBaseSceneObject::ObjectFlagHidden,
                      CBaseSceneObject::ObjectFlagRemoved}) {
        SCOPED_TRACE(flag);
        front->RaiseObjectFlag(flag);
        EXPECT_EQ(m_Widget->HitTest(point), state.get()) << "a group state is hit itself";
        group->RaiseObjectFlag(flag);
        EXPECT_EQ(m_Widget->HitTest(point), back.get());
        back->RaiseObjectFlag(flag);
        EXPECT_EQ(m_Widget->HitTest(point), area.get());
        front->ClearObjectFlag(flag);
        group->ClearObjectFlag(flag);
        back->ClearObjectFlag(flag);
    }
    front->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    group->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    back->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    area->RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    area->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    EXPECT_EQ(m_Widget->HitTest(point), area.get()) << "hidden and removed areas still take clicks";
    area->RaiseObjectFlag(CBaseSceneObject::ObjectFlagDisable);
    EXPECT_EQ(m_Widget->HitTest(point), nullptr);
}

TEST_F(SceneWidgetTest, WidgetPointsMapThroughTheInverseMatrix)
{
    ParsedXml templates(R"(<templates><scene_widget_template id="framed">)"
                        R"(<named_object name="insets"><insets left="10" top="20" right="30" bottom="40"/></named_object>)"
                        R"(</scene_widget_template></templates>)");
    const boost::intrusive_ptr<CSceneWidget> framed(new CSceneWidget("framed", true, *templates.Element()));
    framed->SetScene(m_Scene.get());
    EXPECT_EQ(framed->GetSize(), Vector<float>(840, 660));
    EXPECT_EQ(framed->GetSceneOffset(), Vector<float>(10, 20));
    EXPECT_EQ(framed->GetLayer(), 10u);

    struct Case
    {
        const char* name;
        zu::misc::FloatMatrix matrix;
        Vector<int> widgetPoint;
        Vector<int> scenePoint;
    };
    const Case cases[] = {
        {"identity", zu::misc::MatrixIdentity(), {110, 70}, {100, 50}},
        {"scale 2", zu::misc::MatrixScale(2, 2), {210, 120}, {100, 50}},
        {"translated", zu::misc::MatrixTranslation(5, -5), {115, 65}, {100, 50}},
        {"fractions cut toward zero", zu::misc::MatrixScale(2, 2), {211, 121}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framed->SetTransformationMatrix(c.matrix);
        EXPECT_EQ(framed->WidgetToScene(c.widgetPoint), c.scenePoint);
    }

    framed->SetTransformationMatrix(zu::misc::MatrixScale(2, 2));
    Fill({Box("key", 100, 50, 10)});
    framed->OnMouseDown(Vector<int>(210, 120), zu::gui::CBaseWidget::MouseButtons(0), 0, false);
    const Strings calls = m_State.TakeCalls();
    ASSERT_GT(calls.size(), 3u);
    EXPECT_EQ(calls[2], "quest.SetClickPos (110,70)");

    // A scale of 0 has no inverse: the last invertible mapping stays.
    framed->SetTransformationMatrix(zu::misc::MatrixScale(0, 0));
    EXPECT_EQ(framed->WidgetToScene(Vector<int>(210, 120)), Vector<int>(100, 50));
}

TEST_F(SceneWidgetTest, SizeFollowsSceneAndInsets)
{
    EXPECT_EQ(m_Widget->GetSize(), Vector<float>(800, 600)) << "no frame: exactly the scene";
    EXPECT_EQ(m_Widget->GetBackground(), nullptr);
    EXPECT_EQ(m_Widget->GetCloseButton(), nullptr);

    ParsedXml templates(R"(<templates><scene_widget_template id="framed" background="none">)"
                        R"(<named_object name="insets"><insets left="10" top="20" right="30" bottom="40"/></named_object>)"
                        R"(</scene_widget_template></templates>)");
    ParsedXml layout(R"(<widget show_border="true" scene_widget_template="framed"/>)");
    const boost::intrusive_ptr<CSceneWidget> framed(new CSceneWidget());
    framed->Load(*layout.Element(), *templates.Element());
    ASSERT_TRUE(framed->GetShowBorder());
    ASSERT_NE(framed->GetBackground(), nullptr);
    m_Scene->SetOffset(Vector<float>(100, 50));
    m_Scene->RaiseFlag(CScene::FlagSceneInNewWindow);
    framed->SetScene(m_Scene.get());
    EXPECT_EQ(framed->GetOffset(), Vector<float>(90, 30));
    EXPECT_EQ(framed->GetBackground()->GetSize(), Vector<float>(840, 660));
    EXPECT_EQ(framed->GetSceneId(), IdString("room"));

    framed->SetScene(nullptr);
    EXPECT_EQ(framed->GetSize(), Vector<float>(40, 60));
    EXPECT_EQ(framed->GetSceneOffset(), Vector<float>(10, 20));
    EXPECT_EQ(framed->GetSceneId(), zu::EmptyIdString);
}

TEST_F(SceneWidgetTest, HoverFocusesThroughTheLevel)
{
    const auto key = Box("key", 150, 150);
    key->SetLuaScript("record('enter', self)", CBaseSceneObject::ScriptMouseEnter);
    key->SetLuaScript("record('leave', self)", CBaseSceneObject::ScriptMouseLeave);
    Fill({key});
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(150, 150), 0, false));
    EXPECT_EQ(m_Level->GetFocusedObject(), key.get());
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"IsClikThread", "CreateScript __object_script key", "enter key",
                                            "SetGameCursor room/key"}));
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(500, 500), 0, false));
    EXPECT_EQ(m_Level->GetFocusedObject(), nullptr);
    EXPECT_EQ(m_State.TakeCalls(),
              (Strings{"IsClikThread", "CreateScript __object_script key", "leave key", "DropGameCursor"}));
    EXPECT_FALSE(m_Widget->OnMouseMove(Vector<int>(150, 150), 0, true)) << "the broadcast pass is not hover";
    EXPECT_EQ(m_Level->GetFocusedObject(), nullptr);

    m_State.Run("click_running = true");
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(150, 150), 0, false));
    EXPECT_EQ(m_Level->GetFocusedObject(), key.get()) << "the focus changes while a click script runs";
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"IsClikThread", "SetGameCursor room/key"}));
}

// The holder a script empties through "drop_level()".
boost::intrusive_ptr<CLevel>* g_LevelHolder = nullptr;

int DropLevel(lua_State*)
{
    g_LevelHolder->reset();
    return 0;
}

TEST_F(SceneWidgetTest, ALevelLetGoByALeaveScriptLivesToTheEndOfTheHover)
{
    g_LevelHolder = &m_Level;
    lua_register(m_State.Lua().GetLuaState(), "drop_level", &DropLevel);
    const auto key = Box("key", 150, 150);
    key->SetLuaScript("drop_level()", CBaseSceneObject::ScriptMouseLeave);
    Fill({key});
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(150, 150), 0, false));
    ASSERT_EQ(m_Level->GetFocusedObject(), key.get());
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(500, 500), 0, false));
    EXPECT_EQ(m_Level, nullptr);
    EXPECT_EQ(m_Scene->GetParentLevel(), nullptr) << "the level ended after the hover";
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(150, 150), 0, false)) << "a scene without a level hovers nothing";
    g_LevelHolder = nullptr;
}

TEST_F(SceneWidgetTest, CloseMarksDeadAndTellsTheScripts)
{
    const auto named = [](const char* id) {
        const boost::intrusive_ptr<CSceneWidget> widget(new CSceneWidget());
        widget->Load(*ParsedXml(std::string("<widget id=\"") + id + "\"/>").Element(), zu::core::CSettingsGroup());
        return widget;
    };
    const boost::intrusive_ptr<CSceneWidget> child = named("child");
    child->SetScene(m_Scene.get());
    const boost::intrusive_ptr<CSceneWidget> other = named("other");
    m_Widget->AddWidget(child);
    m_Widget->AddWidget(other);

    m_Widget->CloseChildSceneById(IdString("room"), true);
    EXPECT_TRUE(child->IsDead());
    EXPECT_FALSE(other->IsDead());
    EXPECT_EQ(m_State.TakeCalls(),
              (Strings{"quest._OnCloseScene child true", "quest.OnCloseScene child true", "quest.OnLevelChanged"}));
    m_Widget->CloseChildScenes();
    EXPECT_TRUE(other->IsDead());
    EXPECT_EQ(m_State.TakeCalls().size(), 6u) << "closing again tells the scripts again";
    EXPECT_FALSE(m_Widget->IsDead());
}

// Closing only marks the widget and tells the scripts: it stays on its
// parent, updated with it, and takes clicks until the scripts remove it.
TEST_F(SceneWidgetTest, AClosedWidgetStaysOnItsParentAndTakesClicks)
{
    const boost::intrusive_ptr<CSceneWidget> holder(new CSceneWidget());
    holder->AddWidget(m_Widget);
    const auto key = Box("key", 150, 150);
    key->SetLuaScript("record('script', self)", CBaseSceneObject::ScriptMouseClick);
    Fill({key});
    holder->CloseChildScenes();
    EXPECT_TRUE(m_Widget->IsDead());
    m_State.TakeCalls();
    holder->Update();
    EXPECT_EQ(m_Widget->GetParentWidget(), holder.get());
    EXPECT_TRUE(holder->OnMouseDown(Vector<int>(150, 150), zu::gui::CBaseWidget::LeftButton, 0, false));
    const Strings calls = m_State.TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "script key"), calls.end()) << testing::PrintToString(calls);
    EXPECT_TRUE(m_State.Reports().empty());
}

} // namespace
} // namespace qe

namespace qe {
namespace {

// A framed scene sits on opaque black clipped to the scene's rectangle at
// the insets; without a frame nothing but the scene's objects is drawn.
TEST(SceneWidgetDrawing, FramedSceneHasABlackBackdropInsideItsRectangle)
{
    zu::test::RendererTestContext context(16, 16);
    ASSERT_TRUE(context.IsReady());
    ParsedXml templates(R"(<templates><scene_widget_template id="framed">)"
                        R"(<named_object name="insets"><insets left="2" top="3" right="1" bottom="1"/></named_object>)"
                        R"(</scene_widget_template></templates>)");
    const boost::intrusive_ptr<CScene> scene(new CScene());
    scene->SetSize(Vector<float>(6, 4));
    const auto probe = Box("probe", 1, 1, 2);
    scene->InsertObject(probe, nullptr);
    for (bool framed : {true, false}) {
        SCOPED_TRACE(framed);
        const boost::intrusive_ptr<CSceneWidget> widget(new CSceneWidget("framed", framed, *templates.Element()));
        widget->SetScene(scene.get());
        widget->SetTransformationMatrix(zu::misc::MatrixScale(2, 1));
        context.Renderer().ClearRenderTarget(zu::graphics::Color(255, 255, 255, 255));
        probe->matrices.clear();
        widget->Draw(&context.Renderer());
        const std::vector<zu::test::Rgba> frame = context.Frame();
        // The scene's (6, 4) rectangle, scaled by 2 across, from the insets (2, 3).
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = framed && x >= 2 && x < 14 && y >= 3 && y < 7;
                EXPECT_EQ(context.At(frame, x, y).r < 50, inside) << x << "," << y;
            }
        ASSERT_EQ(probe->matrices.size(), 1u);
        const Vector<float> origin = Vector<float>(0, 0) * probe->matrices[0];
        EXPECT_EQ(origin, framed ? Vector<float>(4, 4) : Vector<float>(2, 1)) << "the scene point (1, 1)";
    }
}

} // namespace
} // namespace qe

namespace qe {
namespace {

// A frame whose close button has the catalogue's "button" pictures (the
// normal one green, 8 × 6) and a label in the red "hint" font.
const char* const kCloseButtonTemplates =
    R"(<templates><label_template id="plain" font="hint"/>)"
    R"(<button_template id="close" image="button" label_template="plain" color_normal="#255 255 255 255"/>)"
    R"(<scene_widget_template id="framed" background="white" button_template="close">)"
    R"(<named_object name="insets"><insets left="2" top="2" right="2" bottom="10"/></named_object>)"
    R"(</scene_widget_template></templates>)";

class SceneWidgetCloseButton : public qe::test::TexturedTest
{
protected:
    void SetUp() override
    {
        TexturedTest::SetUp();
        qe::test::DeclareHintFont();
        m_State.Run(qe::test::kObjectScriptSide);
        m_State.Run(kClickSide);
        // Made once the font exists: the button's label looks it up as it loads.
        m_Widget.reset(new CSceneWidget("framed", true, *m_Templates.Element()));
        m_Scene->SetSize(Vector<float>(20, 10));
        m_Widget->SetCloseButtonText(L"a");
        m_Widget->SetScene(m_Scene.get());
        m_Host->AddWidget(m_Widget);
    }

    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    RecordingState m_State;
    ParsedXml m_Templates{kCloseButtonTemplates};
    boost::intrusive_ptr<CScene> m_Scene{new CScene()};
    boost::intrusive_ptr<CSceneWidget> m_Widget;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 32, 32);
};

TEST_F(SceneWidgetCloseButton, IsAButtonChildShowingItsTextCentredOnTheBottomEdge)
{
    zu::gui::CButtonWidget* const button = m_Widget->GetCloseButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetParentWidget(), m_Widget.get());
    EXPECT_EQ(button->GetText(), L"a");
    EXPECT_EQ(m_Widget->GetSize(), Vector<float>(24, 22));
    EXPECT_EQ(button->GetSize(), Vector<float>(8, 6)) << "the preferred size: one picture";
    EXPECT_EQ(button->GetOffset(), Vector<float>(8, 16));
    m_Widget->SetCloseButtonText(L"aaa");
    EXPECT_EQ(button->GetText(), L"aaa");
    EXPECT_EQ(button->GetOffset(), Vector<float>(12 - button->GetSize().x / 2, 16)) << "placed again";
    m_Widget->DisableCloseButton(true);
    EXPECT_TRUE(button->GetFlags() & zu::gui::CBaseWidget::FlagDisabled);
    m_Widget->DisableCloseButton(false);
    EXPECT_FALSE(button->GetFlags() & zu::gui::CBaseWidget::FlagDisabled);
}

TEST_F(SceneWidgetCloseButton, DrawsOverTheBackgroundBesideTheScene)
{
    m_Host->Update();
    m_Context.Renderer().ClearRenderTarget(zu::graphics::Color(0, 0, 255, 255));
    m_Host->Draw(&m_Context.Renderer());
    const std::vector<zu::test::Rgba> frame = m_Context.Frame();
    const auto colour = [&](int x, int y) {
        const zu::test::Rgba pixel = m_Context.At(frame, x, y);
        return std::to_string(pixel.r / 255) + std::to_string(pixel.g / 255) + std::to_string(pixel.b / 255);
    };
    EXPECT_EQ(colour(1, 1), "111") << "the white background";
    EXPECT_EQ(colour(22, 20), "111");
    EXPECT_EQ(colour(5, 5), "000") << "the scene's black backdrop";
    EXPECT_EQ(colour(28, 28), "001") << "outside the widget";
    int green = 0;
    int red = 0;
    for (int y = 16; y < 22; ++y)
        for (int x = 8; x < 16; ++x) {
            const std::string c = colour(x, y);
            green += c == "010";
            red += c == "100";
        }
    EXPECT_EQ(red, 16) << "the text: one 4 × 4 letter";
    EXPECT_EQ(green, 48 - 16) << "the normal picture around it";
}

TEST_F(SceneWidgetCloseButton, APressClosesTheWidgetAfterTellingTheParent)
{
    const Vector<int> inButton(10, 18);
    EXPECT_TRUE(m_Widget->OnMouseDown(inButton, zu::gui::CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(m_State.TakeCalls(), Strings{}) << "the button takes the press: no click on the scene";
    EXPECT_FALSE(m_Widget->IsDead());
    m_Widget->OnMouseUp(inButton, zu::gui::CBaseWidget::LeftButton, 0, false);
    EXPECT_TRUE(m_Widget->IsDead());
    EXPECT_EQ(m_Host->actions, (Strings{"pressed:framed", "close_button_pressed:"}))
        << "the button has the template's id";
    EXPECT_EQ(m_State.TakeCalls(),
              (Strings{"quest._OnCloseScene  false", "quest.OnCloseScene  false", "quest.OnLevelChanged"}));
}

} // namespace
} // namespace qe
