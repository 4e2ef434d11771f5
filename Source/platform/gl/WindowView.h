#pragma once
// The view over the application's window (Window.h): its drawable's size,
// its context and its buffer swap. Whichever window is open when asked.
#include "platform/gl/View.h"

namespace zu::platform::gl {

class CWindowView : public CView
{
public:
    // (0, 0) while no window is open.
    void GetClientSize(int& width, int& height) const override;
    bool MakeContextCurrent() override;
    void SwapBuffers() override;
};

} // namespace zu::platform::gl
