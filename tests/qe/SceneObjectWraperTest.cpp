// The scene-object wrapper: flags kept on the wrapped object, ownership, and
// editor-style drawing in the caller's coordinates.
#include "QuestTestSupport.h"
#include "qe/Area.h"
#include "qe/SceneObjectWraper.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::ProbeObject;
using qe::test::SavedText;
using zu::graphics::Color;
using zu::misc::Vector;

// A probe that reports its destruction.
class MortalProbe : public ProbeObject
{
public:
    explicit MortalProbe(bool& destroyed) : m_Destroyed(destroyed) {}
    ~MortalProbe() override { m_Destroyed = true; }

private:
    bool& m_Destroyed;
};

class Wraper : public CSceneObjectWraper
{
public:
    using CSceneObjectWraper::CSceneObjectWraper;
    CBaseSceneObject* Clone() override { return nullptr; }
};

TEST(SceneObjectWraper, EditorFlagsLiveOnTheWrappedObject)
{
    ProbeObject* const probe = new ProbeObject();
    Wraper wraper(probe);
    wraper.SelectNode(true);
    EXPECT_TRUE(probe->ReadFlag(CBaseSceneObject::FlagSelected));
    EXPECT_TRUE(wraper.IsSelected());
    EXPECT_EQ(wraper.CBaseSceneObject::GetFlags(), 0) << "the wrapper's own word is not used";
    wraper.SetFlags(CBaseSceneObject::FlagExpanded);
    EXPECT_EQ(probe->GetFlags(), CBaseSceneObject::FlagExpanded);
    wraper.RaiseFlag(CBaseSceneObject::FlagNoDrag);
    wraper.ClearFlag(CBaseSceneObject::FlagExpanded);
    EXPECT_EQ(wraper.GetFlags(), CBaseSceneObject::FlagNoDrag);
    EXPECT_EQ(wraper.GetType(), CBaseSceneObject::ObjectType);
    EXPECT_TRUE(wraper.IsParentGroupVisible());
}

TEST(SceneObjectWraper, TheWrappedObjectGoesWithTheWrapper)
{
    bool destroyed = false;
    {
        Wraper wraper(new MortalProbe(destroyed));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(SceneObjectWraper, GeometryAndSavingAreTheWrappedObjects)
{
    ProbeObject* const probe = new ProbeObject();
    probe->SetId("inner");
    probe->SetPos(Vector<float>(10, 20));
    probe->SetSize(Vector<float>(4, 2));
    Wraper wraper(probe);
    EXPECT_EQ(wraper.GetPoly().Points[0], Vector<float>(8, 19));
    EXPECT_EQ(SavedText([&](zu::misc::CXmlElement& root) { wraper.Save(root); }), SavedText(*probe, false));
    Wraper empty(nullptr);
    EXPECT_EQ(SavedText([&](zu::misc::CXmlElement& root) { empty.Save(root); }), "<root />\n");
}

TEST(SceneObjectWraper, DrawsInTheCallersCoordinatesInTheObjectsColour)
{
    zu::graphics::CRenderer renderer;
    ProbeObject* const probe = new ProbeObject();
    probe->SetPos(Vector<float>(10, 20));
    probe->SetColor(Color(1, 2, 3, 200));
    Wraper wraper(probe);
    wraper.Draw(&renderer);
    ASSERT_EQ(probe->colours.size(), 1u);
    EXPECT_EQ(probe->colours[0].a, 200);
    EXPECT_EQ(Vector<float>(5, 5) * probe->matrices[0], Vector<float>(5, 5)) << "no move to the position";

    wraper.SetFlags(CBaseSceneObject::FlagInvisible);
    wraper.Draw(&renderer);
    EXPECT_EQ(probe->colours.size(), 1u) << "invisible";
    wraper.SetFlags(CBaseSceneObject::FlagInvisible | CBaseSceneObject::FlagSelected);
    wraper.Draw(&renderer);
    ASSERT_EQ(probe->colours.size(), 2u);
    EXPECT_EQ(probe->colours[1].a, 100) << "faint while selected";
}

class WraperOutlineTest : public testing::Test
{
protected:
    // Vertices the renderer sends to the device for the wrapper's drawing.
    unsigned long VerticesDrawn(CSceneObjectWraper& wraper)
    {
        const unsigned long before = m_Context.Renderer().GetDevice().GetStatistics().vertices;
        wraper.Draw(&m_Context.Renderer());
        m_Context.Frame();
        return m_Context.Renderer().GetDevice().GetStatistics().vertices - before;
    }

    zu::test::RendererTestContext m_Context{32, 32};
};

TEST_F(WraperOutlineTest, ASelectedObjectIsOutlinedButASelectedAreaIsNot)
{
    ASSERT_TRUE(m_Context.IsReady());
    ProbeObject* const probe = new ProbeObject();
    probe->SetPos(Vector<float>(16.5f, 16.5f));
    probe->SetSize(Vector<float>(10, 6));
    Wraper object(probe);
    EXPECT_EQ(VerticesDrawn(object), 0u);
    object.SelectNode(true);
    EXPECT_EQ(VerticesDrawn(object), 8u) << "four white lines";
    const std::vector<zu::test::Rgba> frame = m_Context.Frame();
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 13), zu::test::Rgba{255, 255, 255, 255}));

    CArea* const area = new CArea();
    CAreaPoint* previous = nullptr;
    for (const Vector<float>& point : {Vector<float>(2, 2), Vector<float>(30, 2), Vector<float>(30, 30)}) {
        const CArea::PointPtr added(new CAreaPoint(point));
        area->InsertPoint(added, previous);
        previous = added.get();
    }
    Wraper wrappedArea(area);
    const unsigned long unselected = VerticesDrawn(wrappedArea);
    EXPECT_GT(unselected, 0u) << "the area draws its contour";
    wrappedArea.SelectNode(true);
    EXPECT_EQ(VerticesDrawn(wrappedArea), unselected);
}

} // namespace
} // namespace qe
