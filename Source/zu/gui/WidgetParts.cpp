/*
 * Builds and drives the parts that composite widgets are made of. The image helpers turn a texture
 * attribute into a CImage and a CImage into an image widget, ReadInsets reads the four sides, and
 * others pass actions to a parent or wheel turns to a scroll bar. None of them keeps state between
 * calls.
 */
#include "zu/gui/WidgetParts.h"

#include "zu/gui/ImageWidget.h"
#include "zu/gui/ScrollWidget.h"
#include "zu/gui/WidgetSettings.h"

#include <strings.h>

namespace zu::gui {

zu::graphics::CImage NoImage()
{
    // The cast picks the texture-pointer constructor, since CImage can also be built from a
    // texture name.
    return zu::graphics::CImage(static_cast<const zu::graphics::CTexture*>(nullptr));
}

zu::graphics::CImage ReadImage(const zu::core::CSettingsGroup& node, const char* key)
{
    zu::String<char, 88> texture;
    ReadId(node, key, texture);
    return zu::graphics::CImage(texture);
}

boost::intrusive_ptr<CImageWidget> MakeImagePart(const zu::graphics::CImage& image)
{
    return boost::intrusive_ptr<CImageWidget>(new CImageWidget(image, CBaseWidget::IdString(), 0, 0));
}

zu::misc::Vector<float> TextureSize(const zu::graphics::CImage& image)
{
    const zu::misc::Vector<int> size = image.GetTextureSize();
    return zu::misc::Vector<float>(float(size.x), float(size.y));
}

void MakeBoxImage(CImageWidget& widget)
{
    zu::graphics::CImage& image = widget.GetImage();
    image.SetFlags(image.GetFlags() | zu::graphics::CImage::FlagBoxImage | zu::graphics::CImage::FlagIntDest);
}

void TellParent(CWidget& widget, const char* action)
{
    if (CBaseWidget* parent = widget.GetParentWidget())
        parent->OnChildAction(action, &widget);
}

bool IsAction(const char* action, const char* name)
{
    // A null action matches no name; strcasecmp must not be given null.
    return action && strcasecmp(action, name) == 0;
}

FloatInsets ReadInsets(const zu::core::CSettingsGroup& element, FloatInsets insets)
{
    ReadNumber(element, "left", insets.Left);
    ReadNumber(element, "top", insets.Top);
    ReadNumber(element, "right", insets.Right);
    ReadNumber(element, "bottom", insets.Bottom);
    return insets;
}

bool PassWheelToScroll(CScrollWidget* scroll, const zu::misc::Vector<int>& position, int delta,
                       int keyboardState, bool broadcast)
{
    if (!scroll)
        return false;
    // The bar's own answer is dropped: true says only that a bar was there.
    scroll->OnMouseWheel(position, delta, keyboardState, broadcast);
    return true;
}

} // namespace zu::gui
