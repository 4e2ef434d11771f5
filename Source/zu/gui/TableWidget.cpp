/*
 * Lays out a grid of cell widgets, draws it with its lines, and scrolls it when there are more
 * rows than table_height. Load builds the rows through LoadRow, then SetSize measures the cells,
 * stores m_RowHeights and m_ColumnWidths and sets up the scroll bar through UpdateScroll.
 * UpdateContentPos places the cells from those two lists and the scroll value, and runs again on
 * each change of the bar. DoDraw takes the lines from the same lists, so after rows are added or
 * removed the table needs FitCells or SetSize.
 */
#include "zu/gui/TableWidget.h"

#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/gui/LayoutBox.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>

namespace zu::gui {

namespace {

constexpr uint32_t kCellImageFlags = zu::graphics::CImage::FlagBoxImage | zu::graphics::CImage::FlagIntDest;

void ShowBack(CImageWidget& back, const CBaseWidget::IdString& texture)
{
    back.SetImage(texture);
    back.GetImage().SetFlags(back.GetImage().GetFlags() | kCellImageFlags);
}

// A missing key leaves the flag as it was; a present one turns it on only for the exact text
// "true".
void ReadFlag(const zu::core::CSettingsGroup& node, const char* key, bool& flag)
{
    if (node.IsValue(key))
        flag = node.GetValue(key) == "true";
}

// Reads 0 past the end, so rows or columns that have not been measured yet take no space.
float At(const std::vector<float>& values, size_t index)
{
    return index < values.size() ? values[index] : 0.0f;
}

} // namespace

void CTableWidget::Cell::SetSize(float width, float height)
{
    m_Width = width;
    m_Height = height;
    if (m_Widget)
        m_Widget->SetSize(width, height);
    if (m_Back)
        m_Back->SetSize(width, height);
}

void CTableWidget::Cell::SetOffset(float x, float y)
{
    if (m_Widget)
        m_Widget->SetOffset(x, y);
    if (m_Back)
        m_Back->SetOffset(x, y);
}

CTableWidget::CTableWidget(const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask)
    , m_Lines(kLinePieces, NoImage())
{
    AddFlags(FlagClipDraw);
}

CTableWidget::~CTableWidget() = default;

// A row is as high as its tallest cell; a column is as wide as its widest cell and takes the
// largest flex found in it. Columns with flex 0 add their width to fixed; the others share the
// rest by flex.
CTableWidget::Measure CTableWidget::MeasureCells() const
{
    Measure measure;
    // A cell's layout may ask a script (a mini-game's preferred size) that
    // changes the table or the cell: the cells are measured as they were,
    // held apart from the table, and a cell removed meanwhile is passed over.
    const std::vector<std::vector<Cell>> rows = m_Rows;
    measure.heights.assign(rows.size(), 0.0f);
    measure.widths.assign(size_t(std::max(m_ColumnsCount, 0)), 0.0f);
    measure.flex.assign(measure.widths.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size() && j < measure.widths.size(); ++j) {
            const Cell& cell = rows[i][j];
            if (!cell.m_Widget || cell.m_Widget->IsRemoved())
                continue;
            zu::misc::Vector<float> preferred(0, 0);
            if (const LayoutBoxPtr box = cell.m_Widget->GetLayoutBox())
                preferred = box->GetPreferredSize();
            measure.heights[i] = std::max(measure.heights[i], preferred.y);
            measure.widths[j] = std::max(measure.widths[j], preferred.x);
            measure.flex[j] = std::max(measure.flex[j], cell.m_Flex);
        }
    for (size_t j = 0; j < measure.widths.size(); ++j) {
        measure.flexSum += measure.flex[j];
        if (measure.flex[j] == 0)
            measure.fixed += measure.widths[j];
    }
    return measure;
}

// table_height counts rows, the title among them: heights 30, 20, 20 and 20 with a table_height of
// 3 show 70. Zero, or a number not below the row count, shows the full table.
float CTableWidget::ShownHeight(const std::vector<float>& heights) const
{
    size_t shown = heights.size();
    if (m_TableHeight > 0 && m_TableHeight < m_RowsCount)
        shown = std::min(shown, size_t(m_TableHeight));
    float height = 0;
    for (size_t i = 0; i < shown; ++i)
        height += heights[i];
    return height;
}

bool CTableWidget::TitleMode() const
{
    return m_HasTitle && m_TableHeight > 0 && m_TableHeight < m_RowsCount;
}

zu::misc::Vector<float> CTableWidget::GetPreferredSize() const
{
    const Measure measure = MeasureCells();
    float flexPart = 0;
    // The flex part must be wide enough for each flex column's share. With flex 1 and 3 and widths
    // 50 and 90 the needs are 50 * 4 / 1 = 200 and 90 * 4 / 3 = 120, so 200 wins.
    for (size_t j = 0; j < measure.widths.size(); ++j)
        if (measure.flex[j] > 0)
            flexPart = std::max(flexPart, measure.widths[j] * float(measure.flexSum) / float(measure.flex[j]));
    float width = flexPart + measure.fixed;
    if (m_Scroll)
        width += m_Scroll->GetSize().x;
    return zu::misc::Vector<float>(width, ShownHeight(measure.heights));
}

void CTableWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    const Measure measure = MeasureCells();
    m_RowHeights = measure.heights;
    m_ColumnWidths = measure.widths;
    // What the fixed columns leave is split by flex: at a width of 240 with 40 fixed, flex 1 and 3
    // get 50 and 150. Fixed columns keep their measured width, and rows keep their measured height
    // whatever height is asked for.
    for (size_t j = 0; j < m_ColumnWidths.size(); ++j)
        if (measure.flex[j] > 0)
            m_ColumnWidths[j] = (width - measure.fixed) * float(measure.flex[j]) / float(measure.flexSum);
    for (size_t i = 0; i < m_Rows.size(); ++i)
        for (size_t j = 0; j < m_Rows[i].size(); ++j)
            m_Rows[i][j].SetSize(At(m_ColumnWidths, j), At(m_RowHeights, i));
    UpdateScroll();
}

