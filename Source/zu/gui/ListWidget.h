#pragma once
// A vertical list of single text lines over a background image, with an
// optional vertical scroll bar at its right edge. One line can be selected
// (drawn over a filled highlight), any other line under the mouse takes the
// hover colour, and a click selects a line and tells the parent
// "line_selected".
// Layouts create it with the tag "list_widget"; the combo box drops one down.
//
// The lines are labels the list owns, places and draws itself: they are
// not children in the widget tree. The scroll bar counts in lines.
#include "zu/graphics/Color.h"
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ScrollWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>
#include <map>
#include <string>
#include <vector>

namespace zu::graphics {
class CFont;
}

namespace zu::gui {

class CListWidget : public CWidget
{
public:
    // Of a fixed type, as scripts pass any number for it.
    enum ListColors : int
    {
        ListColorTextNormal = 0,
        ListColorTextSelected = 1,
        ListColorTextOver = 2,
        ListColorSelection = 3,
    };

    // The list always hears mouse moves and releases in the broadcast pass,
    // which keeps the hover colour right when the mouse leaves it. A scroll
    // bar, when given, starts hidden at value 0 along the right edge.
    CListWidget(const zu::graphics::CImage& back, const boost::intrusive_ptr<CScrollWidget>& scroll,
                const zu::graphics::CFont* font, const IdString& id, uint32_t layer, int broadcastMask);
    // No image, scroll bar or font: the form layouts create.
    CListWidget();

    // Lines. Nothing is added without a font.
    void AddLine(const std::wstring& text);
    // The selection follows the removed line and is reported when it moves.
    void RemoveLine(unsigned long index);
    // The selected index stays as it was.
    void ClearLines();
    void SetLine(unsigned long index, const std::wstring& text);
    // Empty for an index past the end.
    std::wstring GetLine(unsigned long index) const;
    // The first line of exactly that text; -1 when none.
    int FindLine(const std::wstring& text) const;
    unsigned long EnumLines() const { return static_cast<unsigned long>(m_Lines.size()); }

    // -1 clears the selection; an index past the end changes nothing.
    // With notify, reported even when the same line was selected.
    void SelectLine(int index, bool notify);
    int GetSelectedLine() const { return m_SelectedLine; }
    int GetOverLine() const { return m_OverLine; }
    // Tells the parent "line_selected".
    virtual void OnLineSelected();

    // Seen at the next recolouring.
    void SetListColors(ListColors slot, const zu::graphics::Color& colour) { m_Colors[slot] = colour; }
    // Opaque white for a slot never set.
    zu::graphics::Color GetListColor(ListColors slot) const;
    void SetLineJustifications(JustificationH horizontal, JustificationV vertical);
    // Each line in the colour of its state: selected, under the mouse,
    // normal. The selected line keeps its colour under the mouse: it stands
    // on the highlight, which only the selected colour is chosen to read on.
    void UpdateLinesColors();

    // The lines the preferred height makes room for; 0 or less gives 5.
    void SetListHeight(int lines);
    // The insets and n lines; 0 without a font.
    float CalcHeightToFitLines(unsigned long count) const;
    float GetScrollWidth() const;
    // Nothing without a scroll bar or while it is disabled.
    void ScrollToLine(int line);
    int GetScrollLine() const;
    float GetScrollOffset() const { return m_ScrollOffset; }
    const boost::intrusive_ptr<CScrollWidget>& GetScroll() const { return m_Scroll; }
    const boost::intrusive_ptr<CImageWidget>& GetBackground() const { return m_Back; }
    const zu::graphics::CFont* GetFont() const { return m_Font; }
    const boost::intrusive_ptr<CLabelWidget>& GetLineWidget(unsigned long index) const { return m_Lines[index]; }
    // Font height and line insets.
    float GetLineHeight() const;

    // Places and sizes the lines in rows from the top inset, moved up by the
    // scroll offset.
    void UpdateLines();
    // Shows the scroll bar when the lines do not fit and sets its range.
    void UpdateScroll();

    void SetSize(float width, float height) override;
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The scroll bar's "value_changed" scrolls the lines.
    void OnChildAction(const char* action, CWidget* widget) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // A click on a line selects it.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // Goes to the scroll bar, shown or not.
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    // The look from the "list_template", the lines and the selection from the node.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // Background and scroll bar, then within the insets the highlight and the lines.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;

private:
    // The first line that holds the point, moved left by the left inset; -1 for none.
    int LineAt(const zu::misc::Vector<int>& position) const;
    // Places the background and the scroll bar at the list's size and adds them.
    void AddParts();

    boost::intrusive_ptr<CScrollWidget> m_Scroll;
    boost::intrusive_ptr<CImageWidget> m_Back;
    const zu::graphics::CFont* m_Font;
    std::vector<boost::intrusive_ptr<CLabelWidget>> m_Lines;
    std::map<int, zu::graphics::Color> m_Colors;
    int m_ListHeight = 5;
    JustificationH m_JustificationH = JustifyCenterH;
    JustificationV m_JustificationV = JustifyCenterV;
    int m_SelectedLine = -1;
    int m_OverLine = -1;
    float m_ScrollOffset = 0;
    IdString m_SoundOnSelect;
    FloatInsets m_LabelInsets;
};

} // namespace zu::gui
