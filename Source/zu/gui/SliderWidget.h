#pragma once
// The horizontal slider: a track image and a thumb image, and a value from
// 0 to 1 that places the thumb between the left and right insets. The
// player drags the thumb or clicks the track; the slider plays its sound on
// a press and on the release of a drag and tells its parent
// "value_changed" on every change. Layouts create it with the tag
// "slider_widget".
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CSliderWidget : public CWidget
{
public:
    // The slider always hears mouse moves and releases in the broadcast
    // pass, so a drag follows the mouse outside it.
    CSliderWidget(const zu::graphics::CImage& slider, const zu::graphics::CImage& thumb, const IdString& id,
                  uint32_t layer, int broadcastMask);
    // No images: the form layouts create.
    CSliderWidget();

    // Held within 0..1; with notify, reported even when unchanged.
    void SetValue(float value, bool notify);
    float GetValue() const { return m_Value; }
    bool IsDragging() const { return m_Dragging; }
    // Tells the parent "value_changed".
    virtual void OnValueChanged();

    // The value a position along the track stands for.
    float ValueAt(int x) const;

    const boost::intrusive_ptr<CImageWidget>& GetThumb() const { return m_Thumb; }
    const boost::intrusive_ptr<CImageWidget>& GetTrack() const { return m_Track; }

    // The track texture's width and the taller of the two textures.
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The height stays the preferred one.
    void SetSize(float width, float height) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // A press on the thumb starts a drag; one on the track sets the value.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    // A drag ends at the value it has come to.
    void CancelPress() override;
    // The look from the "slider_template", the value from the node.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

private:
    // Sizes the slider to the track, centres both parts vertically and adds them.
    void AddParts();
    // The thumb's x from the value; its y stays.
    void PlaceThumb();

    float m_Value = 0;
    boost::intrusive_ptr<CImageWidget> m_Thumb;
    boost::intrusive_ptr<CImageWidget> m_Track;
    bool m_Dragging = false;
    IdString m_Sound;
};

} // namespace zu::gui
