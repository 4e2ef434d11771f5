/*
 * Ties a clip to a widget's life: Load sizes the widget from the clip, SetSize hands the widget's
 * size back to it, and updating and drawing are passed on each time.
 */
#include "zu/gui/ClipWidget.h"

#include "zu/graphics/Renderer.h"
#include "zu/gui/WidgetSettings.h"
#include "zu/misc/Matrix.h"

namespace zu::gui {

CClipWidget::CClipWidget(const IdString& id, uint32_t layer, int broadcastMask) : CWidget(id, layer, broadcastMask)
{
}

void CClipWidget::EndLinks()
{
    CWidget::EndLinks();
    m_Clip.StopAllSounds();
}

zu::misc::Vector<float> CClipWidget::GetPreferredSize() const
{
    return m_Clip.GetViewSize();
}

void CClipWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    // Takes the size the base class settled on, not the one requested.
    m_Clip.SetSize(GetSize());
}

void CClipWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    zu::misc::anim::CClip::Id clip;
    if (ReadId(node, "clip", clip) && !clip.empty())
        m_Clip.Load(clip, true);
    // Follows the clip's loading, which determines the view size read here.
    const zu::misc::Vector<float> size = GetPreferredSize();
    SetSize(size.x, size.y);
    CWidget::Load(node, templates);
}

void CClipWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    // The clip's position is its centre; the widget's origin is its top left.
    const zu::misc::Vector<float> size = m_Clip.GetSize();
    // A clip of 100 by 40 is moved by (50, 20), which puts its top left corner on the widget's
    // origin.
    renderer->ApplyMatrix(zu::misc::MatrixTranslation(size.x * 0.5f, size.y * 0.5f));
    m_Clip.Draw(renderer);
}

void CClipWidget::DoUpdate()
{
    m_Clip.Update();
}

void CClipWidget::OnAdd(CBaseWidget* parent)
{
    m_Clip.Stop();
    m_Clip.Play();
    CWidget::OnAdd(parent);
}

} // namespace zu::gui
