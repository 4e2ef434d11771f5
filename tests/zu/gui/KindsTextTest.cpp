// The texts the widget kinds read from a layout: the data is UTF-8, and a
// plain ASCII text may hold the engine's \uXXXX escapes.
#include "KindsTestSupport.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/ComboBoxWidget.h"
#include "zu/gui/EditWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ListWidget.h"
#include "zu/gui/TabWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace zu::gui;

// Lines and tabs need a font to hold a text.
const char* const kTemplates = "<label_template id='text' font='small'/>"
                               "<list_template id='lines' font='small'/>"
                               "<combobox_template id='combo' list_template='lines'/>"
                               "<button_template id='tab' label_template='text'/>"
                               "<tab_template id='tabs' button_template='tab'/>";

// Loads the kind from the layout node and gives back the text it took.
template <class Kind>
std::wstring Loaded(const std::string& node, const std::function<std::wstring(const Kind&)>& text)
{
    // Layout and widget both end with this call, so the text is returned as a string of its own.
    // Callers must name the kind explicitly, as it cannot be deduced from a lambda passed for a
    // std::function.
    const zu::test::Layout layout(kTemplates, node);
    const boost::intrusive_ptr<Kind> widget(new Kind());
    widget->Load(layout.Node(), layout.Templates());
    return text(*widget);
}

TEST(KindsText, TheTextsOfALayoutAreUTF8)
{
    // The templates above name the font "small", so it has to be loaded before any row runs.
    zu::test::GuiResourcesFolder();
    const struct
    {
        const char* kind;
        // Hides the widget type behind one signature, text in and text out, so the same three
        // checks can run over unrelated classes.
        std::function<std::wstring(const std::string& text)> load;
    } rows[] = {
        {"label",
         [](const std::string& text) {
             // The explicit std::wstring copies the text while the label still exists; Loaded
             // frees it on return.
             return Loaded<CLabelWidget>("<label_widget id='w' text='" + text + "'/>",
                                         [](const CLabelWidget& w) { return std::wstring(w.GetText()); });
         }},
        {"edit field",
         [](const std::string& text) {
             return Loaded<CEditWidget>("<edit_widget id='w' text='" + text + "'/>",
                                        [](const CEditWidget& w) { return w.GetText(); });
         }},
        {"list line",
         [](const std::string& text) {
             return Loaded<CListWidget>("<list_widget id='w' list_template='lines'><strings><string text='" + text + "'/></strings>"
                                        "</list_widget>",
                                        [](const CListWidget& w) { return w.GetLine(0); });
         }},
        {"combo box line",
         [](const std::string& text) {
             // The line's font is reached in two steps: the combo box template names the list
             // template, and that one names the font.
             return Loaded<CComboBoxWidget>("<combobox_widget id='w' combobox_template='combo'><strings><string text='" + text +
                                                "'/></strings></combobox_widget>",
                                            [](const CComboBoxWidget& w) { return w.GetLine(0); });
         }},
        {"tab caption",
         [](const std::string& text) {
             // The caption ends up on the button of the panel, not on the tab widget itself, so
             // the check reads it from the first panel's button.
             return Loaded<CTabWidget>(
                 "<tab_widget id='w' tab_template='tabs'><named_object name='tabs'><tabs><tab id='p' caption='" + text +
                     "' width='60' height='40'/></tabs></named_object></tab_widget>",
                 [](const CTabWidget& w) {
                     const auto* const button = dynamic_cast<const CButtonWidget*>(w.GetPanelButton(0));
                     // If there is no such button, a marker text comes back, so the row fails with
                     // a readable comparison and not on a null pointer.
                     return button ? button->GetText() : std::wstring(L"(no tab)");
                 });
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // The bytes C3 AB are the UTF-8 form of U+00EB. Read one byte at a time they would give
        // two characters, and the comparison would fail.
        EXPECT_EQ(row.load("Zo\xc3\xab"), L"Zo\u00eb") << "UTF-8";
        // The doubled backslash puts a real backslash into the layout, so the widget gets plain
        // ASCII and has to decode the escape itself; the compiler does not do it.
        EXPECT_EQ(row.load("Zo\\u00eb"), L"Zo\u00eb") << "ANSI with an escape";
        EXPECT_EQ(row.load("plain"), L"plain");
    }
}

} // namespace
