#pragma once
// What the renderer tells the widget manager each time it recomputes its
// aspect: the letterboxed picture's rectangle in window pixels and the scale
// from source to window pixels, with which the widget manager maps mouse
// positions back into source coordinates.
//
// The widget manager implements it and the application names it with
// SetViewHook; the renderer asks GetViewHook() at every recomputation, as the
// render device asks for the current view (platform/gl/View.h).
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

namespace zu::graphics {

class CViewHook
{
public:
    virtual ~CViewHook() = default;
    // view: left, top, width and height of the picture in the window;
    // scale: window pixels per source pixel, per axis.
    virtual void UpdateView(const zu::misc::Rect<float>& view, const zu::misc::Vector<float>& scale) = 0;
};

// The hook the renderer reports to; null until one is set.
CViewHook* GetViewHook();

// Names the hook; null withdraws it. The caller keeps ownership and withdraws
// the hook before destroying it.
void SetViewHook(CViewHook* hook);

} // namespace zu::graphics
