// The clip widget: sized by its clip and by the layout, drawn centred and
// read back from a real GL context (on the toolkit's test textures), driven from a script through its clip,
// restarted when attached again, and keeping its children out of the picture.
#include "zu/core/Settings.h"
#include "zu/core/TimeManager.h"
#include "zu/gui/ClipWidget.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/misc/ReleaseGate.h"
#include "zu/misc/animation/ClipObject.h"

#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ClipFolder.h"
#include "support/CollectorSteps.h"
#include "support/LuaHarness.h"
#include "support/ManualTimeClock.h"
#include "support/MessageRecorder.h"
#include "support/RecordingSoundPlayer.h"
#include "support/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zu::gui::CClipWidget;
using zu::graphics::Color;
using zu::misc::anim::CClip;
using zu::test::Rgba;

const Rgba kGreen{0, 255, 0, 255};
const Rgba kYellow{255, 255, 0, 255};
const Rgba kMagenta{255, 0, 255, 255};
const Rgba kGrey{128, 128, 128, 255};
const Rgba kBlack{0, 0, 0, 255};

// "pic": a 16 × 4 view filled by the toolkit's "states" texture, whose four
// quarters are green, yellow, magenta and grey. "slide": a 16 × 16 view
// whose object "o" moves from x 0 to 100 over its key points at 0 and 1000 ms.
// "ring": a one-shot walk of 100 ms whose last key point rings "bell".
const char* const kClips =
    "<Clip id=\"pic\" w=\"16\" h=\"4\"><image id=\"i\" i_id=\"states\" vis=\"true\" p=\"8 2\" "
    "py=\"-8 -2 8 -2 8 2 -8 2\"/></Clip>"
    "<Clip id=\"slide\" w=\"16\" h=\"16\"><image id=\"o\" i_id=\"tip\" vis=\"true\">"
    "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"1000\" p=\"100 0\"/></image></Clip>"
    "<Clip id=\"ring\" w=\"16\" h=\"16\"><image id=\"o\" i_id=\"tip\" vis=\"true\">"
    "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"100\" p=\"10 0\"/><sd k=\"100\" id=\"bell\"/></image></Clip>";

class ClipWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zu::gui::loader::Initialize();
        ASSERT_TRUE(zu::test::DeclareClipsIn(zu::test::GuiResourcesFolder(), kClips));
    }

    // The host loaded from the node, inside a root element.
    void Load(const std::string& node)
    {
        zu::core::CSettings settings;
        ASSERT_TRUE(settings.LoadXmlString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><GUITemplates/>" +
                                           node + "</root>"));
        const zu::core::CSettingsGroup& templates = settings.GetChild("root").GetFirstChild();
        m_Host->Load(templates.GetNextSibling(), templates);
    }

    CClipWidget& Widget()
    {
        return static_cast<CClipWidget&>(*m_Host->GetWidget(CClipWidget::IdString("c"), false));
    }

    void Frame(int milliseconds)
    {
        m_Clock.Advance(milliseconds);
        zu::core::g_TimeManager::Instance().Update();
        m_Host->Update();
    }

    zu::test::WorkingDirectory m_Here{zu::test::GuiResourcesFolder()};
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    const zu::test::ProbePtr m_Host{new zu::test::ProbeWidget("host")};
};

TEST_F(ClipWidgetTest, TheClipSizesTheWidgetAndFollowsItsSize)
{
    const struct
    {
        const char* node;
        float width, height;
    } cases[] = {
        {"<clip_widget id='c'/>", 0, 0},
        {"<clip_widget id='c' clip='none'/>", 0, 0},
        {"<clip_widget id='c' width='5'/>", 5, 0},
        {"<clip_widget id='c' clip='pic'/>", 16, 4},
        {"<clip_widget id='c' clip='pic' width='30'/>", 30, 4},
        {"<clip_widget id='c' clip='pic' width='4' height='12'/>", 16, 12},
    };
    for (const auto& row : cases) {
        m_Host->RemoveAllWidgets();
        Load(std::string("<w>") + row.node + "</w>");
        CClipWidget& widget = Widget();
        EXPECT_EQ(widget.GetSize(), zu::misc::Vector<float>(row.width, row.height)) << row.node;
        EXPECT_EQ(widget.GetClip().GetSize(), widget.GetSize()) << row.node;
    }
    Widget().SetSize(20, 10);
    EXPECT_EQ(Widget().GetClip().GetSize(), zu::misc::Vector<float>(20, 10));
    EXPECT_EQ(Widget().GetPreferredSize(), zu::misc::Vector<float>(16, 4)) << "the declaration's view";
}

class ClipWidgetDrawTest : public ClipWidgetTest
{
protected:
    void SetUp() override
    {
        ClipWidgetTest::SetUp();
        ASSERT_TRUE(m_Context.IsReady());
        // A 32 × 16 widget at (0, 8) whose clip is declared 16 × 4.
        Load("<w><clip_widget id='c' clip='pic' y='8' width='32' height='16'/></w>");
    }

