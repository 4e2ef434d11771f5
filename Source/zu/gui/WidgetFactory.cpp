/*
 * Fills the widget registry with the toolkit's kinds and logs requests for names that were not
 * registered. Each registerer in Initialize does its work in its constructor, which stores the tag
 * and a creator function in the WidgetFactory singleton, and the entry outlives the temporary.
 * CKindFactory::CreateObject calls LogUnknownKind when a lookup fails, and the key type picks the
 * overload: narrow tags for widgets, wide names for effects.
 */
#include "zu/gui/WidgetFactory.h"

#include "zu/diag/Log.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/CheckboxWidget.h"
#include "zu/gui/ClipWidget.h"
#include "zu/gui/ComboBoxWidget.h"
#include "zu/gui/EditWidget.h"
#include "zu/gui/ImageBoxWidget.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ListWidget.h"
#include "zu/gui/LuaWidget.h"
#include "zu/gui/ProgressBarWidget.h"
#include "zu/gui/RadioButtonGroupWidget.h"
#include "zu/gui/ScrollWidget.h"
#include "zu/gui/SliderWidget.h"
#include "zu/gui/TabWidget.h"
#include "zu/gui/TableWidget.h"
#include "zu/gui/ToolbarWidget.h"

namespace zu::gui {

namespace detail {

void LogUnknownKind(const zu::String<char, 88>& tag)
{
    zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogError, "No widget kind is registered as \"%s\"",
                                     tag.c_str());
}

void LogUnknownKind(const std::wstring& name)
{
    // Effect names are wide, so this goes through LogW with a wide format, where %ls takes a wide
    // string.
    zu::diag::g_Log::Instance().LogW("gui", zu::diag::LogError, L"No effect is registered as \"%ls\"",
                                     name.c_str());
}

} // namespace detail

namespace loader {

// Each widget kind of the toolkit registers its tag here, in the order of
// the kind table, as a temporary WidgetRegisterer.
void Initialize()
{
    // A second call would change nothing: Register keeps the first creator of a tag and answers
    // false, which the registerer ignores.
    WidgetRegisterer<CLabelWidget>("label_widget");
    WidgetRegisterer<CImageWidget>("image_widget");
    WidgetRegisterer<CButtonWidget>("button_widget");
    WidgetRegisterer<CCheckboxWidget>("checkbox_widget");
    WidgetRegisterer<CScrollWidget>("scroll_widget");
    WidgetRegisterer<CListWidget>("list_widget");
    WidgetRegisterer<CEditWidget>("edit_widget");
    WidgetRegisterer<CSliderWidget>("slider_widget");
    WidgetRegisterer<CRadioButtonGroupWidget>("radio_group_widget");
    WidgetRegisterer<CProgressBarWidget>("progress_bar_widget");
    WidgetRegisterer<CImageBoxWidget>("image_box_widget");
    WidgetRegisterer<CTableWidget>("table_widget");
    WidgetRegisterer<CComboBoxWidget>("combobox_widget");
    WidgetRegisterer<CTabWidget>("tab_widget");
    WidgetRegisterer<CToolbarWidget>("toolbar_widget");
    WidgetRegisterer<CLuaWidget>("lua_widget");
    WidgetRegisterer<CClipWidget>("clip_widget");
}

} // namespace loader

} // namespace zu::gui
