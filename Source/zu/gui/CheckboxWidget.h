#pragma once
// The check box: a box image, a check-mark image over it, an optional gray
// pair for a third, unspecified state, and a text label beside the box. A
// click toggles it, plays its sounds and tells the parent "check_changed";
// hovering tells "overed" and "lost_over". With a check time the mark fades
// in and out over that many milliseconds instead of appearing at once.
// Layouts create it with the tag "checkbox_widget"; the radio group is made
// of check boxes.
//
// The fade runs on a private timer of the time manager's root group whose
// speed factor (+1 or -1) gives the direction; the mark's alpha is the
// timer's share of the check time.
#include "zu/core/TimerWrapper.h"
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace zu::graphics {
class CFont;
}

namespace zu::gui {

class CCheckboxWidget : public CWidget
{
public:
    enum States
    {
        StateUnchecked = 0,
        StateChecked = 1,
        StateUnspecified = 2,
    };

    // The box always hears mouse moves in the broadcast pass. The label
    // stands right of the box; the fade timer is paused until a check time
    // is set, and a constructed mark is transparent until Load replaces it.
    CCheckboxWidget(const zu::graphics::CImage& box, const zu::graphics::CImage& check,
                    const zu::graphics::CFont* font, const std::wstring& text, const IdString& id, uint32_t layer,
                    int broadcastMask);
    // No images, font or text: the form layouts create.
    CCheckboxWidget();

    // With notify, reported even when the state did not change.
    void Check(bool checked, bool notify);
    // The unspecified state counts as not checked.
    bool IsChecked() const { return m_State == StateChecked; }
    States GetState() const { return States(m_State); }
    // Shows the gray pair; nothing is reported.
    void SetUnspecifiedState();
    // Tells the parent "check_changed".
    virtual void OnCheckChanged();

    void SetText(const std::wstring& text);
    // Milliseconds, truncated; 0 switches the mark at once. A time that is
    // not 0 starts the fade timer when nothing has started it yet.
    void SetCheckTime(float milliseconds);
    int GetCheckTime() const { return m_CheckTime; }
    void SetIndent(float indent);
    // 0 puts the label left of the box, 1 right of it; larger values are ignored.
    void SetTextLocation(int location);
    // Places label, box and mark and sizes the check box to them.
    void UpdateOffsets();

    const boost::intrusive_ptr<CImageWidget>& GetBox() const { return m_Box; }
    const boost::intrusive_ptr<CImageWidget>& GetCheck() const { return m_Check; }
    const boost::intrusive_ptr<CImageWidget>& GetGrayBox() const { return m_GrayBox; }
    const boost::intrusive_ptr<CImageWidget>& GetGrayCheck() const { return m_GrayCheck; }
    const boost::intrusive_ptr<CLabelWidget>& GetLabel() const { return m_Label; }
    zu::core::CTimer* GetCheckTimer() { return m_CheckTimer.Get(); }

    // The box's texture size widened by the label; the indent does not count.
    zu::misc::Vector<float> GetPreferredSize() const override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // Any mouse button toggles; an unspecified box becomes checked.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // The look from the "checkbox_template", text and state from the node.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // One step of the fade.
    void DoUpdate() override;

private:
    // Undoes the constructor's pause once.
    void StartFadeTimer();

    int m_Overed = 0;
    int m_State = StateUnchecked;
    boost::intrusive_ptr<CImageWidget> m_Box;
    boost::intrusive_ptr<CImageWidget> m_Check;
    boost::intrusive_ptr<CImageWidget> m_GrayBox;
    boost::intrusive_ptr<CImageWidget> m_GrayCheck;
    boost::intrusive_ptr<CLabelWidget> m_Label;
    int m_TextLocation = 1;
    float m_Indent = 0;
    IdString m_SoundOnCheck;
    IdString m_SoundOnCheckTrue;
    IdString m_SoundOnCheckFalse;
    zu::core::CTimerWrapper m_CheckTimer;
    int m_CheckTime = 0;
    bool m_FadeTimerStarted = false;
};

} // namespace zu::gui
