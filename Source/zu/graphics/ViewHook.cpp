/*
 * Keeps one process-wide hook pointer, null at start, without owning its target.
 */
#include "zu/graphics/ViewHook.h"

namespace zu::graphics {

namespace {

CViewHook* g_ViewHook = nullptr;

} // namespace

CViewHook* GetViewHook()
{
    return g_ViewHook;
}

void SetViewHook(CViewHook* hook)
{
    g_ViewHook = hook;
}

} // namespace zu::graphics
