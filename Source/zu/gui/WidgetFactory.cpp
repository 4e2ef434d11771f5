#include "zu/gui/WidgetFactory.h"

#include "zu/diag/Log.h"
#include "zu/gui/ClipWidget.h"

namespace zu::gui {

namespace detail {

void LogUnknownKind(const zu::String<char, 88>& tag)
{
    zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogError, "No widget kind is registered as \"%s\"",
                                     tag.c_str());
}

void LogUnknownKind(const std::wstring& name)
{
    zu::diag::g_Log::Instance().LogW("gui", zu::diag::LogError, L"No effect is registered as \"%ls\"",
                                     name.c_str());
}

} // namespace detail

namespace loader {

// Each widget kind of the toolkit registers its tag here, in the order of
// the kind table, as a temporary WidgetRegisterer.
void Initialize()
{
    WidgetRegisterer<CClipWidget>("clip_widget");
}

} // namespace loader

} // namespace zu::gui
