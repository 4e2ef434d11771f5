// The renderer state's stacks, transform and clipping: clip polygons narrow
// as levels nest, vertex lists are cut to them with texture coordinates
// interpolated, and the rectangle shortcut agrees with the general clipper.
#include "zu/graphics/RendererState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::misc::Poly4FromRect;
using zu::misc::Rect;
using zu::misc::Vector;

// Colour is opaque white and the fourth value 1. Tests that look only at positions can leave out
// the texture coordinates, which then are 0.
RENDERVERTEX Vertex(float x, float y, float u = 0, float v = 0)
{
    return RENDERVERTEX{x, y, 0, 1, 0xFFFFFFFF, 0, u, v};
}

// Two triangles of a quad, as the renderer lists them, with UVs 0..1 across it.
std::vector<RENDERVERTEX> QuadVertices(float left, float top, float right, float bottom)
{
    // The triangles share the diagonal from top right to bottom left. Only these first 6 entries
    // are real: resizing adds blank ones as room for the clipper's output, so callers must pass a
    // count of 6 and not the vector's size.
    std::vector<RENDERVERTEX> vertices = {Vertex(left, top, 0, 0),    Vertex(right, top, 1, 0),
                                          Vertex(left, bottom, 0, 1), Vertex(left, bottom, 0, 1),
                                          Vertex(right, top, 1, 0),   Vertex(right, bottom, 1, 1)};
    vertices.resize(CRendererState::kMaxClippedVertices);
    return vertices;
}

// Starts from the first point, so the polygon must not be empty.
Rect<float> Bounds(const CRendererState::Polygon& polygon)
{
    float left = polygon[0].x, right = polygon[0].x, top = polygon[0].y, bottom = polygon[0].y;
    for (int i = 1; i < polygon.Count(); ++i) {
        left = std::min(left, polygon[i].x);
        right = std::max(right, polygon[i].x);
        top = std::min(top, polygon[i].y);
        bottom = std::max(bottom, polygon[i].y);
    }
    return Rect<float>(left, top, right - left, bottom - top);
}

// Area covered by a triangle list.
float Area(const std::vector<RENDERVERTEX>& vertices, unsigned long count)
{
    // Half the cross product of two sides gives a triangle's area. The absolute value makes
    // winding irrelevant, but overlapping triangles would be counted twice, so a matching total
    // also speaks against overlap. A trailing group of fewer than three vertices is ignored.
    float area = 0;
    for (unsigned long i = 0; i + 2 < count; i += 3) {
        const RENDERVERTEX &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// Color, blend mode and clip are changed on a pushed level first, so that Clear has both an extra
// level and non-default values to undo.
TEST(RendererStateTest, ClearLeavesOneLevelOfEachAndNoClip)
{
    CRendererState state;
    state.Push();
    state.CurrentColor() = Color(1, 2, 3, 4);
    state.BlendMode() = BlendAdditive;
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 10, 10)));
    state.Clear();
    EXPECT_FALSE(state.HasClip());
    EXPECT_EQ(state.CurrentColor().r, 255);
    EXPECT_EQ(state.CurrentColor().a, 255);
    EXPECT_EQ(state.BlendMode(), BlendNormal);
    EXPECT_EQ(state.PixelShader(), nullptr);
    EXPECT_EQ(state.Matrix().m0, 1.0f);
}

TEST(RendererStateTest, PopAfterAClipSetAtAPushedLevelRemovesTheClip)
{
    CRendererState state;
    state.Push();
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 10, 10)));
    EXPECT_TRUE(state.HasClip());
    state.Pop();
    EXPECT_FALSE(state.HasClip());
}

// The first part checks that an inner colour does not leak outwards. The loops then push past the
// stack's depth and pop twice as often as they pushed; the outermost level must survive with its
// red value of 10.
TEST(RendererStateTest, PushAndPopKeepTheOuterLevelAndStayInsideTheStacks)
{
    CRendererState state;
    state.CurrentColor() = Color(10, 20, 30, 40);
    state.Push();
    state.CurrentColor() = Color(0, 0, 0, 0);
    state.Pop();
    EXPECT_EQ(state.CurrentColor().r, 10);
    // Unbalanced use never leaves the fixed stacks.
    for (int i = 0; i < 2 * CRendererState::kStackDepth; ++i)
        state.Push();
    for (int i = 0; i < 4 * CRendererState::kStackDepth; ++i)
        state.Pop();
    EXPECT_EQ(state.CurrentColor().r, 10);
}

