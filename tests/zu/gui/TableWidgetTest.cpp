// The table: rows and columns from the cells' sizes and flex weights, row
// selection by script and by the mouse with the selection following its row,
// scrolling under a fixed title row, and the grid read back from a real
// context.
#include "zu/gui/TableWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CTableWidget;
using zu::misc::Vector;
using zu::test::Rgba;

namespace {

// The 'grid' template has a line texture but no scroll bar, and 'scrolled' has a bar but no lines,
// so each test picks the part it needs.
const char* const kTemplates =
    "<scroll_template id='bar' thumb_image='states' back_image='frame' top_image='states' bottom_image='states'/>"
    "<table_template id='grid' default_back_image='frame' default_selection_back='tip' lines_image='lines'/>"
    "<table_template id='scrolled' default_back_image='frame' scroll_template='bar' thumb_image='states' "
    "back_image='frame' top_image='states' bottom_image='states'/>";

// count rows of the given cells each.
std::string Rows(int count, const std::string& cells = "<cell width='20' height='10'/><cell width='30' height='10'/>")
{
    // With the default cells a table is 20 + 30 = 50 wide and 10 high per row, the sizes most
    // tests count with.
    std::string rows = "<named_object name='rows'><rows>";
    for (int i = 0; i < count; ++i)
        rows += "<row>" + cells + "</row>";
    return rows + "</rows></named_object>";
}

// Loads tables into a probe host that passes mouse events to them and records their actions.
// Tables loaded earlier in a test stay in the host beside the new one.
class TableWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    boost::intrusive_ptr<CTableWidget> Load(const std::string& attributes, const std::string& rows)
    {
        // Replaces the layout of the table loaded before, so only the latest table still has its
        // nodes.
        m_Layout.reset(new zu::test::Layout(kTemplates, "<table_widget id='table' " + attributes + ">" + rows +
                                                            "</table_widget>"));
        const boost::intrusive_ptr<CTableWidget> table(new CTableWidget());
        table->Load(m_Layout->Node(), m_Layout->Templates());
        m_Host->AddWidget(table);
        m_Host->actions.clear();
        return table;
    }

    // Declared before the host, so it is destroyed after the host.
    std::unique_ptr<zu::test::Layout> m_Layout;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

// GetCellsCount gives columns first, then rows, while GetCell takes the row first. So cell (3, 1)
// is in the fourth row and second column, at x 20 and y 30. Indices past the end give null.
TEST_F(TableWidgetTest, ColumnsAndRowsFollowTheCellsAndTheirFlex)
{
    const auto table = Load("table_template='grid'", Rows(4) + "");
    EXPECT_EQ(table->GetCellsCount(), Vector<int>(2, 4));
    EXPECT_EQ(table->GetSize(), Vector<float>(50, 40));
    EXPECT_EQ(table->GetCell(3, 1)->GetOffset(), Vector<float>(20, 30));
    EXPECT_EQ(table->GetCell(4, 0), nullptr);
    EXPECT_EQ(table->GetCell(0, 2), nullptr);

    const auto flexed = Load("table_template='grid'", Rows(1, "<cell width='10' height='5' flex='1'/>"
                                                              "<cell width='10' height='5' flex='2'/>"
                                                              "<cell width='50' height='5'/>"));
    // The fixed column keeps its 50, and the other 300 are shared by weight, 1 to 2, giving 100
    // and 200. The flexible cells' own width of 10 is not added on top.
    flexed->SetSize(350, 5);
    EXPECT_EQ(flexed->GetColumnWidths(), (std::vector<float>{100, 200, 50}));

    const auto padded = Load("table_template='grid'",
                             "<named_object name='rows'><rows><row><cell width='5' height='5'/><cell width='5' "
                             "height='5'/></row><row><cell width='5' height='5'/></row></rows></named_object>");
    EXPECT_EQ(padded->GetCellsCount(), Vector<int>(2, 2));
    EXPECT_EQ(padded->GetCell(1, 1), nullptr) << "a short row is padded with filler cells";

    // A table without rows still reserves the width of its scroll bar.
    const auto empty = Load("table_template='scrolled'", "");
    EXPECT_EQ(empty->GetPreferredSize(), Vector<float>(empty->GetScroll()->GetSize().x, 0));
}

TEST_F(TableWidgetTest, TheSelectionFollowsItsRow)
{
    const auto table = Load("table_template='grid' has_title='true'", Rows(5));
    const auto back = [&](int row) { return table->GetCellRecord(row, 0)->m_Back->GetImage().GetTexture(); };
    // Rows 1 and 2 share the default background, so this one texture serves to check both of them.
    const auto* own = back(1);
    // The title row, a negative row and the row just past the last are all refused, without a
    // report.
    for (int row : {0, -1, 5}) {
        table->SelectRow(row);
        EXPECT_EQ(table->GetSelectedRow(), -1) << row;
    }
    EXPECT_TRUE(m_Host->actions.empty());
    table->SelectRow(1);
    table->SelectRow(2);
    // Selecting the row that is already selected reports nothing, so three calls leave two
    // actions.
    table->SelectRow(2);
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"row_selected:table", "row_selected:table"}));
    EXPECT_EQ(back(1), own) << "the old row gets its own background back";
    EXPECT_NE(back(2), own) << "the selected row shows the selection background";

    table->RemoveRow(0);
    EXPECT_EQ(table->GetSelectedRow(), 1) << "a row removed above moves the selection up";
    // Four rows are left, so this removes the last one, below the selection, and the selected
    // number stays.
    table->RemoveRow(3);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    table->RemoveRow(1);
    EXPECT_EQ(table->GetSelectedRow(), -1) << "removing the selected row clears the selection";
    // A row that does not exist is ignored: three of the five rows are gone and two remain.
    table->RemoveRow(7);
    EXPECT_EQ(table->GetCellsCount(), Vector<int>(2, 2));

    table->AddRow(0);
    EXPECT_EQ(table->GetCellsCount(), Vector<int>(2, 3));
    table->ClearTable();
    EXPECT_EQ(table->GetCellsCount(), Vector<int>(0, 0));
}