void CTableWidget::UpdateScroll()
{
    if (m_ColumnsCount <= 0 || m_RowsCount <= 0)
        return;
    if (m_Scroll && m_TableHeight > 0 && m_TableHeight < m_RowsCount) {
        float total = 0;
        for (float height : m_RowHeights)
            total += height;
        float visible = ShownHeight(m_RowHeights);
        // The title does not scroll, so it is taken off both the total and the visible part: 90
        // and 70 with a title of 30 give a range of 60, a page of 40 and a wheel step of 8. The
        // bar then starts below the title.
        const float title = m_HasTitle ? At(m_RowHeights, 0) : 0.0f;
        total -= title;
        visible -= title;
        m_Scroll->RemFlags(FlagHidden | FlagDisabled);
        m_Scroll->SetMaxValue(total);
        m_Scroll->SetPageSize(visible);
        m_Scroll->SetMouseWheelK(visible * 0.2f);
        m_Scroll->SetOffset(GetSize().x - m_Scroll->GetSize().x, title);
        m_Scroll->SetSize(m_Scroll->GetSize().x, GetSize().y - title);
    } else if (m_Scroll) {
        m_Scroll->SetMaxValue(0);
        m_Scroll->SetPageSize(0);
        m_Scroll->AddFlags(FlagHidden | FlagDisabled);
    }
    UpdateContentPos();
}

void CTableWidget::UpdateContentPos()
{
    // A scroll value moves the rows up. The title stays at 0 but still adds its height, so with
    // heights 30 and 20 and a value of 15 the second row starts at 15.
    float y = m_Scroll ? -m_Scroll->GetValue() : 0.0f;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        float x = 0;
        for (size_t j = 0; j < m_Rows[i].size(); ++j) {
            m_Rows[i][j].SetOffset(x, i == 0 && m_HasTitle ? 0.0f : y);
            x += At(m_ColumnWidths, j);
        }
        y += At(m_RowHeights, i);
    }
}

void CTableWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    ClearTable();
    // Only the address is kept, for AddRow, so the templates must live as long as rows may be
    // added.
    m_Templates = &templates;
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "table_template");
    ReadId(look, "default_back_image", m_DefaultBackImage);

    zu::graphics::CImage lines = ReadImage(look, "lines_image");
    lines.SetFlags(zu::graphics::CImage::FlagIntDest);
    const zu::misc::Vector<float> texture = TextureSize(lines);
    // The pieces sit side by side in equal slots, and each source leaves out a pixel at either
    // side: with slots of 10, piece 2 starts at 21 and is 8 wide.
    const int slot = int(texture.x) / kLinePieces;
    for (int k = 0; k < kLinePieces; ++k) {
        m_Lines[size_t(k)] = lines;
        m_Lines[size_t(k)].SetSourceRect(zu::misc::Rect<int>(k * slot + 1, 0, slot - 2, int(texture.y)));
    }

    if (node.IsValue("table_height"))
        ReadNumber(node, "table_height", m_TableHeight);
    ReadFlag(node, "has_title", m_HasTitle);
    ReadFlag(node, "enable_selection", m_EnableSelection);
    ReadId(node, "selection_back", m_SelectionBack);
    if (m_SelectionBack.empty())
        ReadId(look, "default_selection_back", m_SelectionBack);

    if (!look.GetValue("scroll_template").empty()) {
        if (m_Scroll)
            RemoveWidget(m_Scroll);
        m_Scroll.reset(new CScrollWidget());
        m_Scroll->Load(look, templates);
        m_Scroll->AddFlags(FlagHidden | FlagDisabled);
        m_Scroll->SetButtonValue(35);
    }

    const zu::core::CSettingsGroup& rows = node.GetNamedChild("rows");
    m_RowNodes.clear();
    bool first = true;
    // Script widgets of the cells load inside these walks and may change the tree.
    rows.ForEachChild([&](const zu::core::CSettingsGroup& row) {
        if (row.GetId() != IdString("row"))
            return;
        // A copy of each row node is kept so that AddRow can build the row again after the load.
        m_RowNodes.emplace_back(new zu::core::CSettingsGroup());
        row.CopyTo(*m_RowNodes.back());
        LoadRow(row, templates);
        if (first && m_HasTitle)
            for (Cell& cell : m_Rows.front()) {
                cell.m_Back->SetLayer(LayerAlwaysOnTop);
                cell.m_Widget->SetLayer(LayerAlwaysOnTop);
            }
        first = false;
    });
    // Short rows are filled up with cells that have neither widget nor back, which is why code
    // that walks the cells checks both for null.
    for (std::vector<Cell>& row : m_Rows)
        row.resize(size_t(m_ColumnsCount));

    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);

    if (m_Scroll) {
        m_Scroll->SetValue(0);
        m_Scroll->SetAnchors(AnchorRight | AnchorTop | AnchorBottom);
        m_Scroll->SetOffset(GetSize().x - m_Scroll->GetSize().x, 0);
        m_Scroll->SetSize(0, GetSize().y);
        AddWidget(m_Scroll);
        UpdateScroll();
    }
    CWidget::Load(node, templates);
}

