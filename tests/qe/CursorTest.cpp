// The game cursor: the state it shows, clearing and the hint switches, the
// hint text through the string table, and drawing read back from a real
// context: the carried object fitted, turned and placed at the mouse (also
// beside a letterboxed picture), the underlay, and the hint held inside
// the work area.
#include "QuestTestSupport.h"
#include "qe/Cursor.h"
#include "qe/SceneGroup.h"
#include "support/FakeApplication.h"
#include "zu/core/FontManager.h"
#include "zu/graphics/Font.h"

#include <gtest/gtest.h>


namespace qe {
namespace {

using qe::test::ProbeObject;
using zu::misc::Vector;
using zu::test::Rgba;

constexpr float kHalfPi = 1.5707963f;

// The screen as the platform reports it: the window's client area starts at (100, 50).
class ScreenPlatform : public zu::test::FakeSystemIntegration
{
public:
    void ScreenCoordsIntoClient(Vector<int>& point) override { point = point - Vector<int>(100, 50); }
};

// The application linked while a test draws, with the mouse on that screen.
class FakeMouse : public zu::test::FakeApplication
{
public:
    zu::core::CSystemIntegration* GetSystemIntegration() const override { return &screen; }
    // Places the mouse at a client point.
    void At(int x, int y) { screen.SetMouseCursorPos(Vector<int>(100 + x, 50 + y)); }

    mutable ScreenPlatform screen;
};

boost::intrusive_ptr<ProbeObject> Probe(const char* id, Vector<float> size = Vector<float>(10, 10))
{
    const boost::intrusive_ptr<ProbeObject> probe(new ProbeObject());
    probe->SetId(id);
    probe->SetSize(size);
    return probe;
}

TEST(Cursor, TheShownState)
{
    CCursor cursor;
    const auto item = Probe("item");
    cursor.SetCursorObject(item.get());
    EXPECT_EQ(cursor.GetShownObject(), item.get());

    const boost::intrusive_ptr<CSceneGroup> empty(new CSceneGroup());
    cursor.SetCursorObject(empty.get());
    EXPECT_EQ(cursor.GetCursorObject(), empty.get());
    EXPECT_EQ(cursor.GetShownObject(), item.get()) << "an empty group keeps the state shown before";

    cursor.SetCursorObject(nullptr);
    EXPECT_EQ(cursor.GetCursorObject(), nullptr);
    EXPECT_EQ(cursor.GetShownObject(), nullptr);
}

TEST(Cursor, ClearingAndTheHintSwitches)
{
    CCursor cursor;
    EXPECT_TRUE(cursor.GetShowHints());
    EXPECT_FALSE(cursor.GetDisableHints());
    EXPECT_EQ(cursor.GetHintOffset(), Vector<float>(10, 10));
    cursor.SetHintText(L"Key $$5", false);
    EXPECT_EQ(cursor.GetHintText(), L"Key $5") << "string-table references expand";
    cursor.SetShowHints(false);
    cursor.SetDisableHints(true);
    const auto item = Probe("item");
    cursor.SetCursorObject(item.get());
    cursor.ClearCursor(false);
    EXPECT_EQ(cursor.GetCursorObject(), nullptr);
    EXPECT_EQ(cursor.GetHintText(), L"Key $5");
    EXPECT_FALSE(cursor.GetShowHints());
    cursor.ClearCursor(true);
    EXPECT_EQ(cursor.GetHintText(), L"");
    EXPECT_TRUE(cursor.GetShowHints());
    EXPECT_FALSE(cursor.GetDisableHints());

    // The carried item's own text stays while hovering, and goes with the item.
    cursor.ShowCursorObjectHint(true);
    cursor.SetHintText(L"no item: replaced", false);
    cursor.SetCursorObject(item.get());
    cursor.SetHintText(L"Old key", false);
    cursor.SetHintText(L"Door", false);
    EXPECT_EQ(cursor.GetHintText(), L"no item: replaced");
    cursor.ClearCursor(false);
    EXPECT_EQ(cursor.GetHintText(), L"");
    cursor.SetIsDrag(true);
    EXPECT_TRUE(cursor.GetIsDrag());
}

class CursorDraw : public qe::test::TexturedTest
{
protected:
    zu::graphics::CRenderer& Renderer() { return m_Context.Renderer(); }
    // Where the carried probe's origin and its point (2, 0) land.
    std::pair<Vector<float>, Vector<float>> Placement() const
    {
        const zu::misc::FloatMatrix& matrix = m_Item->matrices.back();
        return {Vector<float>(0, 0) * matrix, Vector<float>(2, 0) * matrix};
    }
    // The leftmost red column of row y; -1 when none.
    int FirstRed(int y)
    {
        const std::vector<Rgba> frame = m_Context.Frame();
        for (int x = 0; x < 32; ++x)
            if (m_Context.At(frame, x, y).r > 200 && m_Context.At(frame, x, y).g < 50)
                return x;
        return -1;
    }

