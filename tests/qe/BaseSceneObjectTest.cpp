// The scene-object base: defaults, flags, scripts, ids, the object
// rectangle, the colour rule of game drawing, editor drawing, the shared XML
// attributes in both modes, and copies.
#include "QuestTestSupport.h"
#include "support/LogCapture.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Renderer.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <string>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::ProbeObject;
using qe::test::SavedText;
using zu::graphics::Color;
using zu::misc::Vector;

// Rounded to float, so turned corners are compared with a tolerance and not for equality.
constexpr float kHalfPi = 1.5707963f;

// The base alone, as a subclass that only supplies Clone.
class BareObject : public CBaseSceneObject
{
public:
    // The implicit copy constructor carries over the base fields; the caller owns the new object.
    CBaseSceneObject* Clone() override { return new BareObject(*this); }
};

// Checks channel by channel without stopping, so a failure names every channel that differs.
void ExpectColor(const Color& actual, int r, int g, int b, int a)
{
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.a, a);
}

// The transparency default of -1 means that the object's own alpha is used as it is. The object
// holds no point, not even its own position, because its size is zero.
TEST(BaseSceneObject, DefaultsAreAnEmptyOpaqueWhiteObjectAtTheOrigin)
{
    BareObject object;
    EXPECT_EQ(object.GetPos(), Vector<float>(0, 0));
    EXPECT_EQ(object.GetSize(), Vector<float>(0, 0));
    EXPECT_EQ(object.GetAngle(), 0.0f);
    ExpectColor(object.GetColor(), 255, 255, 255, 255);
    EXPECT_EQ(object.GetType(), CBaseSceneObject::ObjectType);
    EXPECT_FALSE(object.IsContains(Vector<float>(0, 0)));
    EXPECT_TRUE(object.GetSourceId().empty());
    EXPECT_EQ(object.GetTransparency(), -1.0f);
    EXPECT_EQ(object.GetFlags(), 0);
    EXPECT_EQ(object.GetObjectFlags(), 0);
    EXPECT_FALSE(object.HasScript());
    EXPECT_TRUE(object.IsParentGroupVisible());
}

TEST(BaseSceneObject, FlagsChangeOnlyWhenTheirStateDiffers)
{
    BareObject object;
    object.SetFlags(CBaseSceneObject::FlagNoDrag);
    // Raising two bits of which one is set changes nothing: the read finds a bit set.
    object.RaiseFlag(CBaseSceneObject::Flags(CBaseSceneObject::FlagNoDrag | CBaseSceneObject::FlagExpanded));
    EXPECT_EQ(object.GetFlags(), CBaseSceneObject::FlagNoDrag);
    // One set bit among those named is enough for the clear to act, the mirror of the raise above.
    // The casts are needed because joining two enumerators gives an int.
    object.ClearFlag(CBaseSceneObject::Flags(CBaseSceneObject::FlagNoDrag | CBaseSceneObject::FlagExpanded));
    EXPECT_EQ(object.GetFlags(), 0);

    // Selection is kept as a bit among the editor flags, so after the clear above it is the only
    // one set.
    object.SelectNode(true);
    EXPECT_TRUE(object.IsSelected());
    EXPECT_EQ(object.GetFlags(), CBaseSceneObject::FlagSelected);
    object.SelectNode(false);
    EXPECT_FALSE(object.IsSelected());

    // The object flags are a separate set. The second raise adds to the first, because its bit was
    // not set yet.
    object.RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    object.RaiseObjectFlag(CBaseSceneObject::ObjectFlagSavePos);
    EXPECT_EQ(object.GetObjectFlags(), CBaseSceneObject::ObjectFlagHidden | CBaseSceneObject::ObjectFlagSavePos);
    EXPECT_TRUE(object.ReadObjectFlag(CBaseSceneObject::ObjectFlagSavePos));
    object.ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    EXPECT_EQ(object.GetObjectFlags(), CBaseSceneObject::ObjectFlagSavePos);
}