TEST(RendererStateTest, NestedClipRectanglesIntersect)
{
    CRendererState state;
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 100, 100)));
    // The rectangle is given as position and size, so it spans 50 to 200. Its overlap with 0 to
    // 100 is 50 to 100, hence a size of 50 each way.
    state.SetClipPoly(Poly4FromRect(Rect<float>(50, 50, 150, 150)));
    const Rect<float> bounds = Bounds(state.ClipPolygon());
    EXPECT_NEAR(bounds.x, 50, 1e-3);
    EXPECT_NEAR(bounds.y, 50, 1e-3);
    EXPECT_NEAR(bounds.width, 50, 1e-3);
    EXPECT_NEAR(bounds.height, 50, 1e-3);
}

// The second rectangle's edges are at most 0.4 from the first's: left 10.4 against 10, top 9.7,
// right 110.4 and bottom 109.8 against 110. It is taken over as it stands, even where it reaches
// slightly outside the old clip.
TEST(RendererStateTest, ARectangleWithinHalfAPixelReplacesTheClip)
{
    CRendererState state;
    state.SetClipPoly(Poly4FromRect(Rect<float>(10, 10, 100, 100)));
    state.SetClipPoly(Poly4FromRect(Rect<float>(10.4f, 9.7f, 100, 100.1f)));
    const CRendererState::Polygon& clip = state.ClipPolygon();
    ASSERT_EQ(clip.Count(), 4);
    // Intersecting would have kept y = 10 from the first rectangle.
    EXPECT_FLOAT_EQ(clip[0].x, 10.4f);
    EXPECT_FLOAT_EQ(clip[0].y, 9.7f);
}

// The matrix is applied first, then the aspect's scale and offset. A clip polygon is stored
// already transformed, in the same space that TransformVerts brings vertices into, so the two can
// be compared directly.
TEST(RendererStateTest, ClipFollowsTheMatrixAndTheAspect)
{
    CRendererState state;
    state.SetAspect(Vector<float>(2, 2), Vector<float>(10, 0));
    state.Matrix() = zu::misc::MatrixTranslation(5, 5);
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 10, 10)));
    const CRendererState::Polygon& clip = state.ClipPolygon();
    EXPECT_FLOAT_EQ(clip[0].x, 20); // (0 + 5) · 2 + 10
    EXPECT_FLOAT_EQ(clip[0].y, 10);
    // The opposite corner: (10 + 5) · 2 + 10 = 40.
    EXPECT_FLOAT_EQ(clip[2].x, 40);

    std::vector<RENDERVERTEX> vertices = {Vertex(1, 1)};
    unsigned long count = 1;
    state.TransformVerts(vertices.data(), count, true);
    // The point (1, 1) takes the same path as the clip: (1 + 5) · 2 + 10 = 22 across, and (1 + 5)
    // · 2 + 0 = 12 down.
    EXPECT_FLOAT_EQ(vertices[0].x, 22);
    EXPECT_FLOAT_EQ(vertices[0].y, 12);
}

// The quad goes in as 6 vertices. The cases expect either 6, meaning it passes unchanged, or 0,
// meaning nothing is left.
struct ClipCase
{
    std::string name;
    std::vector<Rect<float>> clips; // applied in order at one level
    Rect<float> quad;
    unsigned long expectedCount;
};

