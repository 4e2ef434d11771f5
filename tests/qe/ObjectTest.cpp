// Placed objects: the rectangle hit test and the placement attributes.
#include "QuestTestSupport.h"
#include "support/LogCapture.h"
#include "qe/ImageObject.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::ProbeObject;
using qe::test::SavedText;
using zu::misc::Vector;

// The position is the centre of the rectangle and the border itself is a miss. With size 4 by 2 at
// (10, 10) a point hits for x between 8 and 12 and y between 9 and 11, ends excluded.
TEST(PlacedObject, HitsStrictlyInsideItsTurnedRectangle)
{
    // A negative width counts by its magnitude: -4 still spans 8 to 12, so 11.5 hits and 12.5 does
    // not. Without a size nothing lies strictly inside, so even the centre misses. A quarter turn
    // swaps the sides: x now runs from 9 to 11 and y from 8 to 12, which lets (10, 11.9) in and
    // keeps (11.5, 10) out.
    const qe::test::HitCase cases[] = {
        {"centre", {4, 2}, 0, {10, 10}, true},
        {"right border", {4, 2}, 0, {12, 10}, false},
        {"just inside the right border", {4, 2}, 0, {11.99f, 10}, true},
        {"left border", {4, 2}, 0, {8, 10}, false},
        {"bottom border", {4, 2}, 0, {10, 11}, false},
        {"just inside the bottom border", {4, 2}, 0, {10, 10.99f}, true},
        {"corner", {4, 2}, 0, {12, 11}, false},
        {"outside", {4, 2}, 0, {13, 10}, false},
        {"negative width", {-4, 2}, 0, {11.5f, 10.5f}, true},
        {"negative width, outside", {-4, 2}, 0, {12.5f, 10}, false},
        {"no size", {0, 0}, 0, {10, 10}, false},
        {"quarter turn: the long side stands", {4, 2}, 1.5707963f, {10, 11.9f}, true},
        {"quarter turn: the short side lies", {4, 2}, 1.5707963f, {11.5f, 10}, false},
    };
    for (const qe::test::HitCase& row : cases) {
        SCOPED_TRACE(row.name);
        ProbeObject object;
        object.SetPos(Vector<float>(10, 10));
        object.SetSize(row.size);
        object.SetAngle(row.angle);
        EXPECT_EQ(object.IsContains(row.point), row.hit);
    }
}

// The fractions .25 and .5 are exact in a float, so the tests can compare for equality and the
// saved text has no rounding in it.
ProbeObject PlacedProbe()
{
    ProbeObject object;
    object.SetId("p");
    object.SetPos(Vector<float>(512, 384.25f));
    object.SetAngle(0.5f);
    object.SetSize(Vector<float>(100, 50));
    return object;
}

TEST(PlacedObject, FullModeWritesThePlacementAfterTheSharedAttributes)
{
    ProbeObject object = PlacedProbe();
    // Whole numbers are written bare and others with three decimals, hence "512 384.250". Full
    // mode also writes attributes that are empty or zero.
    EXPECT_EQ(SavedText(object, false),
              "<root object_flags=\"0\" id=\"p\" hint=\"\" ud=\"\" editor_flags=\"0\" s1=\"\" s2=\"\" s3=\"\" "
              "s4=\"\" offset=\"512 384.250\" angle=\"0.500\" size=\"100 50\" />\n");
}

TEST(PlacedObject, StateModeWritesTheOffsetOnlyWhenThePositionIsKept)
{
    ProbeObject object = PlacedProbe();
    // State mode leaves out flags that are zero, and angle and size even when they are set.
    // Raising ObjectFlagSavePos brings in both the flags, as 32, and the offset that goes with
    // them.
    EXPECT_EQ(SavedText(object, true), "<root id=\"p\" />\n");
    object.RaiseObjectFlag(CBaseSceneObject::ObjectFlagSavePos);
    EXPECT_EQ(SavedText(object, true), "<root object_flags=\"32\" id=\"p\" offset=\"512 384.250\" />\n");
}

