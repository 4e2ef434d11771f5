/*
 * Shows a value as a filled share of a bar by resizing one image part over another. The value and
 * the bar's size together determine the fill, so SetValue, SetImages and SetSize all end in
 * UpdateImage, which derives it afresh. Load sets the images before it settles the size, since a
 * missing size is taken from the progress texture.
 */
#include "zu/gui/ProgressBarWidget.h"

#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>
#include <cmath>

namespace zu::gui {

namespace {

// Below this a loaded size counts as none.
constexpr float kNoSize = 0.001f;

void SetBoxImage(CImageWidget& widget, const zu::graphics::CImage& image)
{
    // The flag goes on the widget's own image after SetImage, which would otherwise replace it
    // with the flags of the image passed in.
    widget.SetImage(image);
    widget.GetImage().SetFlags(zu::graphics::CImage::FlagBoxImage);
}

} // namespace

CProgressBarWidget::CProgressBarWidget(const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask)
    , m_Frame(MakeImagePart(NoImage()))
    , m_Progress(MakeImagePart(NoImage()))
{
    AddWidget(m_Frame);
    AddWidget(m_Progress);
    m_Progress->AddFlags(FlagClipDraw);
}

void CProgressBarWidget::SetValue(float value)
{
    m_Value = std::min(std::max(value, 0.0f), 1.0f);
    UpdateImage();
}

void CProgressBarWidget::SetImages(const zu::graphics::CImage& frame, const zu::graphics::CImage& progress)
{
    SetBoxImage(*m_Frame, frame);
    SetBoxImage(*m_Progress, progress);
    UpdateImage();
}

void CProgressBarWidget::UpdateImage()
{
    const zu::misc::Vector<float>& size = GetSize();
    // A 200 by 20 bar at 0.25 gets a 50 by 20 progress part, while the image rectangle stays 200
    // by 20.
    m_Progress->SetSize(size.x * m_Value, size.y);
    m_Progress->GetImage().SetRect(zu::misc::Rect<float>(0, 0, size.x, size.y));
}

void CProgressBarWidget::SetSize(float width, float height)
{
    // The base must store the size first, because UpdateImage reads it back through GetSize.
    CWidget::SetSize(width, height);
    m_Frame->SetSize(width, height);
    UpdateImage();
}

void CProgressBarWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    SetImages(ReadImage(node, "frame"), ReadImage(node, "progress"));
    CWidget::Load(node, templates);
    zu::misc::Vector<float> size = GetSize();
    const zu::misc::Vector<float> texture = TextureSize(m_Progress->GetImage());
    // Each axis is filled in by itself: a loaded size of 0 by 20 with a 128 by 16 texture gives
    // 128 by 20.
    if (std::fabs(size.x) < kNoSize)
        size.x = texture.x;
    if (std::fabs(size.y) < kNoSize)
        size.y = texture.y;
    SetSize(size.x, size.y);
}

} // namespace zu::gui