TEST_F(TableWidgetTest, APressSelectsTheRowOnlyWhenSelectionIsEnabled)
{
    const auto table = Load("table_template='grid'", Rows(3));
    zu::test::SendMouse(*m_Host, zu::test::MouseDown, Vector<int>(25, 15));
    EXPECT_EQ(table->GetSelectedRow(), -1);

    // Placed at x 100 because the first table is still in the host and covers x 0 to 50.
    const auto selecting = Load("table_template='grid' enable_selection='true' x='100'", Rows(3));
    // Rows are 10 high, so y 15 falls in row 1.
    zu::test::SendMouse(*m_Host, zu::test::MouseDown, Vector<int>(125, 15));
    EXPECT_EQ(selecting->GetSelectedRow(), 1);
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"row_selected:table"}));
    selecting->OnDoubleClick(Vector<int>(25, 25), 0, false);
    EXPECT_EQ(m_Host->actions.back(), "table_double_click:table");
}

TEST_F(TableWidgetTest, BodyRowsScrollUnderTheTitleRow)
{
    // The bar's maximum is the height of the nine body rows, 90, and its page the two of them in
    // view, 20. The title row counts in neither.
    const auto table = Load("table_template='scrolled' has_title='true' table_height='3'", Rows(10));
    const auto& bar = table->GetScroll();
    ASSERT_TRUE(bar);
    EXPECT_EQ(table->GetSize().y, 30) << "three rows shown, the title included";
    EXPECT_FALSE(bar->GetFlags() & CTableWidget::FlagHidden);
    EXPECT_EQ(bar->GetMaxValue(), 90);
    EXPECT_EQ(bar->GetPageSize(), 20);
    bar->SetValue(20);
    // Row 3 would lie at y 30; scrolled by 20 it comes to 10, right under the title row.
    EXPECT_EQ(table->GetCell(3, 0)->GetOffset(), Vector<float>(0, 10)) << "row 3 moved up by 20";
    EXPECT_EQ(table->GetCell(0, 0)->GetOffset(), Vector<float>(0, 0)) << "the title row stays";
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"value_changed:scrolled"})) << "passed on to the parent";

    // A table_height of 0 shows all rows, so the bar is hidden and disabled, yet its width still
    // counts in the preferred size.
    const auto all = Load("table_template='scrolled' table_height='0'", Rows(3));
    EXPECT_TRUE(all->GetScroll()->GetFlags() & CTableWidget::FlagHidden);
    EXPECT_TRUE(all->GetScroll()->GetFlags() & CTableWidget::FlagDisabled);
    EXPECT_EQ(all->GetPreferredSize().x, 50 + all->GetScroll()->GetSize().x);
}

// Two by two cells of 40 × 20 make a table of 80 × 40. The samples at cell centres must show the
// background, and those at x 40, y 20 and near the edges the lines drawn over it.
TEST_F(TableWidgetTest, TheGridIsDrawnOverTheCells)
{
    zu::test::GuiDrawingContext context(120, 60);
    ASSERT_TRUE(context.IsReady());
    const auto table = Load("table_template='grid'", Rows(2, "<cell width='40' height='20'/><cell width='40' height='20'/>"));
    const auto& piece = table->GetLinePiece(3);
    EXPECT_EQ(piece.GetSourceRect().x, 31);
    EXPECT_EQ(piece.GetSourceRect().width, 8);
    table->Draw(&context.Renderer());
    const std::vector<Rgba> frame = context.Frame();
    const Rgba red{255, 0, 0, 255};
    const Rgba blue{0, 0, 255, 255};
    EXPECT_EQ(context.At(frame, 20, 10), blue) << "a cell's background";
    EXPECT_EQ(context.At(frame, 60, 30), blue);
    EXPECT_EQ(context.At(frame, 20, 20), red) << "the row separator";
    EXPECT_EQ(context.At(frame, 40, 10), red) << "the column separator";
    EXPECT_EQ(context.At(frame, 20, 1), red) << "the top border";
    EXPECT_EQ(context.At(frame, 2, 10), red) << "the left border";
    EXPECT_EQ(context.At(frame, 60, 38), red) << "the bottom border";
    // This point is inside the 120 × 60 frame but past the table's right edge at 80.
    EXPECT_EQ(context.At(frame, 100, 30), (Rgba{0, 0, 0, 255})) << "nothing beyond the table";

    const auto plain = Load("table_template='scrolled'", Rows(1, "<cell width='40' height='20'/>"));
    EXPECT_FALSE(plain->GetLinePiece(0).GetTexture()) << "no lines texture, no grid";
}

} // namespace