TEST(RendererStateTest, ClipVertsKeepsDropsOrCutsQuads)
{
    // Rectangles are position and size, with y growing downwards, so a quad starting at y = 100
    // lies below a clip that ends there. In the tolerance case the quad sticks out by 0.0005 on
    // the left and right; scaled by the edge length of 100 that is 0.05, inside the limit of 0.1.
    const std::vector<ClipCase> cases = {
        {"no clip", {}, {-50, -50, 10, 10}, 6},
        {"wholly inside", {{0, 0, 100, 100}}, {10, 10, 20, 20}, 6},
        {"on the edges", {{0, 0, 100, 100}}, {0, 0, 100, 100}, 6},
        {"wholly left", {{0, 0, 100, 100}}, {-30, 10, 20, 20}, 0},
        {"wholly below", {{0, 0, 100, 100}}, {10, 100, 20, 20}, 0},
        {"disjoint clips clip everything", {{0, 0, 10, 10}, {50, 50, 10, 10}}, {0, 0, 100, 100}, 0},
        {"narrower than half a pixel", {{10, 10, 0.4f, 50}}, {0, 0, 100, 100}, 0},
        // Each triangle stays one triangle when its points lie within 0.1 of
        // an edge's equation (a·x + b·y + c, scaled by the edge's length: 100).
        {"within the tolerance band", {{0, 0, 100, 100}}, {-0.0005f, 0, 100.001f, 100}, 6},
    };
    for (const ClipCase& test : cases) {
        SCOPED_TRACE(test.name);
        CRendererState state;
        for (const Rect<float>& clip : test.clips)
            state.SetClipPoly(Poly4FromRect(clip));
        std::vector<RENDERVERTEX> vertices =
            QuadVertices(test.quad.x, test.quad.y, test.quad.x + test.quad.width, test.quad.y + test.quad.height);
        const std::vector<RENDERVERTEX> before = vertices;
        unsigned long count = 6;
        state.ClipVerts(vertices.data(), count);
        EXPECT_EQ(count, test.expectedCount);
        // A cut could also happen to yield 6 vertices, so the count alone does not prove that the
        // quad was left alone; the positions are compared too.
        if (count == 6) {
            for (unsigned long i = 0; i < count; ++i) {
                EXPECT_FLOAT_EQ(vertices[i].x, before[i].x);
                EXPECT_FLOAT_EQ(vertices[i].y, before[i].y);
            }
        }
    }
}

// An empty clip is different from no clip: the first drops everything, the second lets everything
// through. The third rectangle contains the whole quad, yet it must not bring anything back once
// the first two have left nothing in common.
TEST(RendererStateTest, AnEmptyClipStaysEmptyUntilItsLevelIsPopped)
{
    CRendererState state;
    state.Push();
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 10, 10)));
    state.SetClipPoly(Poly4FromRect(Rect<float>(50, 50, 10, 10)));
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 100, 100)));
    EXPECT_EQ(state.ClipPolygon().Count(), 0);
    std::vector<RENDERVERTEX> vertices = QuadVertices(0, 0, 5, 5);
    unsigned long count = 6;
    state.ClipVerts(vertices.data(), count);
    EXPECT_EQ(count, 0u);
    state.Pop();
    // count is both input and output and was just set to 0, so it must be filled in again. With
    // the level popped there is no clip left and the quad passes whole.
    count = 6;
    state.ClipVerts(vertices.data(), count);
    EXPECT_EQ(count, 6u);
}

TEST(RendererStateTest, AQuadHalfInsideKeepsTheInsideHalfWithoutStretchingThePicture)
{
    CRendererState state;
    // The clip spans 50 to 150 across and -10 to 110 down, so only its left edge cuts the quad.
    state.SetClipPoly(Poly4FromRect(Rect<float>(50, -10, 100, 120)));
    std::vector<RENDERVERTEX> vertices = QuadVertices(0, 0, 100, 100);
    unsigned long count = 6;
    state.ClipVerts(vertices.data(), count);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(count % 3, 0u);
    EXPECT_NEAR(Area(vertices, count), 50 * 100, 0.5);
    for (unsigned long i = 0; i < count; ++i) {
        EXPECT_GE(vertices[i].x, 50 - 1e-3);
        // The quad is 100 wide and high with coordinates from 0 to 1, so u must stay x / 100 and v
        // must stay y / 100 at the new points as well. At the cut, x = 50 needs u = 0.5; keeping
        // the old corner's 0 would stretch the picture.
        EXPECT_NEAR(vertices[i].u, vertices[i].x / 100, 1e-4);
        EXPECT_NEAR(vertices[i].v, vertices[i].y / 100, 1e-4);
    }
}

TEST(RendererStateTest, AConvexClipCutsTrianglesToItsShape)
{
    CRendererState state;
    // A diamond: the quad's corners on the edge midpoints of (0,0)-(100,100).
    state.SetClipPoly(zu::misc::Poly4FromPoints(Vector<float>(50, 0), Vector<float>(100, 50), Vector<float>(50, 100),
                                                Vector<float>(0, 50)));
    std::vector<RENDERVERTEX> vertices = QuadVertices(0, 0, 100, 100);
    unsigned long count = 6;
    state.ClipVerts(vertices.data(), count);
    // The diamond covers half of the square: 100 · 100 / 2 = 5000. The area shows that nothing
    // inside was lost, and the loop that nothing outside was kept, since a point is in the diamond
    // when its distances from the centre add up to at most 50.
    EXPECT_NEAR(Area(vertices, count), 5000, 0.5);
    for (unsigned long i = 0; i < count; ++i)
        EXPECT_LE(std::fabs(vertices[i].x - 50) + std::fabs(vertices[i].y - 50), 50 + 1e-3);
}

