// The inventory box widget: cells from the layout, the item under a point
// and the item clicked, the right edge, the actions its parent gets, where
// each visible item is drawn, and the box it keeps alive.
#include "QuestTestSupport.h"
#include "qe/ObjectsBox.h"
#include "qe/ObjectsBoxWidget.h"
#include "support/LogCapture.h"
#include "zu/gui/WidgetFactory.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::ProbeObject;
using zu::misc::Vector;

// A parent that notes the actions of its children.
class Parent : public zu::gui::CWidget
{
public:
    Parent() : CWidget(IdString(), 0, 0) {}
    // Keeps a copy of the text as a std::string, in order of arrival, so the entries stay valid
    // after the caller's pointer is gone.
    void OnChildAction(const char* action, zu::gui::CWidget* widget) override { actions.push_back(action); }
    std::vector<std::string> actions;
};

boost::intrusive_ptr<CObjectsBoxWidget> LoadWidget(const char* xml)
{
    const boost::intrusive_ptr<CObjectsBoxWidget> widget(new CObjectsBoxWidget());
    // The parsed document is a temporary that lives until the end of this statement, which is long
    // enough for Load but no longer.
    widget->Load(*ParsedXml(xml).Element(), zu::core::CSettingsGroup());
    return widget;
}

// A box of n probe items "item0"..., each at (300, 200) in its scene.
boost::intrusive_ptr<CObjectsBox> BoxOf(int n, std::vector<boost::intrusive_ptr<ProbeObject>>* items = nullptr)
{
    const boost::intrusive_ptr<CObjectsBox> box(new CObjectsBox());
    // Starts as null, which puts item0 at the front; from then on each item goes right after the
    // one before, so index and number agree. The bare pointer stays valid because the box holds
    // the item.
    const CBaseSceneObject* after = nullptr;
    for (int i = 0; i < n; ++i) {
        const boost::intrusive_ptr<ProbeObject> item(new ProbeObject());
        item->SetId(("item" + std::to_string(i)).c_str());
        item->SetPos(Vector<float>(300, 200));
        box->InsertObject(item, after);
        after = item.get();
        if (items)
            items->push_back(item);
    }
    return box;
}

// Five cells across 500 units make each cell 100 wide and 80 high; the points in the tests are
// chosen by these numbers.
const char* const kRow = R"(<widget width="500" height="80" visible_cells_count="5"/>)";

