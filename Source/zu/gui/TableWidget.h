#pragma once
// The table: rows of cells in a grid. Each cell is a container widget built
// from a "cell" node with a background image behind it; columns and rows
// follow the cells' preferred sizes and a per-column flex weight. Row 0 can
// be a fixed title row, a vertical scroll bar shows when fewer rows are
// shown than held, a press can select a whole row, and the grid lines come
// from one texture cut into 15 pieces. It tells its parent "row_selected"
// and "table_double_click" and passes on every action of its children.
// Layouts create it with the tag "table_widget".
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/ScrollWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace zu::gui {

class CTableWidget : public CWidget
{
public:
    struct Cell
    {
        boost::intrusive_ptr<CWidget> m_Widget;
        boost::intrusive_ptr<CImageWidget> m_Back;
        int m_Flex = 0;
        IdString m_BackImage;
        float m_Width = 0;
        float m_Height = 0;

        void SetSize(float width, float height);
        void SetOffset(float x, float y);
    };

    // The pieces the lines texture is cut into.
    static constexpr int kLinePieces = 15;

    explicit CTableWidget(const IdString& id = IdString(), uint32_t layer = 0, int broadcastMask = 0);
    ~CTableWidget() override;

    void SetSize(float width, float height) override;
    zu::misc::Vector<float> GetPreferredSize() const override;
    void OnChildAction(const char* action, CWidget* widget) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // Tells the parent "row_selected".
    virtual void OnRowSelected();

    // The content of the cell; null for a filler cell or outside the table.
    CWidget* GetCell(int row, int column);
    const CWidget* GetCell(int row, int column) const;
    // Appends a row built from a "row" node; the next FitCells lays it out.
    void LoadRow(const zu::core::CSettingsGroup& rowNode, const zu::core::CSettingsGroup& templates);
    void FitCells();
    // x columns, y rows (title included).
    zu::misc::Vector<int> GetCellsCount() const { return zu::misc::Vector<int>(m_ColumnsCount, m_RowsCount); }
    void ClearTable();
    void SelectRow(int row);
    int GetSelectedRow() const { return m_SelectedRow; }
    // Appends a copy of the index-th "row" node of the last Load.
    void AddRow(unsigned long index);
    // The selection follows its row; removing the selected row clears it.
    void RemoveRow(int row);
    void UpdateScroll();
    void UpdateContentPos();

    const boost::intrusive_ptr<CScrollWidget>& GetScroll() const { return m_Scroll; }
    const zu::graphics::CImage& GetLinePiece(int piece) const { return m_Lines[piece]; }
    const std::vector<float>& GetColumnWidths() const { return m_ColumnWidths; }
    const std::vector<float>& GetRowHeights() const { return m_RowHeights; }
    const Cell* GetCellRecord(int row, int column) const;

protected:
    void DoDraw(zu::graphics::CRenderer* renderer) const override;

private:
    struct Measure
    {
        std::vector<float> heights;
        std::vector<float> widths;
        std::vector<int> flex;
        int flexSum = 0;
        float fixed = 0;
    };
    Measure MeasureCells() const;
    float ShownHeight(const std::vector<float>& heights) const;
    bool TitleMode() const;
    void SetRowBacks(int row, const IdString& texture);
    void DrawRowCells(zu::graphics::CRenderer* renderer, size_t row) const;
    void DrawPiece(zu::graphics::CRenderer* renderer, int piece, float x, float y, float width,
                   float height) const;

    std::vector<std::vector<Cell>> m_Rows;
    IdString m_DefaultBackImage;
    int m_ColumnsCount = 0;
    int m_RowsCount = 0;
    std::vector<float> m_ColumnWidths;
    std::vector<float> m_RowHeights;
    int m_TableHeight = 0;
    boost::intrusive_ptr<CScrollWidget> m_Scroll;
    bool m_HasTitle = false;
    bool m_EnableSelection = false;
    IdString m_SelectionBack;
    int m_SelectedRow = -1;
    std::vector<zu::graphics::CImage> m_Lines;
    std::vector<std::unique_ptr<zu::core::CSettingsGroup>> m_RowNodes;
    const zu::core::CSettingsGroup* m_Templates = nullptr;
};

} // namespace zu::gui
