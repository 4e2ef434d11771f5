#pragma once
// The box layout of a widget's children: a tree of boxes, built by Load from
// a widget node and its "hbox", "vbox" and "spacer" elements, that sizes and
// places the child widgets in rows and columns.
//
// A box lays its children out along its main axis (x for a horizontal box,
// y for a vertical one), one after the other without gaps (gaps are spacer
// boxes), inside its insets:
// - flex 0 keeps a child's own extent along the main axis; the space left
//   over is shared among the flexible children in proportion to their flex;
// - align says what happens across the axis: stretch to the available
//   extent, or keep the extent and place at the start, centre or end;
// - pack moves the whole row to the start, centre or end of the main axis;
// - abs_pos leaves a child out of the layout altogether;
// - the minimum size bounds every size the box is given.
//
// A widget's box mirrors the widget's size and insets (refreshed before
// each use) and resizes and moves the widget; a pure box (hbox, vbox,
// spacer) has only its own size and places its children in the coordinates
// of the widget whose box encloses it. A widget owns its box; the enclosing
// box shares it; the link from a box to its widget is a plain pointer that
// the widget clears when it goes.
#include "zu/gui/BaseWidget.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace zu::gui {

class CBaseWidget::CLayoutBox
{
public:
    enum Pack
    {
        PackStart = 0,
        PackCenter = 1,
        PackEnd = 2,
    };

    enum Align
    {
        AlignStretch = 0,
        AlignStart = 1,
        AlignCenter = 2,
        AlignEnd = 3,
    };

    // widget null: a pure box.
    explicit CLayoutBox(CBaseWidget* widget);
    CLayoutBox(const CLayoutBox&) = delete;
    CLayoutBox& operator=(const CLayoutBox&) = delete;

    // Reads the box keys of the node and its child elements: layout
    // elements become pure boxes, registered widget kinds become widgets
    // added to owner (with their boxes taken into this one), anything else
    // is skipped with everything inside it.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates, CBaseWidget* owner);

    // Raises the minimum size and grows the box to it.
    void SetMinSize(float width, float height);
    const zu::misc::Vector<float>& GetMinSize() const { return m_MinSize; }
    // The size, bounded below by the minimum; a widget's box resizes the widget.
    void SetSize(float width, float height);
    // Shares the box's space among its children.
    void UpdateSize();
    // Places the box's children from (x, y); root is the call a widget makes
    // for its own box, which leaves the widget where it is.
    void UpdateOffset(float x, float y, bool root);
    // Fits every box of the subtree to its content, bottom-up.
    void FitSize();
    // FitSize, then UpdateOffset(0, 0, true).
    void UpdateLayout();
    // The content size from the preferred sizes, changing nothing.
    zu::misc::Vector<float> GetPreferredSize() const;
    // Takes the box out of the whole subtree.
    void RemoveBox(const LayoutBoxPtr& box);

    CBaseWidget* GetWidget() const { return m_Widget; }
    const std::vector<LayoutBoxPtr>& GetChildren() const { return m_Children; }
    const zu::misc::Vector<float>& GetSize() const { return m_Size; }
    bool IsHorizontal() const { return m_Horizontal; }
    bool IsAbsPos() const { return m_AbsPos; }
    int GetPack() const { return m_Pack; }
    int GetAlign() const { return m_Align; }
    uint32_t GetFlex() const { return m_Flex; }
    const FloatInsets& GetInsets() const { return m_Insets; }

private:
    friend class CBaseWidget;

    // The widget stops being laid out by this box; the box keeps its last size.
    void DetachWidget(const CBaseWidget* widget);
    // Copies the widget's size and insets into the box.
    void RefreshFromWidget();
    // The current size, refreshed from the widget.
    const zu::misc::Vector<float>& CurrentSize();
    void LoadChildren(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates,
                      CBaseWidget* owner);
    // The box lays out a widget that was removed (it leaves with it at its
    // parent's next update): walks that may run a script hold a copy of the
    // list and pass over such a box.
    bool IsOfRemovedWidget() const;
    // The children that take part in the layout (abs_pos false), held alive
    // while a widget called on the way changes the tree.
    std::vector<LayoutBoxPtr> EligibleChildren() const;
    float Main(const zu::misc::Vector<float>& size) const { return m_Horizontal ? size.x : size.y; }
    float Cross(const zu::misc::Vector<float>& size) const { return m_Horizontal ? size.y : size.x; }
    zu::misc::Vector<float> FromAxes(float main, float cross) const;
    // The width and height that hold children of these sizes and flex
    // values, with the insets; the sizes are the eligible children's.
    zu::misc::Vector<float> ContentSize(const std::vector<zu::misc::Vector<float>>& sizes,
                                        const std::vector<uint32_t>& flexes) const;

    CBaseWidget* m_Widget; // not owning
    std::vector<LayoutBoxPtr> m_Children;
    zu::misc::Vector<float> m_Size;
    zu::misc::Vector<float> m_MinSize;
    bool m_Horizontal = true;
    bool m_AbsPos = false;
    int m_Pack = PackStart;
    int m_Align = AlignStretch;
    uint32_t m_Flex = 0;
    FloatInsets m_Insets;
};

} // namespace zu::gui
