// Clip helpers: an effect clip fitted over objects, areas and groups (its
// centre, every clip object's polygon and the key point the animation
// starts from; on screen it covers the object), and texts, images and
// nested clips found by id.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Area.h"
#include "qe/ClipHelpers.h"
#include "qe/LuaBind.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ImageObject.h"
#include "zu/misc/animation/TextObject.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::ProbeObject;
using zu::misc::Vector;
using zu::misc::anim::CClip;

// "fx": two red images at the middle of a 64 × 64 view, with a key point at
// 0 each (the second also at 500);
// "parts": two texts and an image sharing ids, and a nested clip.
const char* const kClips =
    "<Clip id=\"fx\" w=\"64\" h=\"64\">"
    "<image id=\"a\" i_id=\"red\" vis=\"true\" p=\"32 32\" py=\"-2 -2 2 -2 2 2 -2 2\">"
    "<kp t=\"0\" p=\"32 32\"/></image>"
    "<image id=\"b\" i_id=\"red\" vis=\"true\" p=\"32 32\" py=\"-2 -2 2 -2 2 2 -2 2\"><kp t=\"0\" p=\"32 32\"/>"
    "<kp t=\"500\" p=\"32 32\"/></image></Clip>"
    "<Clip id=\"parts\" w=\"16\" h=\"16\"><text id=\"label\" vis=\"true\" tx=\"one\"/>"
    "<image id=\"label2\" i_id=\"red\" vis=\"true\"/><text id=\"label\" vis=\"true\" tx=\"two\"/>"
    "<image id=\"pic\" i_id=\"red\" vis=\"true\"/><text id=\"pic2\" vis=\"true\"/>"
    "<clip id=\"inner\" clip_id=\"fx\" vis=\"true\"/></Clip>";

class ClipHelpersTest : public qe::test::TexturedTest
{
protected:
    void SetUp() override
    {
        // This override hides the base version from the test runner, so the base has to be called
        // by hand, and first.
        qe::test::TexturedTest::SetUp();
        // The clips must be declared before the next line can find one by its id. A failed
        // assertion in here also keeps the test body from running.
        ASSERT_TRUE(qe::test::DeclareClips(kClips));
        ASSERT_TRUE(m_Fx.Load(IdString("fx"), true));
    }

    // The unfitted effect clip. Fitting changes a clip in place, so tests that need more than one
    // fit work on copies of it.
    CClip m_Fx;
};

boost::intrusive_ptr<ProbeObject> Probe(Vector<float> pos, Vector<float> size)
{
    const boost::intrusive_ptr<ProbeObject> object(new ProbeObject());
    object->SetPos(pos);
    object->SetSize(size);
    return object;
}

// Builds the contour in list order, each point behind the last. An empty list gives an area
// without points, which one of the cases below needs.
boost::intrusive_ptr<CArea> Area(std::initializer_list<Vector<float>> points)
{
    const boost::intrusive_ptr<CArea> area(new CArea());
    CAreaPoint* last = nullptr;
    for (const Vector<float>& point : points) {
        const boost::intrusive_ptr<CAreaPoint> added(new CAreaPoint(point));
        area->InsertPoint(added, last);
        last = added.get();
    }
    return area;
}