TEST(ObjectsBoxWidgetTest, CellsTellTheItemUnderThePointAndTheOneClicked)
{
    const auto widget = LoadWidget(kRow);
    EXPECT_EQ(widget->GetCellSize(), Vector<float>(100, 80));
    const boost::intrusive_ptr<Parent> parent(new Parent());
    parent->AddWidget(widget);
    std::vector<boost::intrusive_ptr<ProbeObject>> items;
    const auto box = BoxOf(3, &items);
    widget->SetObjectsBox(box.get());

    struct Case
    {
        int x, y;
        int index;
        bool inside;
    };
    // The cell is x divided by 100 without the remainder: 250 gives 2, 99 gives 0. The borders 500
    // and 80 still count as inside, 501 and 81 do not. At 350 the cell is 3, but the box holds
    // only items 0 to 2, so the index is -1.
    const Case cases[] = {
        {250, 40, 2, true}, {0, 0, 0, true}, {99, 80, 0, true}, {100, 10, 1, true},
        {350, 40, -1, true}, // past the last item
        {500, 40, -1, true}, // the right edge belongs to no cell
        {501, 40, -1, false}, {10, 81, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        parent->actions.clear();
        EXPECT_EQ(widget->OnMouseDown(Vector<int>(c.x, c.y), zu::gui::CBaseWidget::MouseButtons(1), 0, false),
                  c.inside);
        EXPECT_EQ(widget->OnMouseMove(Vector<int>(c.x, c.y), 0, false), c.inside);
        // A point outside is turned down by both handlers and the parent hears nothing, so the
        // indices are not compared.
        if (!c.inside) {
            EXPECT_TRUE(parent->actions.empty());
            continue;
        }
        EXPECT_EQ(parent->actions, (std::vector<std::string>{"object_selected", "mouse_over"}));
        EXPECT_EQ(widget->GetSelectedIndex(), c.index);
        EXPECT_EQ(widget->GetOverIndex(), c.index);
        // The sign is tested before the cast, because -1 as a size_t would be a huge index.
        EXPECT_EQ(widget->GetSelectedObject(), c.index < 0 ? nullptr : items[size_t(c.index)].get());
        EXPECT_EQ(widget->GetOverObject(), widget->GetSelectedObject());
    }
    // The over index keeps its value when the mouse leaves.
    widget->OnMouseMove(Vector<int>(150, 40), 0, false);
    // The point (900, 40) is outside, so the move is refused and item 1, found at x 150, stays the
    // one under the mouse.
    widget->OnMouseMove(Vector<int>(900, 40), 0, false);
    EXPECT_EQ(widget->GetOverObject(), items[1].get());
}

TEST(ObjectsBoxWidgetTest, RightEdgeOfAFullRowSelectsNothing)
{
    const auto widget = LoadWidget(kRow);
    // With ten items there is an item 5, which is what 500 / 100 would give. The null below
    // therefore comes from the edge being excluded and not from the box being too short, as it
    // would be with three items.
    const auto box = BoxOf(10);
    widget->SetObjectsBox(box.get());
    widget->SelectObject(5);
    EXPECT_EQ(widget->GetSelectedIndex(), -1) << "item 5 is not drawn";
    EXPECT_TRUE(widget->OnMouseDown(Vector<int>(500, 40), zu::gui::CBaseWidget::MouseButtons(0), 0, false));
    EXPECT_EQ(widget->GetSelectedObject(), nullptr);
}

// A count below one or an empty one falls back to a single cell, so the cell's size stays finite:
// 500 / 1 gives 500 by 80.
TEST(ObjectsBoxWidgetTest, BadCellCountsAreRefusedAndNoBoxIsEmpty)
{
    for (const char* count : {"0", "-2", ""}) {
        SCOPED_TRACE(count);
        zu::test::LogCapture log;
        const auto widget =
            LoadWidget((std::string(R"(<widget width="500" height="80" visible_cells_count=")") + count + "\"/>")
                           .c_str());
        EXPECT_EQ(widget->GetVisibleCellsCount(), 1);
        EXPECT_EQ(widget->GetCellSize(), Vector<float>(500, 80));
        EXPECT_TRUE(log.Contains("refused"));
    }
    const auto widget = LoadWidget(kRow);
    // No box has been set yet. The click must find no item, and DoUpdate must leave the first
    // visible index at 0.
    widget->OnMouseDown(Vector<int>(10, 10), zu::gui::CBaseWidget::MouseButtons(0), 0, false);
    EXPECT_EQ(widget->GetSelectedIndex(), -1);
    EXPECT_EQ(widget->GetSelectedObject(), nullptr);
    widget->DoUpdate();
    EXPECT_EQ(widget->GetFirstVisibleIndex(), 0);
}

TEST(ObjectsBoxWidgetTest, KeepsItsBoxAlive)
{
    const auto widget = LoadWidget(kRow);
    std::vector<boost::intrusive_ptr<ProbeObject>> items;
    {
        // The local pointer ends with this block, after which the widget's own reference is what
        // keeps the box. The items have a second holder in the vector, so only the box itself is
        // put to the test.
        const auto box = BoxOf(2, &items);
        widget->SetObjectsBox(box.get());
    }
    ASSERT_NE(widget->GetObjectsBox(), nullptr);
    widget->OnMouseDown(Vector<int>(150, 40), zu::gui::CBaseWidget::MouseButtons(0), 0, false);
    EXPECT_EQ(widget->GetSelectedObject(), items[1].get());
    // Taking the box away also ends the selection: the item still exists, but the widget no longer
    // returns it.
    widget->SetObjectsBox(nullptr);
    EXPECT_EQ(widget->GetSelectedObject(), nullptr);
}

TEST(ObjectsBoxWidgetTest, DrawsEachVisibleItemInTheMiddleOfItsCell)
{
    zu::test::RendererTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    const auto widget = LoadWidget(kRow);
    std::vector<boost::intrusive_ptr<ProbeObject>> items;
    // Two items more than there are cells, so items 5 and 6 must not be drawn at all; an empty
    // list of matrices shows that.
    const auto box = BoxOf(7, &items);
    widget->SetObjectsBox(box.get());
    widget->Draw(&context.Renderer());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        if (i >= 5) {
            EXPECT_TRUE(items[i]->matrices.empty());
            continue;
        }
        // Exactly one matrix for each visible item means it was drawn once; the check also guards
        // the access to the first entry.
        ASSERT_EQ(items[i]->matrices.size(), 1u);
        // The item, drawn at its own position (300, 200), lands one unit right of its cell's middle.
        const Vector<float> drawn = Vector<float>(0, 0) * items[i]->matrices[0];
        // Cell i begins at i * 100 and its middle is 50 further on, so item 0 lands at 51 and item
        // 4 at 451. The height 40 is half of the cell's 80.
        EXPECT_FLOAT_EQ(drawn.x, float(i) * 100 + 51);
        EXPECT_FLOAT_EQ(drawn.y, 40);
    }
}

TEST(ObjectsBoxWidgetTest, LayoutsCreateItByKind)
{
    const boost::intrusive_ptr<zu::gui::CWidget> widget =
        zu::gui::WidgetFactory::Instance().CreateObject(IdString("objects_box_widget"));
    // The cast gives null both when the factory returns nothing and when it returns another kind
    // of widget, so one check covers both.
    EXPECT_NE(dynamic_cast<CObjectsBoxWidget*>(widget.get()), nullptr);
}

} // namespace
} // namespace qe
