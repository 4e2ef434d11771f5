/*
 * Keeps one image placed inside the widget's rectangle and offers a size-rounding helper for
 * widgets framed by box images. Changes of image, stretch type or size end in FitImage, which
 * recomputes the image's rectangle from the widget's size and the image's present rectangle.
 * Because that rectangle is both input and result, a natural size has to be read before the next
 * fit overwrites it. SnapToTileSteps stands apart and uses none of the widget's state.
 */
#include "zu/gui/ImageWidget.h"

#include "zu/gui/WidgetSettings.h"
#include "zu/misc/Vector.h"

#include <algorithm>

namespace zu::gui {

CImageWidget::CImageWidget(const IdString& textureId, const IdString& id, uint32_t layer, int broadcastMask)
    : CImageWidget(zu::graphics::CImage(textureId), id, layer, broadcastMask)
{
}

CImageWidget::CImageWidget(const zu::graphics::CImage& image, const IdString& id, uint32_t layer,
                           int broadcastMask)
    : CWidget(id, layer, broadcastMask), m_Image(image)
{
    AddFlags(FlagDisabled);
    CBaseWidget::SetSize(m_Image.GetRect().width, m_Image.GetRect().height);
    FitImage();
}

void CImageWidget::SetStretchType(StretchType type)
{
    m_StretchType = type;
    FitImage();
}

void CImageWidget::SetImage(const IdString& textureId)
{
    m_Image.SetTexture(textureId, true);
    FitImage();
}

void CImageWidget::SetImage(const zu::graphics::CImage& image)
{
    m_Image = image;
    FitImage();
}

void CImageWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    FitImage();
}

zu::misc::Vector<float> CImageWidget::GetPreferredSize() const
{
    if (m_StretchType == StretchNo)
        return zu::misc::Vector<float>(m_Image.GetRect().width, m_Image.GetRect().height);
    return CWidget::GetPreferredSize();
}

void CImageWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CWidget::Load(node, templates);
    IdString texture;
    ReadId(node, "image", texture);
    m_Image.SetTexture(texture, true);
    // The size is read after the base Load and the texture: with a node size of 64×0 and a 32×48
    // texture, the widget becomes 64×48. SetSize then fits the image.
    float width = GetSize().x;
    float height = GetSize().y;
    if (width == 0)
        width = m_Image.GetRect().width;
    if (height == 0)
        height = m_Image.GetRect().height;
    SetSize(width, height);
}

void CImageWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    m_Image.Draw(renderer);
    CWidget::DoDraw(renderer);
}

void CImageWidget::FitImage()
{
    const float width = GetSize().x;
    const float height = GetSize().y;
    const float imageWidth = m_Image.GetRect().width;
    const float imageHeight = m_Image.GetRect().height;
    const auto centred = [&](float placedWidth, float placedHeight) {
        return zu::misc::Rect<float>((width - placedWidth) * 0.5f, (height - placedHeight) * 0.5f, placedWidth,
                                     placedHeight);
    };
    const auto proportional = [&] {
        if (imageWidth == 0 || imageHeight == 0)
            return centred(imageWidth, imageHeight);
        // The smaller ratio keeps both sides inside: a 40×40 image in a 100×50 widget scales by
        // min(1.25, 2.5) to 50×50, placed at (25, 0). The test above keeps a zero side out of the
        // divisions.
        const float scale = std::min(height / imageHeight, width / imageWidth);
        return centred(imageWidth * scale, imageHeight * scale);
    };
    switch (m_StretchType) {
    case StretchProportional: m_Image.SetRect(proportional()); break;
    case StretchOnlyDecrease:
        m_Image.SetRect(imageWidth <= width && imageHeight <= height ? centred(imageWidth, imageHeight)
                                                                     : proportional());
        break;
    case StretchNo: m_Image.SetRect(centred(imageWidth, imageHeight)); break;
    case StretchMaximum:
    default: m_Image.SetRect(zu::misc::Rect<float>(0, 0, width, height)); break;
    }
}

bool SnapToTileSteps(const zu::graphics::CImage& box, const zu::misc::Vector<float>& size, int stepX, int stepY,
                     zu::misc::Vector<float>& snapped)
{
    const zu::misc::Vector<int> frame = box.GetTextureSize();
    // The integer division comes first, so a 32-pixel frame gives edges of 20, not 21.
    const int edgeWidth = frame.x / 3 * 2;
    const int edgeHeight = frame.y / 3 * 2;
    // Wide arithmetic: a size from data may be near the ends of the int range.
    long long middleWidth = zu::misc::TruncateToInt(size.x - float(edgeWidth));
    long long middleHeight = zu::misc::TruncateToInt(size.y - float(edgeHeight));
    bool changed = false;
    if (stepX != 0 && middleWidth % stepX != 0) {
        // With edges of 20 and a step of 16, a width of 105 has a middle of 85, which becomes 16 *
        // (5 + 1) = 96, so the width snaps to 116. An exact multiple must skip this, or it would
        // gain a whole extra step.
        middleWidth = stepX * (middleWidth / stepX + 1);
        changed = true;
    }
    if (stepY != 0 && middleHeight % stepY != 0) {
        middleHeight = stepY * (middleHeight / stepY + 1);
        changed = true;
    }
    // If either axis changed, both are written, and the other one loses its fraction. Otherwise
    // snapped is left untouched, so callers must check the result before using it.
    if (changed)
        snapped = zu::misc::Vector<float>(float(middleWidth + edgeWidth), float(middleHeight + edgeHeight));
    return changed;
}

} // namespace zu::gui