TEST_F(ClipHelpersTest, EffectClipIsFittedOverTheObject)
{
    const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
    // The first state is hidden and far from the second, so a fit that simply took the first child
    // would end up at (0, 0).
    const auto hidden = Probe({0, 0}, {10, 10});
    hidden->RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    hidden->SetId("hidden");
    const auto shown = Probe({50, 60}, {20, 40});
    shown->SetId("shown");
    group->InsertChild(hidden, nullptr);
    group->InsertChild(shown, hidden.get());
    // The test sets the link from child to group itself, after inserting the children.
    hidden->SetParentGroup(group.get());
    shown->SetParentGroup(group.get());

    struct Case
    {
        const char* name;
        boost::intrusive_ptr<CBaseSceneObject> object;
        Vector<float> offset;
        Vector<float> centre;
        Vector<float> half;
    };
    // The area case is centred on its bounds, x = 10 to 110 and y = 20 to 220, which gives (60,
    // 120); the mean of its three points would have y near 87. An area without points gets a
    // square reaching 5000 each way from the origin.
    const Case cases[] = {
        {"object with an offset", Probe({400, 300}, {200, 100}), {10, 0}, {410, 300}, {100, 50}},
        {"area", Area({{10, 20}, {110, 20}, {60, 220}}), {0, 0}, {60, 120}, {50, 100}},
        {"group by its first visible state", group, {0, 0}, {50, 60}, {10, 20}},
        {"area without points", Area({}), {0, 0}, {0, 0}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClip clip(m_Fx);
        // This helper takes no offset, so its centre can be compared only in rows where the offset
        // is zero.
        if (c.offset == Vector<float>(0, 0)) {
            CClip other(m_Fx);
            misc::InitLeaveAreaEffectS15(other, *c.object);
            EXPECT_EQ(other.GetPos(), c.centre);
        }
        misc::InitObjectEffectS14(clip, *c.object, c.offset);
        EXPECT_EQ(clip.GetPos(), c.centre);
        // The polygon is relative to the clip's centre: half the width and height on each side,
        // starting at the top left.
        const zu::misc::Poly<4> expected = zu::misc::Poly4FromPoints(
            Vector<float>(-c.half.x, -c.half.y), Vector<float>(c.half.x, -c.half.y), Vector<float>(c.half.x, c.half.y),
            Vector<float>(-c.half.x, c.half.y));
        for (size_t i = 0; i < clip.GetObjectsCount(); ++i) {
            const zu::misc::anim::CClipObject* const object = clip.GetObject(i);
            for (int corner = 0; corner < 4; ++corner) {
                EXPECT_EQ(object->GetPoly().Points[corner], expected.Points[corner]) << i << " " << corner;
                // Asserted before it is used. The state at time 0 needs the new polygon as well as
                // the object, or the animation would start from the old small square.
                ASSERT_NE(object->FindKeyState(0), nullptr);
                EXPECT_EQ(object->FindKeyState(0)->polygon.Points[corner], expected.Points[corner]) << i;
            }
        }
        // The second image also has a key point at 500, and that one must keep its own polygon.
        EXPECT_FALSE(clip.GetObject(1)->FindKeyState(500)->polygon.Points[0] == expected.Points[0])
            << "only the start moves";
    }
}

// With no child to measure there is nothing to fit: the clip keeps its position, the offset is not
// applied either, and a line is logged.
TEST_F(ClipHelpersTest, GroupWithoutAVisibleStateLeavesTheClip)
{
    const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
    zu::test::LogCapture log;
    CClip clip(m_Fx);
    clip.SetPos(Vector<float>(7, 7));
    misc::InitObjectEffectS14(clip, *group, Vector<float>(1, 1));
    EXPECT_EQ(clip.GetPos(), Vector<float>(7, 7));
    EXPECT_TRUE(log.Contains("no state"));
}

TEST_F(ClipHelpersTest, FittedClipCoversTheObjectOnScreen)
{
    // An object turned a half turn: its rectangle is the same on screen.
    const auto object = Probe({16, 12}, {12, 8});
    object->SetAngle(3.14159265f);
    CClip clip(m_Fx);
    misc::InitObjectEffectS14(clip, *object, Vector<float>(0, 0));
    // A black background leaves the clip as the only source of red in the checks below.
    m_Context.Renderer().ClearRenderTarget(zu::graphics::Color(0, 0, 0, 255));
    clip.Draw(&m_Context.Renderer());
    const std::vector<zu::test::Rgba> frame = m_Context.Frame();
    struct Case
    {
        int x, y;
        bool covered;
    };
    // The object covers x = 10 to 22 and y = 8 to 16. Pixels 10 to 21 and 8 to 15 are therefore
    // filled, and 22 and 16 are the first ones past the edge.
    const Case cases[] = {{10, 8, true}, {21, 8, true}, {10, 15, true}, {21, 15, true}, {16, 12, true},
                          {9, 12, false}, {22, 12, false}, {16, 7, false}, {16, 16, false}};
    for (const Case& c : cases) {
        const zu::test::Rgba pixel = m_Context.At(frame, c.x, c.y);
        EXPECT_EQ(pixel.r > 200 && pixel.g < 50, c.covered) << c.x << "," << c.y;
    }
}

TEST_F(ClipHelpersTest, PartsAreReplacedAndFoundById)
{
    CClip clip;
    ASSERT_TRUE(clip.Load(IdString("parts"), true));
    // The cast is unchecked, so this may be called only for indexes that hold a text, which are 0,
    // 2 and 4 in this clip.
    auto text = [&](size_t index) {
        return static_cast<zu::misc::anim::CTextObject*>(clip.GetObject(index))->GetText();
    };
    // Every text with the id is changed, not just the first. The image between them has a longer
    // id that begins the same way.
    EXPECT_TRUE(misc::ReplaceTextInClip(clip, IdString("label"), "changed"));
    EXPECT_EQ(text(0), L"changed");
    EXPECT_EQ(text(2), L"changed");
    EXPECT_FALSE(misc::ReplaceTextInClip(clip, IdString("pic"), "x")) << "an image is no text";
    // The beginning of an id does not match; it has to be the whole id.
    EXPECT_FALSE(misc::ReplaceTextInClip(clip, IdString("lab"), "x"));

    EXPECT_TRUE(misc::ReplaceImageInClip(clip, IdString("pic"), IdString("half")));
    const auto* image = static_cast<zu::misc::anim::CImageObject*>(clip.GetObject(3));
    EXPECT_EQ(image->GetImageId(), IdString("half"));
    EXPECT_FALSE(misc::ReplaceImageInClip(clip, IdString("pic2"), IdString("half"))) << "a text is no image";

    CClip* const inner = misc::FindChildClipById(clip, IdString("inner"));
    ASSERT_NE(inner, nullptr);
    // The search goes by the id of the object inside the parent, while the clip it returns reports
    // the id of the declaration it was made from.
    EXPECT_EQ(inner->GetId(), IdString("fx"));
    // An object with this id exists but is no clip, so the result is null. In the next line the
    // nested clip does not find itself.
    EXPECT_EQ(misc::FindChildClipById(clip, IdString("label")), nullptr);
    EXPECT_EQ(misc::FindChildClipById(*inner, IdString("inner")), nullptr);
}

TEST_F(ClipHelpersTest, ScriptsReachTheHelpersInQeMisc)
{
    qe::test::RecordingState state("main", false);
    // Both bindings have to be in place before the function is called: it uses the vector type
    // from zu as well as the helpers in qe.misc.
    zu::lua::BindZU(state.Lua());
    LuaBind(state.Lua());
    // This only defines the function; its body runs in the call further down.
    state.Run(R"(
function Edit(parts, fx, object)
  record(qe.misc.ReplaceTextInClip(parts, "label", std.string("changed")),
         qe.misc.ReplaceImageInClip(parts, "pic", "half"),
         qe.misc.FindChildClipById(parts, "inner") ~= nil,
         qe.misc.FindChildClipById(parts, "label") == nil)
  qe.misc.InitObjectEffectS14(fx, object, zu.misc.FloatVector(10, 0))
  local pos = fx.GetPos()
  record(pos.X, pos.Y)
  qe.misc.InitLeaveAreaEffectS15(fx, object)
  pos = fx.GetPos()
  record(pos.X, pos.Y)
end
)");
    CClip parts;
    ASSERT_TRUE(parts.Load(IdString("parts"), true));
    const auto object = Probe({400, 300}, {200, 100});
    // The clips go in as pointers, so the script edits the objects of this test, and the changed
    // text can be read back from C++ afterwards.
    mluabind::i::CallLuaFunction<void, CClip*, CClip*, CBaseSceneObject*>::Do(&state.Lua(), "Edit", 3, &parts,
                                                                             &m_Fx, object.get());
    // The offset moves the first position from 400 to 410. The second helper takes none and puts
    // the same clip back at 400, so it sets the position and does not add to it.
    EXPECT_EQ(state.TakeCalls(), (std::vector<std::string>{"true true true true", "410 300", "400 300"}));
    EXPECT_EQ(static_cast<zu::misc::anim::CTextObject*>(parts.GetObject(2))->GetText(), L"changed");
    EXPECT_EQ(state.Reports(), std::vector<std::string>{});
}

} // namespace
} // namespace qe