// The slots run from 0 to 3, so 4 and -1 are the nearest values on either side. Writing there
// stores nothing, and reading gives an empty string.
TEST(BaseSceneObject, ScriptSlotsOutsideTheFourAreIgnored)
{
    BareObject object;
    object.SetLuaScript("take()", CBaseSceneObject::Scripts(4));
    object.SetLuaScript("take()", CBaseSceneObject::Scripts(-1));
    EXPECT_FALSE(object.HasScript());
    EXPECT_EQ(object.GetLuaScript(CBaseSceneObject::Scripts(4)), "");
    object.SetLuaScript("leave()", CBaseSceneObject::ScriptMouseLeave);
    EXPECT_TRUE(object.HasScript());
    EXPECT_EQ(object.GetLuaScript(CBaseSceneObject::ScriptMouseLeave), "leave()");
}

// Without a scene the full id is the plain id; with one, the scene's id and a slash go in front.
TEST(BaseSceneObject, TheFullIdNamesTheParentScene)
{
    BareObject object;
    object.SetId("key");
    EXPECT_EQ(object.GetFullId(), "key");
    CScene hall;
    hall.SetId("hall");
    object.SetParentScene(&hall);
    EXPECT_EQ(object.GetFullId(), "hall/key");
}

TEST(BaseSceneObject, OnlyTheDirectParentGroupsInvisibilityCounts)
{
    CSceneGroup group;
    BareObject object;
    object.SetParentGroup(&group);
    EXPECT_TRUE(object.IsParentGroupVisible());
    // The flag goes up after the group was attached, so the object has to ask its group on each
    // call and not remember the answer. With no group at all it counts as visible.
    group.RaiseFlag(CBaseSceneObject::FlagInvisible);
    EXPECT_FALSE(object.IsParentGroupVisible());
    EXPECT_EQ(group.GetType(), CBaseSceneObject::GroupType);
}

// Corners run top left, top right, bottom right, bottom left before turning. Size (4, 2) at (10,
// 20) reaches 2 sideways and 1 up and down, giving x = 8 to 12 and y = 19 to 21. A negative size
// must give the same corners in the same order.
TEST(BaseSceneObject, TheRectangleIsCentredNormalisedAndTurnedAboutThePosition)
{
    struct Case
    {
        const char* name;
        Vector<float> size;
        float angle;
        Vector<float> corners[4];
    };
    const Case cases[] = {
        {"upright", {4, 2}, 0, {{8, 19}, {12, 19}, {12, 21}, {8, 21}}},
        {"negative size", {-4, -2}, 0, {{8, 19}, {12, 19}, {12, 21}, {8, 21}}},
        // A quarter turn takes the top-left corner (-2, -1) from the centre to (1, -2).
        {"quarter turn", {4, 2}, kHalfPi, {{11, 18}, {11, 22}, {9, 22}, {9, 18}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ProbeObject object;
        object.SetPos(Vector<float>(10, 20));
        object.SetSize(row.size);
        object.SetAngle(row.angle);
        const zu::misc::Poly<4> rect = object.GetPoly();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rect.Points[i].x, row.corners[i].x, 1e-4) << "corner " << i;
            EXPECT_NEAR(rect.Points[i].y, row.corners[i].y, 1e-4) << "corner " << i;
        }
    }
}

// The renderer's state alone: nothing is drawn, so it needs no window.
class DrawingTest : public testing::Test
{
protected:
    zu::graphics::CRenderer m_Renderer;
    ProbeObject m_Object;
};