    std::vector<Rgba> Draw()
    {
        m_Context.Renderer().ClearRenderTarget(Color(0, 0, 0, 255));
        m_Host->Draw(&m_Context.Renderer());
        return m_Context.Frame();
    }

    // The four quarters of the widget's width, then a point above it.
    void Expect(const std::vector<Rgba>& image, const std::vector<Rgba>& expected)
    {
        const int at[5][2] = {{4, 10}, {12, 16}, {20, 16}, {28, 22}, {16, 4}};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(m_Context.At(image, at[i][0], at[i][1]), expected[size_t(i)]) << "point " << i;
    }

    zu::test::GuiDrawingContext m_Context{32, 32};
};

TEST_F(ClipWidgetDrawTest, ALayoutShowsTheClipCentredInTheWidget)
{
    Expect(Draw(), {kGreen, kYellow, kMagenta, kGrey, kBlack});
}

TEST_F(ClipWidgetDrawTest, AScriptDrivesTheWidgetsClip)
{
    zu::test::MessageRecorder boxes;
    zu::test::RecordingLua lua;
    zu::lua::BindZU(lua);
    ASSERT_TRUE(lua.Run("function Tint(clip) clip.SetColor(zu.graphics.Color(255, 0, 0)) end\n"
                        "function Replace(clip) loaded = clip.Load('none', true) end"));
    mluabind::i::CallLuaFunction<void, CClip*>::Do(&lua, "Tint", 1, &Widget().GetClip());
    const Rgba red{255, 0, 0, 255};
    const Rgba darkRed{128, 0, 0, 255};
    Expect(Draw(), {kBlack, red, red, darkRed, kBlack});

    mluabind::i::CallLuaFunction<void, CClip*>::Do(&lua, "Replace", 1, &Widget().GetClip());
    Expect(Draw(), {kBlack, kBlack, kBlack, kBlack, kBlack});
    EXPECT_TRUE(lua.Errors().empty());
}

TEST_F(ClipWidgetDrawTest, ChildrenAreUpdatedButNotDrawn)
{
    const zu::test::ProbePtr child = zu::test::MakeProbe("child", 0, 0, 16, 16);
    child->paint = Color(0, 0, 255, 255);
    Widget().AddWidget(child);
    Frame(20);
    EXPECT_EQ(child->updates, 1);
    Expect(Draw(), {kGreen, kYellow, kMagenta, kGrey, kBlack});
}

TEST_F(ClipWidgetTest, AttachingAgainRestartsTheClip)
{
    Load("<w><clip_widget id='c' clip='slide'/></w>");
    const boost::intrusive_ptr<CClipWidget> widget(&Widget());
    const zu::misc::anim::CClipObject& object = *widget->GetClip().FindObject("o");
    for (int i = 0; i < 25; ++i)
        Frame(20);
    EXPECT_EQ(object.GetTime(), 500);
    EXPECT_EQ(object.GetPos().x, 50);

    m_Host->RemoveWidget(widget.get());
    Frame(20);
    ASSERT_EQ(m_Host->GetWidget(CClipWidget::IdString("c"), false), nullptr);
    m_Host->AddWidget(widget);
    EXPECT_EQ(object.GetTime(), 0);
    EXPECT_EQ(object.GetAnimationState(), zu::misc::anim::CClipObject::AnimationStatePlaying);
    Frame(20);
    EXPECT_EQ(object.GetTime(), 20);
}

// A call into a script ends a clip widget whose bell rings, its memory
// waiting for the call to end: the bell stops at once, and the bell of a
// newer widget, started in the same call, rings on when the old memory goes.
TEST_F(ClipWidgetTest, AnEndedWidgetIsHeardNoMore)
{
    zu::test::RecordingSoundPlayer sounds;
    sounds.Declare("bell", 1000);
    zu::test::MessageRecorder boxes;
    zu::test::RecordingLua lua("ends");
    const auto ring = [&] {
        sounds.ClearCalls();
        Load("<w><clip_widget id='c' clip='ring'/></w>");
        for (int frame = 0; frame < 5; ++frame)
            Frame(20);
        const std::vector<zu::test::RecordingSoundPlayer::Call> plays = sounds.Calls("Play");
        EXPECT_EQ(plays.size(), 1u);
        return plays.empty() ? 0u : plays.front().sound;
    };
    const uint32_t old = ring();
    ASSERT_TRUE(sounds.IsSound(old));
    const zu::misc::CLifeTokenLink life(Widget().GetLifeToken());
    uint32_t newer = 0;
    zu::test::CollectorSteps(lua, boxes).Call([&] {
        m_Host->RemoveAllWidgets();
        EXPECT_FALSE(life.IsAlive()) << "the widget has ended";
        EXPECT_FALSE(zu::misc::CReleaseGate::IsIdle()) << "its memory waits for the call to end";
        EXPECT_FALSE(sounds.IsSound(old)) << "the ended widget's bell";
        newer = ring();
    });
    EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle());
    EXPECT_TRUE(sounds.IsSound(newer)) << "the newer widget's bell";
}

} // namespace
