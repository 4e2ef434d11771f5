// Feeds arbitrary bytes to the widget loader as a settings file: the first
// element is loaded as a widget and as a window (with the group
// "GUITemplates", when there is one, as its templates; the toolkit's kinds
// registered), laid out, updated, drawn without a renderer and offered mouse
// and key events.
//
// Checks: nothing crashes or reads freed memory (the sanitizers watch), and
// after a layout every box that lays out a widget is at least its minimum
// size, unless a number of the data was not finite.
#include "zu/core/Settings.h"
#include "zu/gui/LayoutBox.h"
#include "zu/gui/Sound.h"
#include "zu/gui/Widget.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/gui/Window.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using zu::gui::CBaseWidget;
using zu::misc::Vector;

// A kind that asks for every broadcast, so both input passes walk the tree.
class FuzzWidget : public zu::gui::CWidget
{
public:
    FuzzWidget() : CWidget("", 0, 0x1FF) {}
};

const zu::gui::loader::WidgetRegisterer<FuzzWidget> g_Kind("widget");

bool Finite(const Vector<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void CheckMinimumSizes(const CBaseWidget::CLayoutBox& box)
{
    const CBaseWidget* widget = box.GetWidget();
    if (widget && Finite(box.GetMinSize()) && Finite(widget->GetSize()) &&
        (widget->GetSize().x < box.GetMinSize().x || widget->GetSize().y < box.GetMinSize().y))
        std::abort();
    for (const CBaseWidget::LayoutBoxPtr& child : box.GetChildren())
        CheckMinimumSizes(*child);
}

// The input of one frame in both passes, and a drag.
void Exercise(CBaseWidget& root)
{
    root.Update();
    root.Draw(nullptr);
    for (const bool broadcast : {false, true}) {
        root.OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0, broadcast);
        root.OnMouseMove(Vector<int>(-3, 40), 0, broadcast);
        root.OnMouseUp(Vector<int>(6, 6), CBaseWidget::RightButton, 0, broadcast);
    }
    root.OnKeyDown('A', 0, 0, false);
}

bool Initialize()
{
    zu::gui::loader::Initialize();
    // Sounds the data names are asked for but not played.
    zu::gui::SetSoundPlayer([](const char*) {});
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = Initialize();
    (void)initialized;
    zu::core::CSettings settings;
    settings.LoadFromBuffer(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    const zu::core::CSettingsGroup* node = settings.GetFirstChildRef();
    if (!node)
        return 0;
    const boost::intrusive_ptr<FuzzWidget> root(new FuzzWidget());
    root->Load(*node, settings.GetChild("GUITemplates", true));
    root->UpdateLayout();
    if (root->GetLayoutBox())
        CheckMinimumSizes(*root->GetLayoutBox());
    root->SetSize(root->GetSize().x * 2, root->GetSize().y + 10);
    Exercise(*root);
    if (const CBaseWidget::WidgetPtr first = root->GetWidget("a", true))
        first->AddFlags(CBaseWidget::FlagDead);
    root->Update();
    if (root->GetLayoutBox())
        root->GetLayoutBox()->GetPreferredSize();

    const boost::intrusive_ptr<zu::gui::CWindow> window(new zu::gui::CWindow());
    window->Load(*node, settings.GetChild("GUITemplates", true));
    window->SetSize(window->GetSize().x + 7, window->GetSize().y * 3);
    window->OnAddToParentWindow();
    Exercise(*window);
    window->ShowToolTip(Vector<int>(5, 5), L"tip");
    window->Update();
    window->OnRemoveFromParentWindow();
    return 0;
}