    FakeMouse m_Mouse;
    CCursor m_Cursor;
    boost::intrusive_ptr<ProbeObject> m_Item = Probe("item", Vector<float>(200, 50));
};

TEST_F(CursorDraw, TheItemIsFittedIntoItsBoxAtTheMouse)
{
    m_Cursor.SetCursorObject(m_Item.get());
    m_Cursor.SetObjectOffset(Vector<float>(1.5f, 2));
    m_Mouse.At(10, 20);
    m_Cursor.Draw(&Renderer());
    ASSERT_EQ(m_Item->matrices.size(), 1u);
    auto [origin, side] = Placement();
    EXPECT_EQ(origin, Vector<float>(11, 22)) << "the anchor is cut to whole pixels";
    EXPECT_EQ(side, Vector<float>(12, 22)) << "200 x 50 fitted into 100: half size";

    m_Item->SetAngle(kHalfPi);
    m_Cursor.SetObjectWidth(50);
    m_Cursor.Draw(&Renderer());
    std::tie(origin, side) = Placement();
    EXPECT_NEAR(side.x, 11, 1e-4);
    EXPECT_NEAR(side.y, 22.5f, 1e-4) << "turned by the object's angle about the anchor";
    EXPECT_EQ(Renderer().GetMatrix().m6, 0.0f) << "the renderer's state is restored";
}

TEST_F(CursorDraw, BesideALetterboxedPictureTheMouseStandsOnItsEdge)
{
    // Source 16 x 8 in the 32 x 32 window: twice the size, bars above and below.
    Renderer().SetSourceResolution(16, 8);
    m_Cursor.SetCursorObject(m_Item.get());
    m_Mouse.At(40, 2);
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(Placement().first, Vector<float>(16, 0));
    m_Mouse.At(9, 17);
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(Placement().first, Vector<float>(4, 4));
}

TEST_F(CursorDraw, TheUnderlayIsDrawnOnlyUnderACarriedObject)
{
    m_Cursor.SetPreObject("red");
    m_Cursor.SetPreObjectOffset(Vector<float>(2, 0));
    m_Mouse.At(10, 10);
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(FirstRed(12), -1);
    m_Cursor.SetCursorObject(m_Item.get());
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(FirstRed(12), 12) << "the red 4 x 4 texture with its corner at the mouse plus the offset";
    EXPECT_EQ(FirstRed(13), 12);
    EXPECT_EQ(FirstRed(14), -1);
}

TEST_F(CursorDraw, TheHintStaysInsideTheWorkArea)
{
    qe::test::DeclareHintFont();
    m_Cursor.SetHintFont("hint");
    m_Cursor.SetHintText(L"aa", false);
    m_Cursor.SetHintOffset(Vector<float>(2, 2));
    m_Cursor.SetWorkAreaSize(Vector<float>(32, 32));
    m_Mouse.At(4, 4);
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(FirstRed(7), 6) << "beside the mouse";

    const auto* font = zu::core::g_FontManager::Instance().GetItem("hint");
    ASSERT_NE(font, nullptr);
    const int width = int(font->GetStringWidth(L"aa"));
    m_Mouse.At(28, 20);
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(FirstRed(23), 32 - width) << "its right end on the work area's";

    m_Cursor.SetDisableHints(true);
    m_Mouse.At(4, 24);
    m_Cursor.Draw(&Renderer());
    EXPECT_EQ(FirstRed(27), -1) << "hints disabled";
}

} // namespace
} // namespace qe