TEST(RendererStateTest, ALineCrossingTheClipIsCutAtItsEdge)
{
    CRendererState state;
    state.SetClipPoly(Poly4FromRect(Rect<float>(0, 0, 100, 100)));
    std::vector<RENDERVERTEX> vertices(CRendererState::kMaxClippedVertices);
    vertices[0] = Vertex(-50, 50, 0, 0);
    vertices[1] = Vertex(50, 50, 1, 0);
    // Two vertices are treated as a line. It runs from x = -50 to 50 and meets the edge x = 0
    // halfway, so the first point moves there with u = 0.5, while the second is inside and keeps
    // its values.
    unsigned long count = 2;
    state.ClipVerts(vertices.data(), count);
    ASSERT_EQ(count, 2u);
    EXPECT_NEAR(vertices[0].x, 0, 1e-4);
    EXPECT_NEAR(vertices[0].u, 0.5f, 1e-4);
    EXPECT_NEAR(vertices[1].x, 50, 1e-4);
    EXPECT_NEAR(vertices[1].u, 1, 1e-4);

    // A line wholly outside one edge of a polygon that is not a rectangle disappears.
    state.SetClipPoly(zu::misc::Poly4FromPoints(Vector<float>(50, 0), Vector<float>(100, 50), Vector<float>(50, 100),
                                                Vector<float>(0, 50)));
    // The new polygon is intersected with the rectangle already set, which contains it, so the
    // diamond itself is the clip. Its upper left edge is x + y = 50; the line reaches a sum of
    // only 20 and stays outside.
    vertices[0] = Vertex(0, 0);
    vertices[1] = Vertex(10, 10);
    count = 2;
    state.ClipVerts(vertices.data(), count);
    EXPECT_EQ(count, 0u);
}

// The sign is that of the cross product of the two sides from the first point: 100 for the first
// triple and -100 for the second. The third gives 10 · 0.001 = 0.01, small enough to count as a
// straight line.
TEST(PolygonClipperTest, OrientationHasAToleranceAroundZero)
{
    typedef CRendererState::PolygonClipper Clipper;
    EXPECT_EQ(Clipper::GetOrientation({0, 0}, {10, 0}, {0, 10}), 1);
    EXPECT_EQ(Clipper::GetOrientation({0, 0}, {0, 10}, {10, 0}), -1);
    EXPECT_EQ(Clipper::GetOrientation({0, 0}, {10, 0}, {20, 0.001f}), 0);
}

TEST(PolygonClipperTest, EitherWindingOfTheClipGivesTheSameResult)
{
    CRendererState::Polygon clockwise, counterClockwise, subject;
    for (const Vector<float>& point : {Vector<float>(0, 0), Vector<float>(10, 0), Vector<float>(10, 10), Vector<float>(0, 10)})
        clockwise.Add(point);
    // Same corners in reverse order, so the two clips differ in winding only.
    for (int i = 3; i >= 0; --i)
        counterClockwise.Add(clockwise[i]);
    for (const Vector<float>& point : {Vector<float>(5, -2), Vector<float>(12, 5), Vector<float>(5, 12), Vector<float>(-2, 5)})
        subject.Add(point);
    CRendererState::Polygon first, second;
    // The clipper does its work in the constructor and writes to its third argument, so a
    // temporary object is enough.
    CRendererState::PolygonClipper(clockwise, subject, first);
    CRendererState::PolygonClipper(counterClockwise, subject, second);
    // Each tip of the diamond lies 2 beyond a side of the square, and that side replaces it with
    // two points. The top one is cut at (3, 0) and (7, 0). Four tips make 8 points, and the cut
    // sides lie 10 apart.
    EXPECT_EQ(first.Count(), 8); // the square's corners cut off the diamond
    EXPECT_EQ(second.Count(), 8);
    EXPECT_NEAR(Bounds(first).width, 10, 1e-4);
    EXPECT_NEAR(Bounds(second).height, 10, 1e-4);
}

} // namespace
} // namespace zu::graphics
