#pragma once
// What the render device needs of the application's view: the size of the
// surface it draws on, and the OpenGL context that draws there.
//
// The application implements it over its window and names it with
// SetCurrentView; the device asks GetCurrentView() each time it initialises,
// so a view replaced on a change of screen mode is picked up then.

namespace zu::platform::gl {

class CView
{
public:
    virtual ~CView() = default;

    // The client rectangle is (0, 0, width, height), in pixels of the drawable.
    virtual void GetClientSize(int& width, int& height) const = 0;

    // Makes the view's context current on the calling thread; false when the
    // view has no context.
    virtual bool MakeContextCurrent() = 0;

    // Shows the finished frame (swaps the buffers).
    virtual void SwapBuffers() = 0;
};

// The view the application draws into now; null until one is set.
CView* GetCurrentView();

// Names the current view; null withdraws it. The caller keeps ownership and
// withdraws the view before destroying it.
void SetCurrentView(CView* view);

} // namespace zu::platform::gl
