/*
 * Keeps the current view as a plain pointer; replacing it destroys nothing.
 */
#include "platform/gl/View.h"

namespace zu::platform::gl {

namespace {

CView* g_CurrentView = nullptr;

} // namespace

CView* GetCurrentView()
{
    return g_CurrentView;
}

void SetCurrentView(CView* view)
{
    g_CurrentView = view;
}

} // namespace zu::platform::gl
