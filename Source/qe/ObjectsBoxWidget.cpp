// The inventory box widget: cells, hover, clicks and drawing.
#include "qe/ObjectsBoxWidget.h"

#include "qe/BaseSceneObject.h"
#include "qe/SceneObject.h"
#include "qe/ScriptRunGuard.h"
#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/ParseNumber.h"

namespace qe {

const zu::gui::loader::WidgetRegisterer<CObjectsBoxWidget> objects_box_widget("objects_box_widget");

CObjectsBoxWidget::CObjectsBoxWidget() : CWidget(IdString(), 0, 0) {}

CObjectsBoxWidget::~CObjectsBoxWidget() = default;

void CObjectsBoxWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CWidget::Load(node, templates);
    // The base class has to load first, because the cell size is derived from the size it reads.
    m_CellHeight = GetSize().y;
    if (node.IsValue("visible_cells_count")) {
        const std::string& text = node.GetValue("visible_cells_count");
        int count = 0;
        // The parse result only decides about this warning. Whether the value is taken depends on
        // what count holds afterwards: zero or less keeps the earlier count, which is 1 on a fresh
        // widget.
        if (!zu::misc::ParseNumber(text, count))
            zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogWarning,
                                             "Inventory widget \"%s\": \"visible_cells_count\" is no clean number: "
                                             "\"%s\"",
                                             GetId().c_str(), text.c_str());
        // No cells would make every cell infinitely wide.
        if (count > 0)
            m_VisibleCellsCount = count;
        else
            zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogError,
                                             "Inventory widget \"%s\": %d visible cells refused, keeping %d",
                                             GetId().c_str(), count, m_VisibleCellsCount);
    }
    // The divisor is at least 1, as the count starts there and only positive values replace it. A
    // width of 400 with 5 cells gives 80 per cell.
    m_CellWidth = GetSize().x / float(m_VisibleCellsCount);
}

int CObjectsBoxWidget::CellAt(const zu::misc::Vector<int>& position) const
{
    if (float(position.x) > GetSize().x || float(position.y) > GetSize().y)
        return -1;
    // Without a width there is nothing to divide by. The count itself is one past the last cell,
    // which IndexOfCell turns into -1.
    if (m_CellWidth <= 0)
        return m_VisibleCellsCount;
    // With cells 80 wide, x = 79 falls in cell 0 and x = 80 in cell 1. In a row of five, x = 400
    // gives 5, which IndexOfCell rejects.
    return zu::misc::TruncateToInt(float(position.x) / m_CellWidth);
}

int CObjectsBoxWidget::IndexOfCell(int cell) const
{
    // The right edge belongs to the widget but to none of its cells: a cell
    // past the row would name an item that is not drawn.
    if (!m_Box || cell < 0 || cell >= m_VisibleCellsCount)
        return -1;
    const long count = long(m_Box->EnumObjects());
    // With first visible index 2, cell 1 stands for item 3, so the box needs at least four items;
    // with three the cell is empty and gives -1.
    const long index = long(m_FirstVisibleIndex) + cell;
    return count != 0 && count >= index + 1 ? int(index) : -1;
}

void CObjectsBoxWidget::SelectObject(int cell)
{
    // Choosing an empty cell stores -1 and so clears the earlier selection.
    m_SelectedIndex = IndexOfCell(cell);
}

void CObjectsBoxWidget::OverObject(int cell)
{
    m_OverIndex = IndexOfCell(cell);
}

CBaseSceneObject* CObjectsBoxWidget::ItemAt(int index) const
{
    if (!m_Box || index < 0)
        return nullptr;
    // The stored index may be older than the box's present contents; GetObject answers null when
    // it now lies past the last item.
    BoxItem* const item = m_Box->GetObject(static_cast<unsigned long>(index));
    return item ? item->Item.get() : nullptr;
}

CBaseSceneObject* CObjectsBoxWidget::GetSelectedObject() const
{
    return ItemAt(m_SelectedIndex);
}

CBaseSceneObject* CObjectsBoxWidget::GetOverObject() const
{
    return ItemAt(m_OverIndex);
}

bool CObjectsBoxWidget::OnMouseMove(const zu::misc::Vector<int>& position, int, bool)
{
    if (float(position.x) > GetSize().x || float(position.y) > GetSize().y)
        return false;
    // The parent's reaction could let go of this widget, so a counted reference is held until the
    // handler returns.
    const boost::intrusive_ptr<CObjectsBoxWidget> self = KeepWhileCounted(this);
    // The index is stored before the parent is told, so that GetOverObject already answers for
    // this move when the parent asks.
    OverObject(CellAt(position));
    if (zu::gui::CBaseWidget* const parent = GetParentWidget())
        parent->OnChildAction("mouse_over", this);
    return true;
}

bool CObjectsBoxWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons, int, bool)
{
    if (float(position.x) > GetSize().x || float(position.y) > GetSize().y)
        return false;
    const boost::intrusive_ptr<CObjectsBoxWidget> self = KeepWhileCounted(this);
    // As with hovering, the selection is set before the notification, because the parent reads it
    // from there.
    SelectObject(CellAt(position));
    if (zu::gui::CBaseWidget* const parent = GetParentWidget())
        parent->OnChildAction("object_selected", this);
    return true;
}

void CObjectsBoxWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    if (!m_Box)
        return;
    int index = 0;
    // The index advances for skipped items too, so an item without a state leaves its cell empty
    // instead of shifting the later ones.
    for (auto items = m_Box->GetObjects(); !items.IsEnd(); items.Next(), ++index) {
        if (index < m_FirstVisibleIndex || index >= m_FirstVisibleIndex + m_VisibleCellsCount)
            continue;
        const CSceneObject* const state = items.Get().InventState.get();
        if (!state)
            continue;
        const zu::misc::Vector<float> position = state->GetPos();
        renderer->PushState();
        // For item 3 with first visible index 2, cell width 80 and state x 100, the shift is 80 +
        // (1 - 100) + 40 = 21. That puts x at 121, one right of the cell's middle at 120.
        renderer->ApplyMatrix(zu::misc::MatrixTranslation(
            float(index - m_FirstVisibleIndex) * m_CellWidth + (1 - position.x) + m_CellWidth * 0.5f,
            m_CellHeight * 0.5f - position.y));
        state->DrawGame(renderer);
        renderer->PopState();
    }
}

void CObjectsBoxWidget::DoUpdate()
{
    if (!m_Box)
        return;
    const int count = int(m_Box->EnumObjects());
    // With 5 cells, 7 items and first index 4, only three cells would be filled, so the index goes
    // back to 2. With 3 items the difference is -2, which becomes 0.
    if (m_FirstVisibleIndex > 0 && count - m_FirstVisibleIndex < m_VisibleCellsCount) {
        const int first = count - m_VisibleCellsCount;
        m_FirstVisibleIndex = first < 0 ? 0 : first;
    }
}

} // namespace qe
