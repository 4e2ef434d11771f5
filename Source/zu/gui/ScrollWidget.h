#pragma once
// The scroll bar, vertical or horizontal: a track image, a thumb button
// dragged along it and two end buttons ("top" at the start, "bottom" at the
// end). It holds a value from 0 to the maximum less the page size, sizes
// and places the thumb to show value and page, pages on a click on the
// track, steps on the end buttons, follows the mouse wheel, and tells its
// parent "value_changed" on every change. Layouts create it with the tag
// "scroll_widget"; lists and edit fields use it as a part.
//
// Along the bar's axis (y of a vertical bar, x of a horizontal one) the
// parts lie top button, track, bottom button; the thumb moves over the track.
#include "zu/graphics/Image.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CScrollWidget : public CWidget
{
public:
    // The bar always hears mouse moves and releases in the broadcast pass,
    // so a drag of the thumb follows the mouse anywhere in the window. Its
    // size comes from the parts' images.
    CScrollWidget(const zu::graphics::CImage& back, const zu::graphics::CImage& thumb,
                  const zu::graphics::CImage& top, const zu::graphics::CImage& bottom, bool vertical,
                  const IdString& id, uint32_t layer, int broadcastMask);
    // Four images without texture, vertical: the form layouts create.
    CScrollWidget();

    // Held within 0..maximum − page; reports the value even when unchanged.
    void SetValue(float value);
    float GetValue() const { return m_Value; }
    float GetMaxValue() const { return m_MaxValue; }
    float GetPageSize() const { return m_PageSize; }
    // At least 1. The value keeps its fraction of the range and is then held
    // within the new range, without a report.
    void SetMaxValue(float maxValue);
    // Held within 1..maximum; the value is not reported.
    void SetPageSize(float pageSize);
    // The step of one press of an end button.
    void SetButtonValue(float step) { m_ButtonValue = step; }
    float GetButtonValue() const { return m_ButtonValue; }
    // The step of one unit of wheel delta.
    void SetMouseWheelK(float factor) { m_MouseWheelK = factor; }
    float GetMouseWheelK() const { return m_MouseWheelK; }
    bool IsVertical() const { return m_Vertical; }

    // Tells the parent "value_changed".
    virtual void OnValueChanged();

    // The thumb's length shows the page's share of the track; then its place.
    void UpdateThumbSize();
    // The thumb's leading edge shows the value's share of the track.
    void UpdateThumbPos();

    const boost::intrusive_ptr<CButtonWidget>& GetThumb() const { return m_Thumb; }
    const boost::intrusive_ptr<CButtonWidget>& GetTopButton() const { return m_TopButton; }
    const boost::intrusive_ptr<CButtonWidget>& GetBottomButton() const { return m_BottomButton; }
    const boost::intrusive_ptr<CImageWidget>& GetTrack() const { return m_Back; }

    // The thickness of a bar that has one stays; the parts follow their anchors.
    void SetSize(float width, float height) override;
    // The buttons' preferred sizes and the track texture's pixel size.
    zu::misc::Vector<float> GetPreferredSize() const override;
    // Drags the thumb while it is pressed.
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // A press on the thumb starts a drag; one on the track pages toward it.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // A release that presses an end button steps the value.
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    // A turn up (positive delta) lowers the value; always taken.
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    // The look from the "scroll_template", the numbers from the node.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

private:
    // Places the parts in a bar of the given size and adds them.
    void LayOutParts(float width, float height);
    // The coordinate along the axis.
    float Along(const zu::misc::Vector<float>& point) const { return m_Vertical ? point.y : point.x; }
    int Along(const zu::misc::Vector<int>& point) const { return m_Vertical ? point.y : point.x; }
    // Sets the value held in range without telling anyone.
    void ClampValue();

    boost::intrusive_ptr<CButtonWidget> m_Thumb;
    boost::intrusive_ptr<CButtonWidget> m_TopButton;
    boost::intrusive_ptr<CButtonWidget> m_BottomButton;
    boost::intrusive_ptr<CImageWidget> m_Back;
    float m_DragOffset = 0;
    float m_Value = 0;
    float m_MaxValue = 1;
    float m_PageSize = 1;
    float m_ButtonValue = 1;
    float m_MouseWheelK = 1;
    bool m_Vertical;
    IdString m_SoundOnDragAndDrop;
    IdString m_SoundOnButtonPress;
    IdString m_SoundOnSetValue;
};

} // namespace zu::gui