// The drawn colour is the object's colour, with its alpha scaled by the transparency, then
// multiplied channel by channel with the renderer's colour over 255.
TEST_F(DrawingTest, GameDrawingMultipliesTheColourAndScalesTheAlphaByTheTransparency)
{
    struct Case
    {
        const char* name;
        Color object;
        float transparency;
        Color renderer;
        Color drawn;
    };
    // In the fourth row alpha 201 halves to 100, and 100 * 128 / 255 gives 50. Only exactly -1
    // switches the override off: -0.5 is a real factor, whose result of -100 is held at 0, as 200
    // * 1000 is held at 255.
    const Case cases[] = {
        {"no override", {255, 255, 255, 200}, -1, {255, 255, 255, 255}, {255, 255, 255, 200}},
        {"half", {255, 255, 255, 200}, 0.5f, {255, 255, 255, 255}, {255, 255, 255, 100}},
        {"channels multiply, truncated", {255, 128, 255, 255}, -1, {128, 255, 0, 101}, {128, 128, 0, 101}},
        {"transparency then renderer", {10, 20, 30, 201}, 0.5f, {255, 255, 255, 128}, {10, 20, 30, 50}},
        {"above one is held at 255", {255, 255, 255, 200}, 1000, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"just above -1 is held at 0", {255, 255, 255, 200}, -0.5f, {255, 255, 255, 255}, {255, 255, 255, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The object collects colours across draws, so without this the count of one below would
        // fail from the second row on.
        m_Object.colours.clear();
        m_Object.SetColor(row.object);
        m_Object.SetTransparency(row.transparency);
        m_Renderer.SetColor(row.renderer);
        m_Object.DrawGame(&m_Renderer);
        ASSERT_EQ(m_Object.colours.size(), 1u);
        ExpectColor(m_Object.colours[0], row.drawn.r, row.drawn.g, row.drawn.b, row.drawn.a);
        // The renderer must have its own colour back afterwards, or each object would tint the
        // ones drawn after it.
        ExpectColor(m_Renderer.GetColor(), row.renderer.r, row.renderer.g, row.renderer.b, row.renderer.a);
    }
}

TEST_F(DrawingTest, DrawWorksAtThePositionWithTheAxesTurnedByTheAngle)
{
    m_Object.SetPos(Vector<float>(100, 50));
    m_Object.SetAngle(kHalfPi);
    // Taken before the draw, so that the last check can tell whether the matrix was put back.
    const zu::misc::FloatMatrix before = m_Renderer.GetMatrix();
    m_Object.DrawGame(&m_Renderer);
    ASSERT_EQ(m_Object.matrices.size(), 1u);
    const Vector<float> origin = Vector<float>(0, 0) * m_Object.matrices[0];
    // A local step of 10 along x becomes a step of 10 down after a quarter turn, so (10, 0) lands
    // on (100, 60).
    const Vector<float> alongX = Vector<float>(10, 0) * m_Object.matrices[0];
    EXPECT_NEAR(origin.x, 100, 1e-3);
    EXPECT_NEAR(origin.y, 50, 1e-3);
    EXPECT_NEAR(alongX.x, 100, 1e-3);
    EXPECT_NEAR(alongX.y, 60, 1e-3);
    // Sends one point through both matrices in place of comparing them element by element. A
    // matrix left on the renderer would shift whatever is drawn next.
    const Vector<float> restored = Vector<float>(7, 9) * m_Renderer.GetMatrix();
    EXPECT_EQ(restored, Vector<float>(7, 9) * before);
}

// Invisibility of the object or of its group hides it, unless it is selected; then it is drawn
// with alpha 100 in place of its own 150.
TEST_F(DrawingTest, EditorDrawingSetsTheObjectsColourFaintWhenInvisibleButSelected)
{
    CSceneGroup group;
    struct Case
    {
        const char* name;
        int flags;
        bool groupInvisible;
        int drawnAlpha; // -1: not drawn
    };
    const Case cases[] = {
        {"visible", 0, false, 150},
        {"invisible", CBaseSceneObject::FlagInvisible, false, -1},
        {"invisible, selected", CBaseSceneObject::FlagInvisible | CBaseSceneObject::FlagSelected, false, 100},
        {"group invisible", 0, true, -1},
        {"group invisible, selected", CBaseSceneObject::FlagSelected, true, 100},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_Object.colours.clear();
        m_Object.SetColor(Color(10, 20, 30, 150));
        m_Object.SetFlags(row.flags);
        // Both branches set the flags outright, so an invisible group from one row does not leak
        // into the next.
        group.SetFlags(row.groupInvisible ? CBaseSceneObject::FlagInvisible : 0);
        m_Object.SetParentGroup(&group);
        // Replaced, not multiplied.
        m_Renderer.SetColor(Color(0, 0, 0, 0));
        m_Object.DoDrawForEditor(&m_Renderer);
        if (row.drawnAlpha < 0) {
            EXPECT_TRUE(m_Object.colours.empty());
            // Nothing was drawn, so there is no colour to index below.
            continue;
        }
        ASSERT_EQ(m_Object.colours.size(), 1u);
        ExpectColor(m_Object.colours[0], 10, 20, 30, row.drawnAlpha);
        // The black set before the call is back, so editor drawing also restores the renderer's
        // colour.
        ExpectColor(m_Renderer.GetColor(), 0, 0, 0, 0);
    }
}

class EditorOutlineTest : public testing::Test
{
protected:
    zu::test::RendererTestContext m_Context{32, 32};
};

TEST_F(EditorOutlineTest, ASelectedObjectIsOutlinedInWhite)
{
    ASSERT_TRUE(m_Context.IsReady());
    ProbeObject object;
    // Half-pixel coordinates put each side in the middle of a pixel row or column.
    object.SetPos(Vector<float>(16.5f, 16.5f));
    // With the centre at 16.5 the sides fall at x = 11.5 and 21.5 and at y = 13.5 and 19.5, the
    // middles of columns 11 and 21 and of rows 13 and 19 read below.
    object.SetSize(Vector<float>(10, 6));
    object.SelectNode(true);
    object.DoDrawForEditor(&m_Context.Renderer());
    const std::vector<zu::test::Rgba> frame = m_Context.Frame();
    const zu::test::Rgba white{255, 255, 255, 255};
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 13), white)) << "top";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 21, 16), white)) << "right";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 19), white)) << "bottom";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 11, 16), white)) << "left";
    // The selection is a frame and not a filled rectangle.
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 16), zu::test::Rgba{0, 0, 0, 255})) << "inside";
    // The outline comes in addition to the object's own drawing, which still runs once.
    ASSERT_EQ(object.colours.size(), 1u);
}

