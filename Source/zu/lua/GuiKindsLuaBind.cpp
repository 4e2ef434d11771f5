// The widget kinds of zu.gui: the classes layouts build by tag (image,
// label, clip, button, checkbox, combo box, edit field, list, scroll bar,
// slider, table, tab, radio-button group, progress bar), the script-driven
// Lua widget and the tooltip helper, each with its pointer holder but the Lua
// widget. Every kind converts to zu.gui.CWidget, whose methods and constants
// it shares; constructors take the engine's parameters in the engine's order,
// ending with the widget's id, layer and broadcast mask.
#include "zu/lua/GuiLuaBindParts.h"

#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Color.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/CheckboxWidget.h"
#include "zu/gui/ClipWidget.h"
#include "zu/gui/ComboBoxWidget.h"
#include "zu/gui/EditWidget.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Insets.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ListWidget.h"
#include "zu/gui/LuaWidget.h"
#include "zu/gui/ProgressBarWidget.h"
#include "zu/gui/RadioButtonGroupWidget.h"
#include "zu/gui/ScrollWidget.h"
#include "zu/gui/SliderWidget.h"
#include "zu/gui/TabWidget.h"
#include "zu/gui/TableWidget.h"
#include "zu/gui/ToolTipHelperWidget.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/StdString.h"
#include "zu/misc/animation/Clip.h"

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace zu::lua {

namespace {

using namespace zu::gui;
using zu::graphics::CFont;
using zu::graphics::CImage;
using zu::graphics::Color;
using zu::graphics::CRenderer;
using IdString = CBaseWidget::IdString;
using mluabind::Class;
using mluabind::i::CCl;

// The engine answers "no line" with -1; scripts were written for a line
// index of 32 bits without a sign, where that is 4294967295 (as for the
// not-found position of std.string's find).
template <class Widget>
unsigned FindLine(const Widget& widget, const std::wstring& text)
{
    // Conversion to unsigned works modulo 2 to the 32nd here, so a found line keeps its index (3
    // stays 3) and only a negative answer changes. A script has to test for 4294967295, not for a
    // value below zero.
    return static_cast<unsigned>(widget.FindLine(text));
}

// The widget is taken as const, so the count can be asked of a read-only widget too. The result
// has the same unsigned type as FindLine's, which lets scripts compare an index with the count
// without mixing signs.
template <class Widget>
unsigned EnumLines(const Widget& widget)
{
    return static_cast<unsigned>(widget.EnumLines());
}

// The line operations the combo box shares with its list.
template <class Widget>
CCl<Widget>& WithLines(CCl<Widget>& klass)
{
    // Adds to the class it is given and hands the declaration back, so callers can go on chaining.
    // Widget must have these members under these names, or the instantiation does not compile.
    // Only EnumLines and FindLine pass through the free functions above; GetSelectedLine is bound
    // directly and keeps the engine's own result type.
    return klass.Method("ClearLines", &Widget::ClearLines)
        .Method("EnumLines", &EnumLines<Widget>)
        .Method("AddLine", &Widget::AddLine)
        .Method("GetLine", &Widget::GetLine)
        .Method("FindLine", &FindLine<Widget>)
        .Method("SetLine", &Widget::SetLine)
        .Method("RemoveLine", &Widget::RemoveLine)
        .Method("SelectLine", &Widget::SelectLine)
        .Method("GetSelectedLine", &Widget::GetSelectedLine);
}

// The image can be given by identifier or as a CImage, both in the constructors and in SetImage.
// Each cast picks one overload, since the address of an overloaded member is ambiguous without a
// target type. The two GetImage forms share one name: the const one serves a widget scripts may
// only read, the other one they may change.
CCl<CImageWidget>& DeclareImageWidget()
{
    using W = CImageWidget;
    return Class<W>("CImageWidget")
        .Base<CWidget>()
        .Constant("StretchMaximum", W::StretchMaximum)
        .Constant("StretchProportional", W::StretchProportional)
        .Constant("StretchOnlyDecrease", W::StretchOnlyDecrease)
        .Constant("StretchNo", W::StretchNo)
        .Constructor<const IdString&, const IdString&, unsigned, int>()
        .Constructor<const CImage&, const IdString&, unsigned, int>()
        .Method("SetImage", static_cast<void (W::*)(const IdString&)>(&W::SetImage))
        .Method("SetImage", static_cast<void (W::*)(const CImage&)>(&W::SetImage))
        // The widget's own image: a change made through it is the widget's.
        .Method("GetImage", static_cast<const CImage& (W::*)() const>(&W::GetImage))
        .Method("GetImage", static_cast<CImage& (W::*)()>(&W::GetImage))
        .Method("SetStretchType", &W::SetStretchType)
        .Method("GetStretchType", &W::GetStretchType);
}

// The label keeps its expanded text as a C string; scripts get a wide string.
std::wstring LabelText(const CLabelWidget& label)
{
    // Building the std::wstring copies the characters, so the string a script holds does not
    // change when the label's text is set again.
    return label.GetText();
}

// GetText goes through LabelText instead of the member, whose result is a C string. The button's
// constructor takes a pointer to this class.
CCl<CLabelWidget>& DeclareLabelWidget()
{
    using W = CLabelWidget;
    return Class<W>("CLabelWidget")
        .Base<CWidget>()
        .Constructor<>()
        .Constructor<const CFont*, const std::wstring&, const IdString&, unsigned, int>()
        .Method("ResizeToFitText", &W::ResizeToFitText)
        .Method("SetText", &W::SetText)
        .Method("GetText", &LabelText)
        .Method("SetJustifications", &W::SetJustifications)
        .Method("SetFontScale", &W::SetFontScale)
        .Method("SetWordBreak", &W::SetWordBreak);
}

CCl<CClipWidget>& DeclareClipWidget()
{
    using W = CClipWidget;
    // The cast picks the non-const overload, so scripts get a reference to the very clip the
    // widget hands out, not a copy, and the call needs a widget they may change.
    return Class<W>("CClipWidget")
        .Base<CWidget>()
        .Constructor<const IdString&, unsigned, int>()
        .Method("GetClip", static_cast<zu::misc::anim::CClip& (W::*)()>(&W::GetClip));
}

// The state as a plain number, for scripts that compare it with numbers of
// their own.
int GetButtonStateInt(CButtonWidget& button)
{
    // GetButtonState is bound as well and returns the enumeration. The number given here is the
    // value behind StateNormal, StateOver, StatePressed or StateDisabled.
    return static_cast<int>(button.GetButtonState());
}

// A copy of the label's text, called on buttons scripts may change.
std::wstring ButtonText(CButtonWidget& button)
{
    return button.GetText();
}

CCl<CButtonWidget>& DeclareButtonWidget()
{
    using W = CButtonWidget;
    // The label comes in as an intrusive pointer, so the button can share ownership of a label
    // that a script built. GetText is bound through ButtonText, which returns by value: a script
    // that edits its string does not touch the button.
    return Class<W>("CButtonWidget")
        .Base<CWidget>()
        .Constant("StateNormal", W::StateNormal)
        .Constant("StateOver", W::StateOver)
        .Constant("StatePressed", W::StatePressed)
        .Constant("StateDisabled", W::StateDisabled)
        .Constructor<const CImage&, const boost::intrusive_ptr<CLabelWidget>&, const IdString&, unsigned, int>()
        .Method("SetText", &W::SetText)
        .Method("GetText", &ButtonText)
        .Method("SetLabelColor", &W::SetLabelColor)
        .Method("GetButtonState", &W::GetButtonState)
        .Method("GetButtonStateInt", &GetButtonStateInt)
        .Method("DisableButton", &W::DisableButton)
        .Method("OnButtonPressed", &W::OnButtonPressed)
        .Method("OnMouseMove", &W::OnMouseMove);
}

CCl<CCheckboxWidget>& DeclareCheckboxWidget()
{
    using W = CCheckboxWidget;
    // Both images have the same type, so nothing but their order tells them apart, and a script
    // that swaps them gets no type error.
    return Class<W>("CCheckboxWidget")
        .Base<CWidget>()
        .Constructor<const CImage&, const CImage&, const CFont*, const std::wstring&, const IdString&, unsigned,
                     int>()
        .Method("Check", &W::Check)
        .Method("IsChecked", &W::IsChecked)
        .Method("SetUnspecifiedState", &W::SetUnspecifiedState)
        .Method("OnCheckChanged", &W::OnCheckChanged);
}

CCl<CComboBoxWidget>& DeclareComboBoxWidget()
{
    using W = CComboBoxWidget;
    // WithLines works on a class declaration, so the base and the constructor are declared inside
    // its argument and ShowList is chained onto what it returns. All of it ends up on the one
    // class.
    return WithLines(Class<W>("CComboBoxWidget").Base<CWidget>().Constructor<const IdString&, unsigned, int>())
        .Method("ShowList", &W::ShowList);
}

CCl<CEditWidget>& DeclareEditWidget()
{
    using W = CEditWidget;
    // The margins come as FloatInsets, the class DeclareInsets binds under that name, so a script
    // builds them from left, top, right, bottom. The first two parameters are both images, and
    // keeping their order is the caller's task.
    return Class<W>("CEditWidget")
        .Base<CWidget>()
        .Constructor<const CImage&, const CImage&, const std::wstring&, const CFont*, const FloatInsets&,
                     const IdString&, unsigned, int>()
        .Method("SetEditColors", &W::SetEditColors)
        .Method("SelectText", &W::SelectText)
        .Method("SetText", &W::SetText)
        .Method("GetText", &W::GetText)
        .Method("SetTextJustification", &W::SetTextJustification)
        .Method("SetMaxChars", &W::SetMaxChars)
        .Method("OnTextChanged", &W::OnTextChanged);
}

CCl<CListWidget>& DeclareListWidget()
{
    using W = CListWidget;
    // Kept in a variable because WithLines is a free function and cannot stand in the middle of
    // the chain. The scroll bar is passed as an intrusive pointer, so the list can share it with
    // the script that built it.
    auto& list = Class<W>("CListWidget")
                     .Base<CWidget>()
                     .Constant("ListColorTextNormal", W::ListColorTextNormal)
                     .Constant("ListColorTextSelected", W::ListColorTextSelected)
                     .Constant("ListColorTextOver", W::ListColorTextOver)
                     .Constant("ListColorSelection", W::ListColorSelection)
                     .Constructor<const CImage&, const boost::intrusive_ptr<CScrollWidget>&, const CFont*,
                                  const IdString&, unsigned, int>()
                     .Method("CalcHeightToFitLines", &W::CalcHeightToFitLines)
                     .Method("SetListHeight", &W::SetListHeight);
    // From here the list answers to the same nine line methods as the combo box, so a change in
    // WithLines reaches both classes.
    return WithLines(list)
        .Method("GetScrollWidth", &W::GetScrollWidth)
        .Method("SetLineJustifications", &W::SetLineJustifications)
        .Method("SetListColors", &W::SetListColors)
        .Method("OnLineSelected", &W::OnLineSelected);
}

CCl<CScrollWidget>& DeclareScrollWidget()
{
    using W = CScrollWidget;
    // Four images in a row share one type, so only their order says which is which. The bool
    // follows them, then the id, layer and mask.
    return Class<W>("CScrollWidget")
        .Base<CWidget>()
        .Constructor<const CImage&, const CImage&, const CImage&, const CImage&, bool, const IdString&, unsigned,
                     int>()
        .Method("SetValue", &W::SetValue)
        .Method("GetValue", &W::GetValue)
        .Method("SetMaxValue", &W::SetMaxValue)
        .Method("GetMaxValue", &W::GetMaxValue)
        .Method("SetPageSize", &W::SetPageSize)
        .Method("GetPageSize", &W::GetPageSize)
        .Method("OnValueChanged", &W::OnValueChanged)
        .Method("SetButtonValue", &W::SetButtonValue);
}

CCl<CSliderWidget>& DeclareSliderWidget()
{
    using W = CSliderWidget;
    // SetValue, GetValue and OnValueChanged carry the same names as on the scroll bar, but the two
    // classes are only related through CWidget, which does not bind them. Each class therefore
    // registers its own members.
    return Class<W>("CSliderWidget")
        .Base<CWidget>()
        .Constructor<const CImage&, const CImage&, const IdString&, unsigned, int>()
        .Method("SetValue", &W::SetValue)
        .Method("GetValue", &W::GetValue)
        .Method("OnValueChanged", &W::OnValueChanged);
}

CCl<CTableWidget>& DeclareTableWidget()
{
    using W = CTableWidget;
    // The cast names the GetCell overload that takes two integers and returns a changeable widget.
    // The result is a plain pointer, not a holder, so it takes no share in the cell's ownership.
    return Class<W>("CTableWidget")
        .Base<CWidget>()
        .Constructor<const IdString&, unsigned, int>()
        .Method("GetCell", static_cast<CWidget* (W::*)(int, int)>(&W::GetCell))
        .Method("LoadRow", &W::LoadRow)
        .Method("FitCells", &W::FitCells)
        .Method("GetCellsCount", &W::GetCellsCount)
        .Method("ClearTable", &W::ClearTable)
        .Method("SelectRow", &W::SelectRow)
        .Method("GetSelectedRow", &W::GetSelectedRow);
}

unsigned EnumPanels(const CTabWidget& tabs)
{
    // Unsigned like EnumLines, so that counts of panels and counts of lines reach scripts as the
    // same type.
    return static_cast<unsigned>(tabs.EnumPanels());
}

CCl<CTabWidget>& DeclareTabWidget()
{
    using W = CTabWidget;
    // Both GetPanelContent forms are const methods that return a non-const CWidget, so a panel's
    // content can be changed even through a tab widget that scripts may only read.
    return Class<W>("CTabWidget")
        .Base<CWidget>()
        .Constructor<const IdString&, unsigned, int>()
        .Method("EnumPanels", &EnumPanels)
        .Method("SelectPanel", &W::SelectPanel)
        .Method("GetSelectedPanel", &W::GetSelectedPanel)
        // A number picks the panel by place, a text or identifier by its content's id.
        .Method("GetPanelContent", static_cast<CWidget* (W::*)(int) const>(&W::GetPanelContent))
        .Method("GetPanelContent", static_cast<CWidget* (W::*)(const IdString&) const>(&W::GetPanelContent));
}

CCl<CRadioButtonGroupWidget>& DeclareRadioButtonGroupWidget()
{
    using W = CRadioButtonGroupWidget;
    // The two wide strings stand next to each other with the same type, so a script that exchanges
    // them gets no type error.
    return Class<W>("CRadioButtonGroupWidget")
        .Base<CWidget>()
        .Constructor<const std::wstring&, const std::wstring&, const CFont*, const IdString&, unsigned, int>()
        .Method("GetChecked", &W::GetChecked)
        .Method("Check", &W::Check)
        .Method("OnChangeChecked", &W::OnChangeChecked);
}

CCl<CProgressBarWidget>& DeclareProgressBarWidget()
{
    using W = CProgressBarWidget;
    // Neither constructor takes images, so a script that builds a bar itself supplies them with
    // SetImages.
    return Class<W>("CProgressBarWidget")
        .Base<CWidget>()
        .Constructor<>()
        .Constructor<const IdString&, unsigned, int>()
        .Method("SetImages", &W::SetImages)
        .Method("SetValue", &W::SetValue);
}

CCl<CLuaWidget>& DeclareLuaWidget()
{
    using W = CLuaWidget;
    // The constructor takes only id, layer and mask. The Lua state and the overload table are
    // given in separate calls afterwards, and GetOverloadTable reads the latter back.
    return Class<W>("CLuaWidget")
        .Base<CWidget>()
        .Constructor<const IdString&, unsigned, int>()
        .Method("SetLua", &W::SetLua)
        .Method("SetOverloadTable", &W::SetOverloadTable)
        .Method("GetOverloadTable", &W::GetOverloadTable)
        // The widget base's own update and drawing, for a script's handlers
        // that replace them and still want them done.
        .Method("BaseDoUpdate", &W::BaseDoUpdate)
        .Method("BaseDoDraw", &W::BaseDoDraw);
}

CCl<CToolTipHelperWidget>& DeclareToolTipHelperWidget()
{
    using W = CToolTipHelperWidget;
    // Only default construction is offered: unlike the button or the list, this class takes no id,
    // layer or mask from the script.
    return Class<W>("CToolTipHelperWidget")
        .Base<CWidget>()
        .Constructor<>()
        .Method("StopShowToolTip", &W::StopShowToolTip);
}

} // namespace

// BindGUI adds this after the widget tree, because every class here names CWidget as its base and
// CWidget has to be declared first. The function only builds the declaration; BindGUI inserts it
// into the Lua state.
mluabind::i::DeclaratorClass& DeclareWidgetKinds()
{
    // The additions run from left to right, which puts each class before its pointer holder. The
    // Declare calls themselves may be evaluated in any order, so none of them may rely on another
    // having run. Parameter types follow no such order: the list comes before the scroll bar that
    // its constructor takes.
    return *mluabind::Declare("") + DeclareImageWidget() + BindBoostIntrusivePtr<CImageWidget>("CImageWidgetPtrT") +
           DeclareLabelWidget() + BindBoostIntrusivePtr<CLabelWidget>("CLabelWidgetPtrT") + DeclareClipWidget() +
           BindBoostIntrusivePtr<CClipWidget>("CClipWidgetPtrT") + DeclareButtonWidget() +
           BindBoostIntrusivePtr<CButtonWidget>("CButtonWidgetPtrT") + DeclareCheckboxWidget() +
           BindBoostIntrusivePtr<CCheckboxWidget>("CCheckboxWidgetPtrT") + DeclareComboBoxWidget() +
           BindBoostIntrusivePtr<CComboBoxWidget>("CComboBoxWidgetPtrT") + DeclareEditWidget() +
           BindBoostIntrusivePtr<CEditWidget>("CEditWidgetPtrT") + DeclareListWidget() +
           BindBoostIntrusivePtr<CListWidget>("CListWidgetPtrT") + DeclareScrollWidget() +
           BindBoostIntrusivePtr<CScrollWidget>("CScrollWidgetPtrT") + DeclareSliderWidget() +
           BindBoostIntrusivePtr<CSliderWidget>("CSliderWidgetPtrT") + DeclareTableWidget() +
           BindBoostIntrusivePtr<CTableWidget>("CTableWidgetPtrT") + DeclareTabWidget() +
           BindBoostIntrusivePtr<CTabWidget>("CTabWidgetPtrT") + DeclareRadioButtonGroupWidget() +
           BindBoostIntrusivePtr<CRadioButtonGroupWidget>("CRadioButtonGroupWidgetPtrT") +
           DeclareProgressBarWidget() + BindBoostIntrusivePtr<CProgressBarWidget>("CProgressBarWidgetPtrT") +
           DeclareLuaWidget() + DeclareToolTipHelperWidget() +
           BindBoostIntrusivePtr<CToolTipHelperWidget>("CToolTipHelperWidgetPtrT");
}

} // namespace zu::lua
