#pragma once
// Small helpers the composite widget kinds share when they build and
// drive their parts (scroll bar, list, edit field, check box, slider).
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Image.h"
#include "zu/gui/Insets.h"
#include "zu/misc/Vector.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CImageWidget;
class CScrollWidget;
class CWidget;

// An image without texture: the parts of a kind that its Load fills.
zu::graphics::CImage NoImage();

// The image of the texture the attribute names; without texture when the
// attribute is absent or names none.
zu::graphics::CImage ReadImage(const zu::core::CSettingsGroup& node, const char* key);

// A part showing the image: empty id, layer 0, no broadcast events.
boost::intrusive_ptr<CImageWidget> MakeImagePart(const zu::graphics::CImage& image);

// The pixel size of the image's texture; (0, 0) without one.
zu::misc::Vector<float> TextureSize(const zu::graphics::CImage& image);

// A background part: drawn as a 3×3 box at whole pixels.
void MakeBoxImage(CImageWidget& widget);

// Tells the widget's parent the action, with the widget; nothing without parent.
void TellParent(CWidget& widget, const char* action);

// Child actions are compared without regard to case.
bool IsAction(const char* action, const char* name);

// The float attributes "left", "top", "right" and "bottom" of the element
// over the given insets: an absent one keeps its value, an empty one gives 0.
FloatInsets ReadInsets(const zu::core::CSettingsGroup& element, FloatInsets insets);

// A wheel turn that the widget's own handlers left untaken scrolls its bar;
// false when there is no bar to take it.
bool PassWheelToScroll(CScrollWidget* scroll, const zu::misc::Vector<int>& position, int delta,
                       int keyboardState, bool broadcast);

} // namespace zu::gui