TEST(BaseSceneObjectXml, FullModeWritesEveryAttributeWithoutTheSelection)
{
    BareObject object;
    object.SetId("key");
    // The hint is wide text, saved as UTF-8 with its quotes escaped.
    object.SetHint(L"Caf\u00e9 \"1\"");
    object.SetUserData("a<b");
    // The selection is bit 1 and the drag lock bit 2. Saving drops the selection, so the expected
    // text has 2 and not 3.
    object.SetFlags(CBaseSceneObject::FlagSelected | CBaseSceneObject::FlagNoDrag);
    object.SetObjectFlags(CBaseSceneObject::ObjectFlagHidden);
    object.SetLuaScript("if a < b then go() end", CBaseSceneObject::ScriptMouseClick);
    // Scripts are byte strings that hold UTF-8 already, so these two bytes must reach the file
    // unchanged and not be encoded a second time.
    object.SetLuaScript("say(\"\xc3\xa9\")", CBaseSceneObject::ScriptInventoryClick);
    EXPECT_EQ(SavedText(object, false),
              "<root object_flags=\"2\" id=\"key\" hint=\"Caf\xc3\xa9 &quot;1&quot;\" ud=\"a&lt;b\" "
              "editor_flags=\"2\" s1=\"if a &lt; b then go() end\" s2=\"\" s3=\"\" "
              "s4=\"say(&quot;\xc3\xa9&quot;)\" />\n");
}

TEST(BaseSceneObjectXml, StateModeWritesOnlyWhatChangesInPlay)
{
    BareObject object;
    object.SetId("key");
    // Editor flags and scripts are set on purpose here: both must be missing from the state text.
    object.SetFlags(CBaseSceneObject::FlagNoDrag);
    object.SetLuaScript("go()", CBaseSceneObject::ScriptMouseClick);
    // Zero object flags, an empty hint and empty user data are left out, so an untouched object is
    // written as its id alone.
    EXPECT_EQ(SavedText(object, true), "<root id=\"key\" />\n");
    object.SetObjectFlags(CBaseSceneObject::ObjectFlagRemoved);
    object.SetHint(L"Key");
    object.SetUserData("found");
    EXPECT_EQ(SavedText(object, true), "<root object_flags=\"4\" id=\"key\" hint=\"Key\" ud=\"found\" />\n");
}

