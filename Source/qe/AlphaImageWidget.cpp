/*
 * Decides mouse hits by the picture's pixels. The three mouse handlers rest on TryAlpha, which
 * asks the pixel test about the frame the image shows now, so on an animated image the same point
 * may be taken at one moment and refused at the next. Load readies the other side of that test,
 * the copy of the texture's pixels in memory, when no alpha masks answer for it.
 */
#include "qe/AlphaImageWidget.h"

#include "qe/ImageObject.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TexturesAlphaMask.h"

namespace qe {

// The header's extern declaration gives this const object external linkage; without it the name
// would be private to this file.
const zu::gui::loader::WidgetRegisterer<CAlphaImageWidget> alpha_image_widget("alpha_image_widget");

CAlphaImageWidget::CAlphaImageWidget(const IdString& textureId, const IdString& id, uint32_t layer,
                                     int broadcastMask)
    : CAlphaImageWidget(zu::graphics::CImage(textureId), id, layer, broadcastMask)
{
}

CAlphaImageWidget::CAlphaImageWidget(const zu::graphics::CImage& image, const IdString& id, uint32_t layer,
                                     int broadcastMask)
    : CImageWidget(image, id, layer, broadcastMask)
{
    // Plain pictures let input through; this one takes it.
    RemFlags(FlagDisabled);
}

bool CAlphaImageWidget::TryAlpha(const zu::misc::Vector<int>& point) const
{
    const zu::graphics::CTexture* const texture = GetImage().GetTexture();
    if (texture == nullptr)
        return false;
    // Textures belong to the texture manager, which lets a test of its
    // pixels make and keep their copy in memory.
    zu::graphics::CTexture& pixels = const_cast<zu::graphics::CTexture&>(*texture);
    return IsTexturePixelOpaque(pixels, texture->GetFrameByTime(GetImage().GetTime()), point.x, point.y);
}

bool CAlphaImageWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    // Runs ahead of the broadcast test, so the image widget sees broadcast moves too.
    if (CImageWidget::OnMouseMove(position, keyboardState, broadcast))
        return true;
    if (broadcast || !TryAlpha(position))
        return false;
    if (zu::gui::CBaseWidget* const parent = GetParentWidget())
        parent->OnChildAction("mouse_move", this);
    // The move is taken even when there is no parent to tell.
    return true;
}

bool CAlphaImageWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons, int, bool broadcast)
{
    // Unlike a move, a press is not offered to CImageWidget first: the pixel alone decides, and
    // the parent is told nothing.
    return !broadcast && TryAlpha(position);
}

bool CAlphaImageWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons, int, bool broadcast)
{
    return !broadcast && TryAlpha(position);
}

void CAlphaImageWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CImageWidget::Load(node, templates);

    // A copy read before the texture was last uploaded would answer for
    // pixels that are no longer there.
    const zu::graphics::CTexture* const loaded = GetImage().GetTexture();
    if (loaded == nullptr || zu::graphics::g_TexturesAlphaMask::Instance().IsAvailable())
        return;
    const zu::graphics::CSurface* const surface = loaded->GetSurface();
    if (surface != nullptr && surface->GetBuffer() != nullptr) {
        zu::graphics::CTexture& pixels = const_cast<zu::graphics::CTexture&>(*loaded);
        pixels.CreateBuffer();
        pixels.LoadBuffer();
    }
}

} // namespace qe
