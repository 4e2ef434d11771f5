#pragma once
// An image widget that takes the mouse only over the opaque pixels of its
// image: over a transparent pixel it refuses the event, so the widget behind
// it gets it (a door in a scene's frame, an irregular button). Over an
// opaque pixel it takes clicks, and tells its parent of every mouse move
// with the action "mouse_move". Unlike a plain picture it takes input from
// birth. Everything else (the image, its fitting, the drawing) is the
// image widget's.
//
// The widget point is the pixel position in the texture, and the pixel
// test is the quest engine's (IsTexturePixelOpaque): by the alpha masks when
// they are loaded, else by the texture's own pixels, read back once. The
// frame tested is the one the image shows now. An image without a texture
// is transparent everywhere.
//
// Layouts create it by the kind "alpha_image_widget" (the texture in
// "image"); scripts construct it.
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/WidgetFactory.h"

namespace qe {

class CAlphaImageWidget : public zu::gui::CImageWidget
{
public:
    // The image widget's, taking input: the texture's image (none for an
    // empty or undeclared id), the widget sized to it.
    explicit CAlphaImageWidget(const IdString& textureId = IdString(), const IdString& id = IdString(),
                               uint32_t layer = 0, int broadcastMask = 0);
    // The same with a copy of the image.
    CAlphaImageWidget(const zu::graphics::CImage& image, const IdString& id, uint32_t layer, int broadcastMask);

    // Whether the image is opaque at the widget point.
    bool TryAlpha(const zu::misc::Vector<int>& point) const;

    // A child that takes the move ends it; otherwise, outside the broadcast
    // pass, an opaque pixel takes it and tells the parent "mouse_move".
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // Taken over an opaque pixel outside the broadcast pass, refused otherwise.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    // The image widget's loading; then, without alpha masks, a texture that
    // already holds a copy of its pixels refreshes it from the graphics
    // memory.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
};

// The layout kind "alpha_image_widget".
extern const zu::gui::loader::WidgetRegisterer<CAlphaImageWidget> alpha_image_widget;

} // namespace qe