TEST(BaseSceneObjectXml, IdsAreEscapedSoTheFileStillLoads)
{
    BareObject object;
    // Holds all five characters that XML has predefined entities for. Reading the text back then
    // proves that the escapes turn into the same id.
    object.SetId("Tom's \"key\" & <lock>");
    const std::string text = SavedText(object, true);
    EXPECT_EQ(text, "<root id=\"Tom&apos;s &quot;key&quot; &amp; &lt;lock&gt;\" />\n");
    BareObject loaded;
    const ParsedXml xml(text);
    ASSERT_TRUE(loaded.Load(xml.Element(), true));
    EXPECT_STREQ(loaded.GetId().c_str(), "Tom's \"key\" & <lock>");
}

TEST(BaseSceneObjectXml, FullLoadReadsEveryAttributeAndClearsTheSelection)
{
    // Editor flags 3 are the selection and the drag lock, of which only the lock survives a load.
    // The third script is absent, not empty, to show that the old one set below is cleared all the
    // same.
    const ParsedXml xml("<object object_flags='6' id='key' hint='Caf\xc3\xa9' ud='u' editor_flags='3' "
                        "s1='a()' s2='' s4='say(\"\xc3\xa9\")'/>");
    BareObject object;
    object.SetLuaScript("old()", CBaseSceneObject::ScriptMouseLeave);
    ASSERT_TRUE(object.Load(xml.Element(), false));
    EXPECT_EQ(object.GetObjectFlags(), 6);
    EXPECT_STREQ(object.GetId().c_str(), "key");
    EXPECT_EQ(object.GetHint(), L"Caf\u00e9");
    EXPECT_EQ(object.GetUserData(), "u");
    EXPECT_EQ(object.GetFlags(), CBaseSceneObject::FlagNoDrag);
    EXPECT_EQ(object.GetLuaScript(CBaseSceneObject::ScriptMouseClick), "a()");
    EXPECT_EQ(object.GetLuaScript(CBaseSceneObject::ScriptMouseLeave), "") << "absent scripts are empty";
    EXPECT_EQ(object.GetLuaScript(CBaseSceneObject::ScriptInventoryClick), "say(\"\xc3\xa9\")")
        << "scripts keep the UTF-8 that Lua reads";
}

// A state save omits zero flags and an empty hint, so on loading their absence has to mean zero
// and empty; otherwise a flag raised since the save would stay up.
TEST(BaseSceneObjectXml, StateLoadKeepsUserDataButResetsHintAndFlags)
{
    BareObject object;
    object.SetUserData("kept");
    object.SetHint(L"old");
    object.SetObjectFlags(CBaseSceneObject::ObjectFlagHidden);
    object.SetFlags(CBaseSceneObject::FlagExpanded);
    object.SetLuaScript("kept()", CBaseSceneObject::ScriptMouseClick);
    // The editor flags and the first script are present here and differ from the object's, which
    // shows that they are skipped and not merely missing.
    const ParsedXml xml("<object id='key' editor_flags='0' s1=''/>");
    ASSERT_TRUE(object.Load(xml.Element(), true));
    EXPECT_EQ(object.GetUserData(), "kept");
    EXPECT_EQ(object.GetHint(), L"");
    EXPECT_EQ(object.GetObjectFlags(), 0);
    EXPECT_EQ(object.GetFlags(), CBaseSceneObject::FlagExpanded) << "editor flags are not read in state mode";
    EXPECT_EQ(object.GetLuaScript(CBaseSceneObject::ScriptMouseClick), "kept()");

    EXPECT_FALSE(object.Load(nullptr, true));
    EXPECT_STREQ(object.GetId().c_str(), "key") << "no group changes nothing";
}

