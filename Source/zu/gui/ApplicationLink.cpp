/*
 * Holds the one application pointer and passes the toolkit's questions on to it. The free
 * functions read the pointer at every call and answer null while no link is set, so callers need a
 * null check.
 */
#include "zu/gui/ApplicationLink.h"

#include "zu/gui/BaseWindow.h"

namespace zu::gui {

namespace {

CApplicationLink* g_ApplicationLink = nullptr;

} // namespace

// This default and the two below answer null, so an application without a window or renderer need
// not override them.
boost::intrusive_ptr<CBaseWindow> CApplicationLink::GetMainWindow()
{
    return nullptr;
}

boost::intrusive_ptr<CBaseWindow> CApplicationLink::GetTopWindow()
{
    return nullptr;
}

const zu::graphics::CRenderer* CApplicationLink::GetRenderer() const
{
    return nullptr;
}

CApplicationLink* GetApplicationLink()
{
    return g_ApplicationLink;
}

void SetApplicationLink(CApplicationLink* link)
{
    g_ApplicationLink = link;
}

zu::core::CSystemIntegration* GetSystemIntegration()
{
    return g_ApplicationLink ? g_ApplicationLink->GetSystemIntegration() : nullptr;
}

boost::intrusive_ptr<CBaseWindow> GetMainWindow()
{
    return g_ApplicationLink ? g_ApplicationLink->GetMainWindow() : nullptr;
}

boost::intrusive_ptr<CBaseWindow> GetTopWindow()
{
    return g_ApplicationLink ? g_ApplicationLink->GetTopWindow() : nullptr;
}

const zu::graphics::CRenderer* GetRenderer()
{
    return g_ApplicationLink ? g_ApplicationLink->GetRenderer() : nullptr;
}

} // namespace zu::gui
