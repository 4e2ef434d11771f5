#pragma once
// A widget that shows an animation clip: the clip named by the node's "clip"
// attribute, drawn at the widget's size and centred in it, advanced every
// frame and started from the beginning each time the widget joins a parent.
// Layouts create it with the tag "clip_widget"; owners and scripts reach the
// clip through GetClip to play, stop or restyle it. It draws no children.
// The sounds its clip started stop when the widget ends, also when its
// memory waits for the release gate.
#include "zu/gui/Widget.h"
#include "zu/misc/animation/Clip.h"

namespace zu::gui {

class CClipWidget : public CWidget
{
public:
    // An empty clip, of size (0, 0).
    explicit CClipWidget(const IdString& id = IdString(), uint32_t layer = 0, int broadcastMask = 0);

    zu::misc::anim::CClip& GetClip() { return m_Clip; }
    const zu::misc::anim::CClip& GetClip() const { return m_Clip; }

    // The clip's view size, the size its declaration gives it.
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The clip is drawn at the widget's size.
    void SetSize(float width, float height) override;
    // "clip" names the clip (none when absent; an unknown one leaves the clip
    // empty, without a report); the widget takes the clip's size, then the
    // common keys, whose "width" and "height" may enlarge it.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    void DoUpdate() override;
    // Restarts the clip: every object stops and plays again.
    void OnAdd(CBaseWidget* parent) override;

protected:
    // The widget's links, then the clip's sounds: an ended widget is
    // heard no more.
    void EndLinks() override;

private:
    zu::misc::anim::CClip m_Clip;
};

} // namespace zu::gui