TEST(BaseSceneObjectXml, MalformedFlagsAreLoggedAndLeftAsTheyWere)
{
    zu::test::LogCapture log;
    BareObject object;
    object.SetObjectFlags(CBaseSceneObject::ObjectFlagHidden);
    object.SetFlags(CBaseSceneObject::FlagNoDrag);
    // The value 4x has a leading digit, yet it is refused whole and not read as 4. The load itself
    // still succeeds, and the old flags stay.
    const ParsedXml xml("<object object_flags='4x' id='key' editor_flags='lots'/>");
    ASSERT_TRUE(object.Load(xml.Element(), false));
    EXPECT_EQ(object.GetObjectFlags(), CBaseSceneObject::ObjectFlagHidden);
    EXPECT_EQ(object.GetFlags(), CBaseSceneObject::FlagNoDrag);
    EXPECT_TRUE(log.Contains("4x"));
    EXPECT_TRUE(log.Contains("lots"));

    // Empty text is not treated as malformed: it sets the flags to zero, where the bad values
    // above left them alone.
    const ParsedXml empty("<object object_flags='' editor_flags=''/>");
    ASSERT_TRUE(object.Load(empty.Element(), false));
    EXPECT_EQ(object.GetObjectFlags(), 0);
    EXPECT_EQ(object.GetFlags(), 0);
}

// An overlong id does not fail the load. Of 100 characters the first 87 are kept, while the log
// line quotes the id in full, so its source can be found.
TEST(BaseSceneObjectXml, AnOverlongIdIsCutWithALogLine)
{
    zu::test::LogCapture log;
    const std::string longId(100, 'k');
    const ParsedXml xml("<object id='" + longId + "'/>");
    BareObject object;
    ASSERT_TRUE(object.Load(xml.Element(), true));
    EXPECT_EQ(std::string(object.GetId().c_str()), longId.substr(0, 87));
    EXPECT_TRUE(log.Contains("Identifier longer than 87 characters cut: \"" + longId + "\""));
}

TEST(BaseSceneObjectXml, LoadThenSaveIsAFixedPoint)
{
    // User data and scripts with bytes beyond ASCII and backslashes come back as they were.
    std::string saved;
    // Editor flags 14 leave out bit 1, the selection, because loading would drop it. The doubled
    // backslashes reach the parser as single ones, so the text holds a literal backslash sequence
    // that must not be decoded into a letter.
    EXPECT_TRUE(qe::test::LoadSaveIsFixedPoint(
        [] { return new BareObject(); },
        "<object object_flags='9' id='k&amp;y' hint='\xc3\xa9t\xc3\xa9 &lt;1&gt;' ud='caf\xc3\xa9 C:\\dir\\u00e9' "
        "editor_flags='14' s1='x = \"\\\\\"' s2='b()' s3='' s4='\xc3\xa9'/>",
        &saved));
    // Looks for the user data itself, since text damaged once on the first load could still repeat
    // itself afterwards. On failure the whole saved text is printed.
    EXPECT_NE(saved.find("ud=\"caf\xc3\xa9 C:\\dir\\u00e9\""), std::string::npos) << saved;
}

// Unlike a save and load, a clone keeps the selection, and it points to the same scene and group
// as its source.
TEST(BaseSceneObject, ACloneKeepsEveryFieldAndBelongsToItsTaker)
{
    CScene scene;
    CSceneGroup group;
    BareObject object;
    object.SetId("key");
    object.SelectNode(true);
    object.SetObjectFlags(CBaseSceneObject::ObjectFlagDisable);
    object.SetParentScene(&scene);
    object.SetParentGroup(&group);
    object.SetTransparency(0.25f);
    object.SetUserData("u");
    object.SetLuaScript("s", CBaseSceneObject::ScriptMouseEnter);
    // The raw pointer from Clone is taken over at once, so the copy is freed at the end of the
    // test.
    const boost::intrusive_ptr<CBaseSceneObject> copy(object.Clone());
    EXPECT_STREQ(copy->GetId().c_str(), "key");
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_EQ(copy->GetObjectFlags(), CBaseSceneObject::ObjectFlagDisable);
    EXPECT_EQ(copy->GetParentScene(), &scene);
    EXPECT_EQ(copy->GetParentGroup(), &group);
    // 0.25 has an exact float form, so plain equality is enough.
    EXPECT_EQ(copy->GetTransparency(), 0.25f);
    EXPECT_EQ(copy->GetUserData(), "u");
    EXPECT_EQ(copy->GetLuaScript(CBaseSceneObject::ScriptMouseEnter), "s");
}

} // namespace
} // namespace qe
