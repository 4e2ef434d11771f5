#pragma once
// The push button: one texture frame holds four pictures side by side,
// normal, over, pressed and disabled, each a quarter of the frame's width.
// The button cross-fades between two of them as the mouse enters, leaves,
// presses and releases, gives its optional label the colour of the state,
// plays the template's sounds for hover, press and a press while disabled,
// and tells its parent "overed", "lost_over" and "pressed". Layouts create
// it with the tag "button_widget" and a "button_template".
//
// The fade runs on a private timer whose speed factor (+1 or -1) gives the
// direction: the picture faded from stands in front of the one faded to
// and shows while the timer runs toward the fade time; running toward 0
// reveals the picture behind.
#include "zu/core/TimerWrapper.h"
#include "zu/graphics/Color.h"
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace zu::gui {

class CButtonWidget : public CWidget
{
public:
    // Of a fixed type, as scripts pass any number for it.
    enum States : int
    {
        StateNormal = 0,
        StateOver = 1,
        StatePressed = 2,
        StateDisabled = 3,
    };
    static constexpr int kStateCount = 4;

    // The button always hears mouse moves and releases in the broadcast
    // pass, whatever the mask asks for. Its size is the label's, grown to a
    // quarter of the image's frame width and to its height.
    CButtonWidget(const zu::graphics::CImage& image, const boost::intrusive_ptr<CLabelWidget>& label,
                  const IdString& id, uint32_t layer, int broadcastMask);
    // No image, no label: the form layouts create, which Load then fills.
    CButtonWidget();

    // One hidden image widget per state, cut from the image; false, and
    // nothing changed, when the image has no texture.
    bool SetImages(const zu::graphics::CImage& image);
    // The label's text; nothing, or an empty text, without a label.
    void SetText(const std::wstring& text);
    std::wstring GetText() const;
    const boost::intrusive_ptr<CLabelWidget>& GetLabel() const { return m_Label; }
    // Seen at the next state change or fade step; a number that is no state
    // changes nothing.
    void SetLabelColor(States state, const zu::graphics::Color& colour)
    {
        if (state >= 0 && state < kStateCount)
            m_LabelColors[state] = colour;
    }
    States GetButtonState() const { return m_State; }
    // A disabled button shows only its disabled picture and still hears
    // input (a release over it plays the disabled-press sound); enabled again
    // it shows the normal picture until the next press.
    void DisableButton(bool disable);
    // Shows the pair, the picture faded from in front, and sets the timer
    // running toward the one faded to.
    void FadeImages(States from, States to);
    const boost::intrusive_ptr<CImageWidget>& GetStateImage(States state) const { return m_Images[state]; }
    zu::core::CTimer* GetFadeTimer() { return m_FadeTimer.Get(); }

    // Resizes, then snaps to the tile steps of the normal picture's box.
    void SetSize(float width, float height) override;
    // The label's preferred size, grown to one state picture.
    zu::misc::Vector<float> GetPreferredSize() const override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // Any mouse button presses the button.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // A release inside a pressed button presses it; outside (heard only in
    // the broadcast pass) it cancels the press.
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    bool OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // A press ends as a release outside the button does: no action.
    void CancelPress() override;
    // The look from the "button_template", the text and "disabled" from the node.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // One step of the fade.
    void DoUpdate() override;

    // Plays the press sound and tells the parent "pressed".
    virtual void OnButtonPressed();

private:
    // Tells the parent the action, with this button.
    void SendAction(const char* action);
    // The colour of the image widget with its own red, green and blue.
    static void SetAlpha(CImageWidget& image, int alpha);

    States m_State = StateNormal;
    boost::intrusive_ptr<CImageWidget> m_Images[kStateCount];
    boost::intrusive_ptr<CLabelWidget> m_Label;
    zu::graphics::Color m_LabelColors[kStateCount];
    // Milliseconds; 0 switches at once.
    float m_FadeTime = 0;
    zu::core::CTimerWrapper m_FadeTimer;
    States m_FadeFrom = StateNormal;
    States m_FadeTo = StateOver;
    IdString m_SoundOnPress;
    IdString m_SoundOnOver;
    IdString m_SoundOnDisabledPress;
    int m_TileStepX = 0;
    int m_TileStepY = 0;
    // The second SetSize of a snap does not snap again.
    bool m_Snapping = false;
};

} // namespace zu::gui
