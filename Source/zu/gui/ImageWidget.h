#pragma once
// A widget that shows one image of a declared texture inside its rectangle,
// fitted by a stretch type. Layouts create it with the tag "image_widget";
// most other kinds use image widgets as parts (window backgrounds, button
// faces, frames). An image widget is disabled from birth: it takes no
// input, so clicks pass to the widgets behind it.
#include "zu/graphics/Image.h"
#include "zu/gui/Widget.h"

namespace zu::gui {

class CImageWidget : public CWidget
{
public:
    // Of a fixed type, as scripts pass any number for it (unknown ones fill
    // the widget like StretchMaximum).
    enum StretchType : int
    {
        // Fills the whole widget.
        StretchMaximum = 0,
        // The largest size with the image's proportions, centred.
        StretchProportional = 1,
        // The natural size, centred, shrunk proportionally only when it does not fit.
        StretchOnlyDecrease = 2,
        // The natural size, centred.
        StretchNo = 3,
    };

    // The image of the texture (none for an empty or undeclared id), sized
    // to the image and fitted; disabled.
    explicit CImageWidget(const IdString& textureId = IdString(), const IdString& id = IdString(), uint32_t layer = 0,
                          int broadcastMask = 0);
    // The same with a copy of the image.
    CImageWidget(const zu::graphics::CImage& image, const IdString& id, uint32_t layer, int broadcastMask);

    StretchType GetStretchType() const { return m_StretchType; }
    void SetStretchType(StretchType type);

    // The texture's image, fully re-initialised (its own size, white,
    // no transform, no image flags), then fitted.
    void SetImage(const IdString& textureId);
    // A copy of the image, then fitted.
    void SetImage(const zu::graphics::CImage& image);
    // Callers change the image's source rectangle, colour and flags in place.
    zu::graphics::CImage& GetImage() { return m_Image; }
    const zu::graphics::CImage& GetImage() const { return m_Image; }

    // Resizes, then fits the image.
    void SetSize(float width, float height) override;
    // With StretchNo the image's placed size, else (0, 0).
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The child-widget keys, then the texture of "image"; a width or height
    // the node leaves at 0 becomes the image's.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // The image, then the children over it.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;

private:
    // Places the image by the stretch type. The centred and proportional
    // forms start from the image's current placement, so a fit builds on the
    // last one; setting the texture brings back its own size.
    void FitImage();

    zu::graphics::CImage m_Image;
    StretchType m_StretchType = StretchMaximum;
};

// Tile snapping of a widget framed by a 3×3 box image (windows, buttons):
// the edges are two thirds of the texture's frame size, and the rest of
// the size, cut to whole pixels, rounds up to a multiple of each step that
// is not 0. True, with the snapped size, when that differs from the size.
bool SnapToTileSteps(const zu::graphics::CImage& box, const zu::misc::Vector<float>& size, int stepX, int stepY,
                     zu::misc::Vector<float>& snapped);

} // namespace zu::gui
