#pragma once
// The inventory box widget: shows an inventory box as one row of equal
// cells, one item per cell from the first visible index on, and tells its
// parent "mouse_over" after every mouse move inside it and
// "object_selected" after every click inside it (any button); the parent
// then asks for the item under the mouse or the one clicked. The cells are
// fixed by the layout: the widget's width divided by "visible_cells_count"
// (1 when absent), and its height.
//
// A point belongs to the widget up to and including its right and bottom
// edges; a point on the right edge lies in no cell. Each item's inventory
// state is drawn with its position one unit right of its cell's middle.
// The selected and over indexes are item positions at the time of the
// event: inserting or removing items does not move them.
//
// The widget holds its box by a counted reference, so the box lives while
// it is shown. Layouts create it by the kind "objects_box_widget".
#include "qe/ObjectsBox.h"
#include "zu/gui/Widget.h"
#include "zu/gui/WidgetFactory.h"

#include <boost/intrusive_ptr.hpp>

namespace qe {

class CBaseSceneObject;

class CObjectsBoxWidget : public zu::gui::CWidget
{
public:
    // An empty id, layer 0, no broadcast events, no box, one cell.
    CObjectsBoxWidget();
    ~CObjectsBoxWidget() override;

    void SetObjectsBox(CObjectsBox* box) { m_Box = box; }
    CObjectsBox* GetObjectsBox() const { return m_Box.get(); }
    // The item object at the selected (over) index; null for none.
    CBaseSceneObject* GetSelectedObject() const;
    CBaseSceneObject* GetOverObject() const;
    // The item index shown in the cell, or -1 when the cell shows no item.
    void SelectObject(int cell);
    void OverObject(int cell);

    int GetSelectedIndex() const { return m_SelectedIndex; }
    int GetOverIndex() const { return m_OverIndex; }
    int GetFirstVisibleIndex() const { return m_FirstVisibleIndex; }
    int GetVisibleCellsCount() const { return m_VisibleCellsCount; }
    const zu::misc::Vector<float> GetCellSize() const { return zu::misc::Vector<float>(m_CellWidth, m_CellHeight); }

    // The widget's keys, then the cells from its size and "visible_cells_count".
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // The visible items' inventory states; no children, no frame.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    // Pulls the first visible index back after items went away.
    void DoUpdate() override;

private:
    // The cell under the widget point; -1 outside the widget or its cells.
    int CellAt(const zu::misc::Vector<int>& position) const;
    int IndexOfCell(int cell) const;
    CBaseSceneObject* ItemAt(int index) const;

    boost::intrusive_ptr<CObjectsBox> m_Box;
    float m_CellWidth = 0;
    float m_CellHeight = 0;
    int m_VisibleCellsCount = 1;
    int m_FirstVisibleIndex = 0;
    int m_SelectedIndex = -1;
    int m_OverIndex = -1;
};

// The layout kind "objects_box_widget".
extern const zu::gui::loader::WidgetRegisterer<CObjectsBoxWidget> objects_box_widget;

} // namespace qe
