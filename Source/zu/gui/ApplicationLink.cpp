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

} // namespace zu::gui
