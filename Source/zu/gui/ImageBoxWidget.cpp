/*
 * Draws a frame stretched over the box, then one contained widget on top of it, clipped to the
 * insets. SetSize keeps the frame's rectangle equal to the box through UpdateImage. The contained
 * widget is held outside the child tree, so DoDraw and DoUpdate have to pass drawing and updating
 * on to it. Load settles the frame before the size, because a side that is 0 is taken from the
 * frame's texture.
 */
#include "zu/gui/ImageBoxWidget.h"

#include "zu/graphics/Renderer.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <cstring>

namespace zu::gui {

namespace {

// A word's index is the mode stored in m_Stretch, so the order matters, and kStretchModes must
// equal the number of entries.
const char* const kStretchWords[] = {"no", "fit", "width", "height", "fill"};
constexpr int kStretchModes = 5;

zu::graphics::CImage FrameOf(const CBaseWidget::IdString& textureId)
{
    return textureId.empty() ? NoImage() : zu::graphics::CImage(textureId);
}

} // namespace

CImageBoxWidget::CImageBoxWidget(const IdString& textureId, const IdString& id, uint32_t layer, int broadcastMask)
    : CImageBoxWidget(FrameOf(textureId), id, layer, broadcastMask)
{
}

CImageBoxWidget::CImageBoxWidget(const zu::graphics::CImage& image, const IdString& id, uint32_t layer,
                                 int broadcastMask)
    : CWidget(id, layer, broadcastMask)
    , m_Frame(image)
{
    m_Frame.SetFlags(m_Frame.GetFlags() | zu::graphics::CImage::FlagBoxImage);
    const zu::misc::Vector<float> size = TextureSize(m_Frame);
    CWidget::SetSize(size.x, size.y);
    UpdateImage();
}

void CImageBoxWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    UpdateImage();
}

void CImageBoxWidget::UpdateImage()
{
    m_Frame.SetRect(zu::misc::Rect<float>(0, 0, GetSize().x, GetSize().y));
}

void CImageBoxWidget::SetStretch(int mode)
{
    if (mode > 4)
        return;
    m_Stretch = mode;
    UpdateImage();
}

void CImageBoxWidget::SetWidget(CWidget* widget)
{
    m_Widget = widget;
    if (widget) {
        const zu::misc::Vector<float>& box = GetSize();
        const zu::misc::Vector<float>& size = widget->GetSize();
        // Centred on the whole box, not on the inset area: a 50×20 widget in a 200×100 box gets
        // the offset (75, 40). The offset is worked out from the sizes at the time of this call.
        widget->SetOffset((box.x - size.x) / 2, (box.y - size.y) / 2);
    }
    UpdateImage();
}

void CImageBoxWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "imagebox_template");
    const FloatInsets insets = ReadInsets(look.GetChild("insets"), FloatInsets());
    SetInsets(insets);

    IdString frame;
    if (ReadId(node, "frame_image", frame)) {
        if (frame.empty())
            m_Frame = NoImage();
        else
            m_Frame.SetTexture(frame, true);
    }
    // SetTexture with true drops the image's flags, so the box flag is set again after it.
    m_Frame.SetFlags(m_Frame.GetFlags() | zu::graphics::CImage::FlagBoxImage);

    // A word that matches no entry leaves the current mode as it is.
    const std::string& stretch = node.GetValue("stretch");
    for (int mode = 0; mode < kStretchModes; ++mode)
        if (stretch == kStretchWords[mode]) {
            m_Stretch = mode;
            UpdateImage();
        }

    zu::misc::Vector<float> size = GetSize();
    const zu::misc::Vector<float> texture = TextureSize(m_Frame);
    if (size.x == 0)
        size.x = texture.x;
    if (size.y == 0)
        size.y = texture.y;
    SetSize(size.x, size.y);

    CWidget::Load(node, templates);
}

void CImageBoxWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CWidget::DoDraw(renderer);
    m_Frame.Draw(renderer);
    if (!m_Widget)
        return;
    const FloatInsets& insets = GetInsets();
    const zu::misc::Vector<float>& size = GetSize();
    // The pushed state confines the clip to the contained widget. Rect takes a width, not a right
    // edge, so both insets come off: a 200-wide box with 10 on each side gives x 10 and width 180.
    renderer->PushState();
    renderer->SetClipPoly(zu::misc::Poly4FromRect(zu::misc::Rect<float>(
        insets.Left, insets.Top, size.x - insets.Right - insets.Left, size.y - insets.Bottom - insets.Top)));
    m_Widget->Draw(renderer);
    renderer->PopState();
}

void CImageBoxWidget::DoUpdate()
{
    CWidget::DoUpdate();
    if (m_Widget)
        m_Widget->Update();
}

bool CImageBoxWidget::OnMouseMove(const zu::misc::Vector<int>&, int, bool)
{
    return true;
}

bool CImageBoxWidget::OnMouseWheel(const zu::misc::Vector<int>&, int, int, bool)
{
    return true;
}

bool CImageBoxWidget::OnMouseDown(const zu::misc::Vector<int>&, MouseButtons, int, bool)
{
    TellParent(*this, "on_mouse_down");
    return true;
}

} // namespace zu::gui
