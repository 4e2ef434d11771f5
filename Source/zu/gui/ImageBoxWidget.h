#pragma once
// The image box: a framed panel. Its frame image is drawn as a 3×3 box over
// the whole rectangle, covering its children; its insets mark the inner area,
// where one contained widget (not a child in the tree) is shown centred and
// clipped. It swallows mouse moves and the wheel and tells its parent
// "on_mouse_down" on a press, so layouts use it as a clickable panel.
// Layouts create it with the tag "image_box_widget".
#include "zu/graphics/Image.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CImageBoxWidget : public CWidget
{
public:
    explicit CImageBoxWidget(const IdString& textureId = IdString(), const IdString& id = IdString(),
                             uint32_t layer = 0, int broadcastMask = 0);
    CImageBoxWidget(const zu::graphics::CImage& image, const IdString& id, uint32_t layer = 0,
                    int broadcastMask = 0);

    void SetSize(float width, float height) override;
    // The frame image's rectangle follows the box.
    void UpdateImage();
    // 0 "no", 1 "fit", 2 "width", 3 "height", 4 "fill"; kept for layouts,
    // the frame always fills the box. Larger values change nothing.
    void SetStretch(int mode);
    int GetStretch() const { return m_Stretch; }
    // Null removes the contained widget; otherwise it is centred in the box.
    void SetWidget(CWidget* widget);
    CWidget* GetContainedWidget() const { return m_Widget.get(); }

    const zu::graphics::CImage& GetFrameImage() const { return m_Frame; }

    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;

protected:
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    void DoUpdate() override;

private:
    zu::graphics::CImage m_Frame;
    boost::intrusive_ptr<CWidget> m_Widget;
    int m_Stretch = 1;
};

} // namespace zu::gui