void CTableWidget::LoadRow(const zu::core::CSettingsGroup& rowNode, const zu::core::CSettingsGroup& templates)
{
    std::vector<Cell> row;
    rowNode.ForEachChild([&](const zu::core::CSettingsGroup& cellNode) {
        if (cellNode.GetId() != IdString("cell"))
            return;
        Cell cell;
        cell.m_Widget.reset(new CWidget(IdString(), 0, 0));
        cell.m_Widget->Load(cellNode, templates);
        // Flagged hidden although it is seen: DoDraw draws the cells itself through DrawRowCells,
        // to keep rows, title and lines in its own order.
        cell.m_Widget->AddFlags(FlagHidden);
        ReadId(cellNode, "back_image", cell.m_BackImage);
        if (cell.m_BackImage.empty())
            cell.m_BackImage = m_DefaultBackImage;
        cell.m_Back.reset(new CImageWidget());
        ShowBack(*cell.m_Back, cell.m_BackImage);
        cell.m_Back->AddFlags(FlagHidden);
        ReadNumber(cellNode, "flex", cell.m_Flex);
        AddWidget(cell.m_Back);
        AddWidget(cell.m_Widget);
        row.push_back(cell);
    });
    // The count grows to the longest row; the new cells have no size or place until the next
    // SetSize.
    m_ColumnsCount = std::max(m_ColumnsCount, int(row.size()));
    m_Rows.push_back(std::move(row));
    ++m_RowsCount;
}

void CTableWidget::FitCells()
{
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
}

CWidget* CTableWidget::GetCell(int row, int column)
{
    return const_cast<CWidget*>(static_cast<const CTableWidget*>(this)->GetCell(row, column));
}

const CWidget* CTableWidget::GetCell(int row, int column) const
{
    const Cell* cell = GetCellRecord(row, column);
    return cell ? cell->m_Widget.get() : nullptr;
}

// Rows can be shorter than the column count, since AddRow does not pad them, so the row's own
// length is checked as well.
const CTableWidget::Cell* CTableWidget::GetCellRecord(int row, int column) const
{
    if (row < 0 || row >= m_RowsCount || column < 0 || column >= m_ColumnsCount || size_t(row) >= m_Rows.size() ||
        size_t(column) >= m_Rows[size_t(row)].size())
        return nullptr;
    return &m_Rows[size_t(row)][size_t(column)];
}

// Focus is let go before the cells leave the tree. The row nodes stay, so AddRow can fill the
// emptied table again.
void CTableWidget::ClearTable()
{
    if (m_ColumnsCount != 0 && m_RowsCount != 0)
        SetChildFocused(nullptr);
    for (std::vector<Cell>& row : m_Rows)
        for (Cell& cell : row) {
            if (cell.m_Widget)
                RemoveWidget(cell.m_Widget);
            if (cell.m_Back)
                RemoveWidget(cell.m_Back);
        }
    m_Rows.clear();
    m_ColumnsCount = 0;
    m_RowsCount = 0;
    m_SelectedRow = -1;
}

void CTableWidget::RemoveRow(int row)
{
    if (row < 0 || row >= m_RowsCount)
        return;
    for (Cell& cell : m_Rows[size_t(row)]) {
        if (cell.m_Widget)
            RemoveWidget(cell.m_Widget);
        if (cell.m_Back)
            RemoveWidget(cell.m_Back);
    }
    m_Rows.erase(m_Rows.begin() + row);
    --m_RowsCount;
    // The longest row may have been the one removed, so the count is taken anew.
    m_ColumnsCount = 0;
    for (const std::vector<Cell>& cells : m_Rows)
        m_ColumnsCount = std::max(m_ColumnsCount, int(cells.size()));
    // The selection stays with the row it named.
    if (m_SelectedRow == row)
        m_SelectedRow = -1;
    else if (m_SelectedRow > row)
        --m_SelectedRow;
    UpdateContentPos();
}

// The index counts the rows of the layout, not those now in the table; the new row goes at the
// end, and one index can be used repeatedly.
void CTableWidget::AddRow(unsigned long index)
{
    if (index < m_RowNodes.size() && m_Templates)
        LoadRow(*m_RowNodes[index], *m_Templates);
}

// An empty texture puts back each cell's own image, which is how SelectRow clears the old
// selection.
void CTableWidget::SetRowBacks(int row, const IdString& texture)
{
    if (row < 0 || size_t(row) >= m_Rows.size())
        return;
    for (Cell& cell : m_Rows[size_t(row)])
        if (cell.m_Back)
            ShowBack(*cell.m_Back, texture.empty() ? cell.m_BackImage : texture);
}

