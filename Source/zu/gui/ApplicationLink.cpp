#include "zu/gui/ApplicationLink.h"

namespace zu::gui {

namespace {

CApplicationLink* g_ApplicationLink = nullptr;

} // namespace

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

} // namespace zu::gui