TEST(PlacedObject, StateLoadReadsTheOffsetOnlyWithTheLoadedFlag)
{
    ProbeObject object = PlacedProbe();
    // The offset is there but no object_flags, so it is passed over and the object keeps its
    // place.
    const ParsedXml without("<object id='p' offset='1 2' angle='3' size='4 5'/>");
    ASSERT_TRUE(object.Load(without.Element(), true));
    EXPECT_EQ(object.GetPos(), Vector<float>(512, 384.25f));
    EXPECT_EQ(object.GetAngle(), 0.5f);
    EXPECT_EQ(object.GetSize(), Vector<float>(100, 50));

    // The 32 is what ObjectFlagSavePos was saved as. The object never raised the flag itself, so
    // it is the value read from the element that lets the offset in.
    const ParsedXml with("<object object_flags='32' id='p' offset='1 2' angle='3' size='4 5'/>");
    ASSERT_TRUE(object.Load(with.Element(), true));
    EXPECT_EQ(object.GetPos(), Vector<float>(1, 2));
    EXPECT_EQ(object.GetAngle(), 0.5f) << "angle and size are full-mode attributes";
    EXPECT_EQ(object.GetSize(), Vector<float>(100, 50));
}

TEST(PlacedObject, FullLoadReadsWhatIsPresentAndKeepsWhatIsNot)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        Vector<float> pos;
        float angle;
        Vector<float> size;
        const char* logged; // null: nothing
    };
    // The object starts at (512, 384.25), angle 0.5, size (100, 50).
    const Case cases[] = {
        {"all", "offset='1.5 -2' angle='0.25' size='8 9'", {1.5f, -2}, 0.25f, {8, 9}, nullptr},
        {"none", "", {512, 384.25f}, 0.5f, {100, 50}, nullptr},
        {"one number", "offset='10' size='7'", {10, 0}, 0.5f, {7, 0}, nullptr},
        {"no numbers", "offset='x y'", {0, 0}, 0.5f, {100, 50}, "x y"},
        {"empty angle", "angle=''", {512, 384.25f}, 0, {100, 50}, nullptr},
        {"malformed angle", "angle='0.75rad'", {512, 384.25f}, 0.5f, {100, 50}, "0.75rad"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        zu::test::LogCapture log;
        // Every row starts from a fresh probe, so a value that was kept can be told from one that
        // was read.
        ProbeObject object = PlacedProbe();
        const ParsedXml xml(std::string("<object id='p' ") + row.attributes + "/>");
        ASSERT_TRUE(object.Load(xml.Element(), false));
        EXPECT_EQ(object.GetPos(), row.pos);
        EXPECT_EQ(object.GetAngle(), row.angle);
        EXPECT_EQ(object.GetSize(), row.size);
        if (row.logged)
            EXPECT_TRUE(log.Contains(row.logged));
    }
}

TEST(PlacedObject, SettingThePositionByValueMovesLikeTheKindsOwnSetPos)
{
    CImageObject image;
    // The cast picks the SetPos of CObject, the later call the one found on CImageObject. Both
    // must end in the position that GetPos returns.
    static_cast<CObject&>(image).SetPos(Vector<float>(3, 4));
    EXPECT_EQ(image.GetPos(), Vector<float>(3, 4));
    image.SetPos(Vector<float>(5, 6));
    EXPECT_EQ(image.GetPos(), Vector<float>(5, 6));
}

// Code that holds a plain scene object can call these without knowing its kind: the sound set is
// dropped, and the base Clone returns null, which callers have to expect.
TEST(PlacedObject, SceneObjectsOfferSoundAccessorsThatDoNothing)
{
    ProbeObject object;
    object.SetSound("door");
    EXPECT_EQ(object.GetSound(), "");
    EXPECT_EQ(CSceneObject().Clone(), nullptr);
}

} // namespace
} // namespace qe