// The title cannot be selected, and choosing the same row again tells the parent nothing.
void CTableWidget::SelectRow(int row)
{
    if (row < 0 || row >= m_RowsCount || row == m_SelectedRow || (row == 0 && m_HasTitle))
        return;
    if (m_SelectedRow >= 0)
        SetRowBacks(m_SelectedRow, IdString());
    // Set before the parent is told, so a handler reads the new row; nothing here touches the rows
    // after that call.
    m_SelectedRow = row;
    for (Cell& cell : m_Rows[size_t(row)])
        if (cell.m_Back)
            ShowBack(*cell.m_Back, m_SelectionBack);
    OnRowSelected();
}

void CTableWidget::OnRowSelected()
{
    TellParent(*this, "row_selected");
}

bool CTableWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                               bool broadcast)
{
    if (m_EnableSelection)
        for (size_t i = 0; i < m_Rows.size(); ++i) {
            // The hit test ends before SelectRow runs, so no cell of the row is in use when the
            // parent changes the rows.
            bool hit = false;
            for (const Cell& cell : m_Rows[i])
                if (cell.m_Widget && cell.m_Widget->GetPoly().IsContains(float(position.x), float(position.y)))
                    hit = true;
            // The parent hears each selection and may change the rows.
            if (hit)
                SelectRow(int(i));
        }
    return CWidget::OnMouseDown(position, button, keyboardState, broadcast);
}

bool CTableWidget::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    // Hits are counted first because a parent told of one may change the rows being walked. The
    // title row takes no part.
    int hits = 0;
    for (size_t i = m_HasTitle ? 1 : 0; i < m_Rows.size(); ++i)
        for (const Cell& cell : m_Rows[i])
            if (cell.m_Widget && cell.m_Widget->GetPoly().IsContains(float(position.x), float(position.y)))
                ++hits;
    for (int hit = 0; hit < hits; ++hit)
        TellParent(*this, "table_double_click");
    return CWidget::OnDoubleClick(position, keyboardState, broadcast);
}

bool CTableWidget::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState,
                                bool broadcast)
{
    // The scroll bar gets only the wheel moves that the base class did not take.
    if (CWidget::OnMouseWheel(position, delta, keyboardState, broadcast))
        return true;
    return PassWheelToScroll(m_Scroll.get(), position, delta, keyboardState, broadcast);
}

void CTableWidget::OnChildAction(const char* action, CWidget* widget)
{
    CWidget::OnChildAction(action, widget);
    if (m_Scroll && widget == m_Scroll.get() && IsAction(action, "value_changed"))
        UpdateContentPos();
}

void CTableWidget::DrawRowCells(zu::graphics::CRenderer* renderer, size_t row) const
{
    for (const Cell& cell : m_Rows[row]) {
        if (cell.m_Back)
            cell.m_Back->Draw(renderer);
        if (cell.m_Widget)
            cell.m_Widget->Draw(renderer);
    }
}

void CTableWidget::DrawPiece(zu::graphics::CRenderer* renderer, int piece, float x, float y, float width,
                             float height) const
{
    const zu::graphics::CImage& image = m_Lines[size_t(piece)];
    if (!image.GetTexture())
        return;
    image.Draw(renderer, zu::misc::Rect<float>(x, y, width, height));
}

void CTableWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CWidget::DoDraw(renderer);
    // The first piece's source sets the thickness of the lines: a for upright ones and b for level
    // ones, both 0 without a source.
    const zu::graphics::CImage& corner = m_Lines[0];
    const float a = corner.HasSourceRect() ? float(corner.GetSourceRect().width) : 0.0f;
    const float b = corner.HasSourceRect() ? float(corner.GetSourceRect().height) : 0.0f;
    float width = 0;
    for (size_t j = 0; j < size_t(std::max(m_ColumnsCount, 0)); ++j)
        width += At(m_ColumnWidths, j);
    float height = 0;
    for (size_t i = 0; i < m_Rows.size(); ++i)
        height += At(m_RowHeights, i);
    std::vector<float> heights(m_Rows.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = At(m_RowHeights, i);
    const float shown = ShownHeight(heights);
    const float offset = m_Scroll && !(m_Scroll->GetFlags() & FlagDisabled) ? -m_Scroll->GetValue() : 0.0f;
    std::vector<float> rowLines;
    float y = offset;
    // Only the lines between rows: heights 30, 20 and 20 with an offset of -15 give 15 and 35. The
    // outer edges belong to the frame.
    for (size_t i = 0; i + 1 < m_Rows.size(); ++i) {
        y += heights[i];
        rowLines.push_back(y);
    }
    std::vector<float> columnLines;
    float x = 0;
    for (size_t j = 0; j + 1 < size_t(std::max(m_ColumnsCount, 0)); ++j) {
        x += At(m_ColumnWidths, j);
        columnLines.push_back(x);
    }

    const bool title = TitleMode() && !m_Rows.empty();
    // The title is drawn with its lines before the clip is set; what follows is then held below
    // it, so scrolled rows and their lines cannot cover it.
    if (title) {
        const float h0 = heights[0];
        DrawRowCells(renderer, 0);
        DrawPiece(renderer, 9, 0, 0, width, b);
        DrawPiece(renderer, 11, 0, 0, a, shown);
        DrawPiece(renderer, 12, width - a, 0, a, shown);
        DrawPiece(renderer, 13, 0, h0 - b / 2, width, b);
        for (float line : columnLines) {
            DrawPiece(renderer, 14, line - a / 2, 0, a, h0);
            DrawPiece(renderer, 8, line - a / 2, h0 - b / 2, a, b);
        }
        DrawPiece(renderer, 4, 0, h0 - b / 2, a, b);
        DrawPiece(renderer, 6, width - a, h0 - b / 2, a, b);
        renderer->PushState();
        renderer->SetClipPoly(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, h0, width, shown - h0)));
    }
    // Goes from the last row up, so a cell that reaches past its row lies over the one below; row
    // 0 is left out when already drawn as the title.
    for (size_t i = m_Rows.size(); i > (title ? 1u : 0u); --i)
        DrawRowCells(renderer, i - 1);
    for (float line : rowLines)
        DrawPiece(renderer, 13, 0, line - b / 2, width, b);
    // Upright lines move with the rows and run over their full height; clipping cuts off what is
    // out of view.
    for (float line : columnLines)
        DrawPiece(renderer, 14, line - a / 2, offset, a, height);
    for (float row : rowLines)
        for (float column : columnLines)
            DrawPiece(renderer, 8, column - a / 2, row - b / 2, a, b);
    // The frame keeps to the shown height and does not scroll. Its corners come last, over the
    // ends of the edges.
    DrawPiece(renderer, 9, 0, 0, width, b);
    DrawPiece(renderer, 10, 0, shown - b, width, b);
    DrawPiece(renderer, 11, 0, 0, a, shown);
    DrawPiece(renderer, 12, width - a, 0, a, shown);
    for (float line : columnLines) {
        DrawPiece(renderer, 5, line - a / 2, 0, a, b);
        DrawPiece(renderer, 7, line - a / 2, shown - b, a, b);
    }
    for (float line : rowLines) {
        DrawPiece(renderer, 4, 0, line - b / 2, a, b);
        DrawPiece(renderer, 6, width - a, line - b / 2, a, b);
    }
    DrawPiece(renderer, 0, 0, 0, a, b);
    DrawPiece(renderer, 1, width - a, 0, a, b);
    DrawPiece(renderer, 3, width - a, shown - b, a, b);
    DrawPiece(renderer, 2, 0, shown - b, a, b);
    // Undoes the PushState made for the title's clip, so both must hang on the same condition.
    if (title)
        renderer->PopState();
}

} // namespace zu::gui
