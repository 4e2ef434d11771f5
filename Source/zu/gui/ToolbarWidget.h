#pragma once
// The toolbar: a strip with a background image that the user drags around
// with the mouse; the widgets declared in its node ride along as children.
// It hears mouse moves and releases in the broadcast pass, so a drag goes on
// while the pointer is outside it, and never past the edges of the source
// resolution. Layouts create it with the tag "toolbar_widget".
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CToolbarWidget : public CWidget
{
public:
    CToolbarWidget();
    ~CToolbarWidget() override;

    // A drag under way goes on.
    void SetCanDrag(bool canDrag) { m_CanDrag = canDrag; }
    bool IsDragging() const { return m_Dragging; }
    const boost::intrusive_ptr<CImageWidget>& GetBackground() const { return m_Back; }

    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // A press that no child takes starts a drag, with any button.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    // A drag ends where the toolbar is.
    void CancelPress() override;
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

private:
    void DragTo(const zu::misc::Vector<int>& position);

    bool m_CanDrag = true;
    bool m_Dragging = false;
    float m_GrabX = 0;
    float m_GrabY = 0;
    boost::intrusive_ptr<CImageWidget> m_Back;
};

} // namespace zu::gui
